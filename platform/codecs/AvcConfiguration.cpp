/*
 * Peels two layers off a sequence parameter set: the configuration record that lists it, then the
 * escaping inside the NAL unit. The first step yields a view into the caller's record, valid only
 * while those bytes live; the second builds a new buffer.
 */
#include "platform/codecs/AvcConfiguration.h"

#include "base/ByteCursor.h"

namespace lvp {

bool FirstSequenceParameterSet(std::span<const uint8_t> record, std::span<const uint8_t>* nal) {
  lv::ByteCursor cursor(record);
  uint8_t version = 0, setCount = 0;
  uint16_t length = 0;
  lv::ByteCursor set;
  // Version, then profile, compatibility, level and the NAL length size.
  if (!cursor.Read8(version) || version != 1 || !cursor.Skip(4) || !cursor.Read8(setCount))
    return false;
  if ((setCount & 0x1F) == 0 || !cursor.Read16(length) || !cursor.Sub(length, set)) return false;
  *nal = {set.Current(), set.Size()};
  return true;
}

std::vector<uint8_t> NalUnitPayload(std::span<const uint8_t> nal) {
  lv::ByteCursor cursor(nal);
  std::vector<uint8_t> payload;
  if (!cursor.Skip(1)) return payload;
  payload.reserve(cursor.Remaining());
  int zeros = 0;
  uint8_t byte = 0;
  while (cursor.Read8(byte)) {
    // The bytes 00 00 03 01 come out as 00 00 01. Resetting the count keeps the second 0x03 of 00
    // 00 03 03.
    if (zeros >= 2 && byte == 0x03) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    payload.push_back(byte);
  }
  return payload;
}

}  // namespace lvp
