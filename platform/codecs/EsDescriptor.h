// The decoder configuration in an MPEG-4 elementary stream descriptor (ISO/IEC 14496-1 7.2.6.5
// and 7.2.6.6): what the host needs to describe the stream.
#pragma once

#include <cstdint>
#include <span>

namespace lvp {

struct DecoderConfiguration {
  uint8_t objectType = 0;  // objectTypeIndication
  uint8_t streamType = 0;  // the 6-bit stream type
  uint32_t bufferSize = 0;
  uint32_t maxBitRate = 0;
  uint32_t avgBitRate = 0;
  std::span<const uint8_t> specificInfo;  // the DecoderSpecificInfo; empty when there is none
};

// From an ES_Descriptor (the payload of an 'esds' after its version and flags). Descriptors
// inside may come in any order and unknown ones are passed over; false for a descriptor that
// is malformed, whose sizes pass their parent's end, or that has no decoder configuration.
bool ReadDecoderConfiguration(std::span<const uint8_t> descriptor, DecoderConfiguration* config);

}  // namespace lvp
