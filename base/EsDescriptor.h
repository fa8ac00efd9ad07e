// The MPEG-4 elementary stream descriptor (ISO/IEC 14496-1 7.2.6.5 to 7.2.6.8: ES_Descriptor
// with its DecoderConfigDescriptor, DecoderSpecificInfo and SLConfigDescriptor), as an 'esds'
// payload holds it after its version and flags. The library and the host read it alike but
// accept different layouts, which the caller names.
#pragma once

#include <cstdint>

#include "base/ByteCursor.h"

namespace lv {

enum class EsLayout : uint8_t {
  // The ES descriptor's fixed fields, then the decoder configuration, the decoder-specific
  // information and the SL configuration, in that order and each present. The decoder-specific
  // information follows the configuration's fixed fields whether or not the configuration's
  // size counts it.
  kStrict,
  // The decoder configuration anywhere among the ES descriptor's children, unknown ones passed
  // over; the decoder-specific information, when there is one, inside the configuration; no SL
  // configuration read.
  kAnyOrder,
};

struct EsDescriptor {
  uint16_t esId = 0;
  uint8_t esFlags = 0;     // stream dependence 0x80, URL 0x40, OCR stream 0x20, priority
  uint8_t objectType = 0;  // objectTypeIndication
  uint8_t streamByte = 0;  // stream type (6 bits), up-stream flag and reserved bit
  uint32_t bufferSize = 0;
  uint32_t maxBitRate = 0;
  uint32_t avgBitRate = 0;
  bool hasSpecificInfo = false;
  ByteCursor specificInfo;  // the decoder-specific information bytes
  uint8_t slPredefined = 0;
};

namespace es_detail {

enum Tag : uint8_t {
  kEsDescriptorTag = 3,
  kDecoderConfigTag = 4,
  kDecoderSpecificInfoTag = 5,
  kSlConfigTag = 6,
};
enum EsFlag : uint8_t { kStreamDependence = 0x80, kUrl = 0x40, kOcrStream = 0x20 };
constexpr size_t kDecoderConfigFields = 13;

// A tag and the expandable size: one to four bytes of seven bits, most significant first.
inline bool ReadHeader(ByteCursor& cursor, uint8_t& tag, uint32_t& size) {
  if (!cursor.Read8(tag)) return false;
  size = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t byte = 0;
    if (!cursor.Read8(byte)) return false;
    size = size << 7 | (byte & 0x7F);
    if (!(byte & 0x80)) return cursor.HasBytes(size);
  }
  return false;
}

// A descriptor whose contents lie within the cursor, cut to them; the cursor steps past it.
inline bool ReadDescriptor(ByteCursor& cursor, uint8_t& tag, ByteCursor& contents) {
  uint32_t size = 0;
  return ReadHeader(cursor, tag, size) && cursor.Sub(size, contents);
}

inline bool Expect(ByteCursor& cursor, uint8_t wanted, ByteCursor& contents) {
  uint8_t tag = 0;
  return ReadDescriptor(cursor, tag, contents) && tag == wanted;
}

enum class Search { kFound, kAbsent, kMalformed };

// The first descriptor of that tag among the ones left in the cursor.
inline Search Find(ByteCursor& cursor, uint8_t wanted, ByteCursor& contents) {
  uint8_t tag = 0;
  while (!cursor.AtEnd()) {
    if (!ReadDescriptor(cursor, tag, contents)) return Search::kMalformed;
    if (tag == wanted) return Search::kFound;
  }
  return Search::kAbsent;
}

inline bool ReadEsFields(ByteCursor& es, EsDescriptor& d) {
  if (!es.Read16(d.esId) || !es.Read8(d.esFlags)) return false;
  if ((d.esFlags & kStreamDependence) && !es.Skip(2)) return false;
  if (d.esFlags & kUrl) {
    uint8_t urlLength = 0;
    if (!es.Read8(urlLength) || !es.Skip(urlLength)) return false;
  }
  return !(d.esFlags & kOcrStream) || es.Skip(2);
}

inline bool ReadDecoderConfigFields(ByteCursor& config, EsDescriptor& d) {
  return config.Read8(d.objectType) && config.Read8(d.streamByte) && config.Read24(d.bufferSize) &&
         config.Read32(d.maxBitRate) && config.Read32(d.avgBitRate);
}

inline bool ReadStrict(ByteCursor& es, EsDescriptor& d) {
  uint8_t tag = 0;
  uint32_t size = 0;
  if (!ReadHeader(es, tag, size) || tag != kDecoderConfigTag) return false;
  ByteCursor config(es.Current(), size);
  ByteCursor sl;
  if (!ReadDecoderConfigFields(config, d) || !es.Skip(kDecoderConfigFields) ||
      !Expect(es, kDecoderSpecificInfoTag, d.specificInfo))
    return false;
  d.hasSpecificInfo = true;
  return Expect(es, kSlConfigTag, sl) && sl.Read8(d.slPredefined);
}

inline bool ReadAnyOrder(ByteCursor& es, EsDescriptor& d) {
  ByteCursor config;
  if (Find(es, kDecoderConfigTag, config) != Search::kFound || !ReadDecoderConfigFields(config, d))
    return false;
  Search specific = Find(config, kDecoderSpecificInfoTag, d.specificInfo);
  d.hasSpecificInfo = specific == Search::kFound;
  if (!d.hasSpecificInfo) d.specificInfo = ByteCursor();
  return specific != Search::kMalformed;
}

}  // namespace es_detail

// The descriptor at the front of bytes (what follows it is not looked at); false for one that
// is malformed or truncated, whose sizes pass their parent's end, or that misses what the
// layout needs. The specific information points into bytes.
[[nodiscard]] inline bool ReadEsDescriptor(ByteCursor bytes, EsLayout layout, EsDescriptor& out) {
  using namespace es_detail;
  ByteCursor es;
  EsDescriptor d;
  if (!Expect(bytes, kEsDescriptorTag, es) || !ReadEsFields(es, d)) return false;
  if (!(layout == EsLayout::kStrict ? ReadStrict(es, d) : ReadAnyOrder(es, d))) return false;
  out = d;
  return true;
}

}  // namespace lv
