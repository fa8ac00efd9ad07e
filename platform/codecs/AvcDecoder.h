// The host's AVC decoder component. It decodes no pictures here; it answers what the
// sequence parameter set of a decoder configuration says, as properties of class 'h264':
//   'nclc': colour primaries, transfer function and matrix of the video usability
//           information: 'nclc' (32) then the three as 16-bit numbers, 10 bytes;
//   'pasp': the sample aspect ratio as horizontal and vertical spacing (32 each), 8 bytes.
// Both in native order. On input the value buffer's first pointer-sized word holds the
// address of the 'avcC' payload and valueSize is that payload's length; the buffer must hold
// that address and the answer (16 bytes do for both), which the host cannot check.
#pragma once

#include "platform/codecs/ComponentProperties.h"
#include "platform/components/ComponentManager.h"

namespace lvp {

class AvcDecoder final : public InternalComponent, public ComponentPropertySource {
 public:
  lv::ComponentResult GetProperty(lv::FourCC propertyClass, lv::FourCC propertyID,
                                  uint32_t valueSize, void* value, uint32_t* sizeUsed) override;
};

}  // namespace lvp
