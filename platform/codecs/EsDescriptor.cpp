#include "platform/codecs/EsDescriptor.h"

#include "base/ByteCursor.h"

namespace lvp {
namespace {

constexpr uint8_t kEsDescriptorTag = 3;
constexpr uint8_t kDecoderConfigTag = 4;
constexpr uint8_t kDecoderSpecificInfoTag = 5;

// A tag and the descriptor's contents; the size takes one to four bytes of seven bits.
bool ReadDescriptor(lv::ByteCursor& cursor, uint8_t& tag, lv::ByteCursor& contents) {
  uint32_t size = 0;
  uint8_t byte = 0x80;
  if (!cursor.Read8(tag)) return false;
  for (int i = 0; i < 4 && (byte & 0x80); ++i) {
    if (!cursor.Read8(byte)) return false;
    size = size << 7 | (byte & 0x7F);
  }
  return !(byte & 0x80) && cursor.Sub(size, contents);
}

enum class Search { kFound, kAbsent, kMalformed };

// The first descriptor of that tag among the ones left in the cursor.
Search FindDescriptor(lv::ByteCursor& cursor, uint8_t wanted, lv::ByteCursor& contents) {
  uint8_t tag = 0;
  while (!cursor.AtEnd()) {
    if (!ReadDescriptor(cursor, tag, contents)) return Search::kMalformed;
    if (tag == wanted) return Search::kFound;
  }
  return Search::kAbsent;
}

bool SkipEsHeader(lv::ByteCursor& es) {
  uint8_t flags = 0, urlLength = 0;
  if (!es.Skip(2) || !es.Read8(flags)) return false;  // ES_ID, then the flags
  if ((flags & 0x80) && !es.Skip(2)) return false;    // dependsOn_ES_ID
  if ((flags & 0x40) && (!es.Read8(urlLength) || !es.Skip(urlLength))) return false;
  return !(flags & 0x20) || es.Skip(2);  // OCR_ES_Id
}

}  // namespace

bool ReadDecoderConfiguration(std::span<const uint8_t> descriptor, DecoderConfiguration* config) {
  lv::ByteCursor cursor(descriptor);
  lv::ByteCursor es, decoder, specific;
  uint8_t tag = 0;
  if (!ReadDescriptor(cursor, tag, es) || tag != kEsDescriptorTag || !SkipEsHeader(es))
    return false;
  if (FindDescriptor(es, kDecoderConfigTag, decoder) != Search::kFound) return false;
  DecoderConfiguration c;
  uint8_t streamByte = 0, bufferHigh = 0;
  uint16_t bufferLow = 0;
  if (!decoder.Read8(c.objectType) || !decoder.Read8(streamByte) || !decoder.Read8(bufferHigh) ||
      !decoder.Read16(bufferLow) || !decoder.Read32(c.maxBitRate) || !decoder.Read32(c.avgBitRate))
    return false;
  c.streamType = streamByte >> 2;
  c.bufferSize = uint32_t(bufferHigh) << 16 | bufferLow;
  Search search = FindDescriptor(decoder, kDecoderSpecificInfoTag, specific);
  if (search == Search::kMalformed) return false;
  if (search == Search::kFound) c.specificInfo = {specific.Current(), specific.Size()};
  *config = c;
  return true;
}

}  // namespace lvp
