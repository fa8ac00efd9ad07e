/*
 * Parses into a local configuration that is copied out only on success, so a refused descriptor
 * leaves the caller's untouched.
 */
#include "platform/codecs/EsDescriptor.h"

#include "base/EsDescriptor.h"

namespace lvp {

bool ReadDecoderConfiguration(std::span<const uint8_t> descriptor, DecoderConfiguration* config) {
  lv::EsDescriptor d;
  if (!lv::ReadEsDescriptor(lv::ByteCursor(descriptor), lv::EsLayout::kAnyOrder, d)) return false;
  DecoderConfiguration c;
  c.objectType = d.objectType;
  c.streamType = d.streamByte >> 2;
  c.bufferSize = d.bufferSize;
  c.maxBitRate = d.maxBitRate;
  c.avgBitRate = d.avgBitRate;
  // A view, not a copy: the bytes behind it must outlive the configuration.
  if (d.hasSpecificInfo) c.specificInfo = {d.specificInfo.Current(), d.specificInfo.Size()};
  *config = c;
  return true;
}

}  // namespace lvp
