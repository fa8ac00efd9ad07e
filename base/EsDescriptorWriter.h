// The writer's side of base/EsDescriptor.h: an ES_Descriptor in the strict layout (ISO/IEC
// 14496-1 7.2.6.5 to 7.2.6.8: the descriptor's fixed fields, then its decoder configuration
// with the decoder-specific information, then the SL configuration), sizes in the shortest
// expandable form.
#pragma once

#include <cstdint>
#include <span>

#include "base/ByteWriter.h"
#include "base/EsDescriptor.h"

namespace lv {

namespace es_detail {

// The expandable size: seven bits a byte, most significant first, the top bit on all but the
// last.
inline void PutSize(ByteWriter& out, uint32_t size) {
  int bytes = 1;
  while (bytes < 4 && (size >> (7 * bytes)) != 0) ++bytes;
  for (int i = bytes - 1; i >= 0; --i)
    out.Put8(uint8_t((size >> (7 * i)) & 0x7F) | (i > 0 ? 0x80 : 0));
}

inline void PutDescriptor(ByteWriter& out, uint8_t tag, std::span<const uint8_t> contents) {
  out.Put8(tag);
  PutSize(out, uint32_t(contents.size()));
  out.PutBytes(contents);
}

}  // namespace es_detail

// The descriptor's fields as `d` gives them, without the optional fields its flags could
// announce (the flags are written without them); `specificInfo` as the decoder-specific
// information.
inline void PutEsDescriptor(ByteWriter& out, const EsDescriptor& d,
                            std::span<const uint8_t> specificInfo) {
  using namespace es_detail;
  ByteWriter config;
  config.Put8(d.objectType).Put8(d.streamByte).Put24(d.bufferSize).Put32(d.maxBitRate);
  config.Put32(d.avgBitRate);
  PutDescriptor(config, kDecoderSpecificInfoTag, specificInfo);
  ByteWriter es;
  es.Put16(d.esId).Put8(d.esFlags & ~uint8_t(kStreamDependence | kUrl | kOcrStream));
  PutDescriptor(es, kDecoderConfigTag, config.Bytes());
  const uint8_t sl[] = {d.slPredefined};
  PutDescriptor(es, kSlConfigTag, sl);
  PutDescriptor(out, kEsDescriptorTag, es.Bytes());
}

}  // namespace lv
