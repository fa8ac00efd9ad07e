// The text utilities of the importers: comparison, decimal numbers, character counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/text/TextEncodings.h"

namespace {

// The results are compared with exactly -1, 0 and 1, so a difference of bytes with the right sign
// would not do. A text that is the beginning of the other one is the smaller, and 'T' (0x54) comes
// before 't' (0x74).
TEST(TextUtilities, ComparisonIsByteForByte) {
  struct Case {
    std::string a, b;
    int16_t expected;
  };
  const Case cases[] = {
      {"true", "true", 0},
      {"tr", "true", -1},
      {"true", "tr", 1},
      {"True", "true", -1},
      {"b", "a", 1},
      {"", "", 0},
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        lvp::HostCompareText(c.a.data(), c.b.data(), int32_t(c.a.size()), int32_t(c.b.size())),
        c.expected)
        << c.a << " / " << c.b;
  // Null pointers are accepted when both lengths are 0, and count as equal.
  EXPECT_EQ(lvp::HostCompareText(nullptr, nullptr, 0, 0), 0);
}

// Builds the counted form that HostTextToInt reads: a length byte, then the characters. The text
// may have at most 255 bytes, the limit of the length byte and of the room after it. The odd start
// value shows that a result is written even for "".
int32_t TextToInt(const std::string& text) {
  uint8_t counted[256] = {uint8_t(text.size())};
  std::memcpy(counted + 1, text.data(), text.size());
  int32_t value = -12345;
  lvp::HostTextToInt(counted, &value);
  return value;
}

TEST(TextUtilities, DecimalNumbers) {
  struct Case {
    std::string text;
    int32_t expected;
  };
  // White space and one sign may come first, and reading stops at the first byte that is not a
  // digit, a zero byte included. Numbers out of range stop at the nearest limit: 2147483648 gives
  // 2147483647.
  const Case cases[] = {
      {"600", 600},
      {"-42", -42},
      {"+7", 7},
      {" \t15px", 15},
      {"", 0},
      {"-", 0},
      {"abc", 0},
      {"12 34", 12},
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"-2147483648", INT32_MIN},
      {"-99999999999999999999", INT32_MIN},
      {std::string("15\0"
                   "9",
                   4),
       15},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << c.text;
  // The length byte bounds the reading.
  const uint8_t counted[] = {2, '1', '2', '3'};
  int32_t value = 0;
  lvp::HostTextToInt(counted, &value);
  EXPECT_EQ(value, 12);
  // The value still holds 12 here, so the 0 below has to be written for a null text too.
  lvp::HostTextToInt(nullptr, &value);
  EXPECT_EQ(value, 0);
}

TEST(TextUtilities, CharacterCounts) {
  struct Case {
    std::string bytes;
    lv::TextEncoding encoding;
    lv::OSErr error;
    int32_t count;
  };
  // Characters are counted, not bytes or UTF-16 units: the second text has 1 + 2 + 3 + 4 = 10
  // bytes and 4 characters, and the pair D83D DE00 counts once. The row with the error expects 0
  // although count starts at -1, so a failure writes the count as well.
  const Case cases[] = {
      {"Hello", lvp::kEncodingUtf8, 0, 5},
      {"h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", lvp::kEncodingUtf8, 0, 4},
      {"", lvp::kEncodingUtf8, 0, 0},
      {"\xFF\xFE", lvp::kEncodingUtf8, lv::kParamErr, 0},
      {std::string("\x00H\xD8\x3D\xDE\x00", 6), lvp::kEncodingUtf16BE, 0, 2},
      {"\x82\xA0\x41", lvp::kEncodingShiftJis, 0, 2},
      {"caf\xE9", lvp::kEncodingIsoLatin1, 0, 4},
  };
  for (const Case& c : cases) {
    int32_t count = -1;
    EXPECT_EQ(lvp::HostCountCharacters(c.bytes.data(), int32_t(c.bytes.size()), c.encoding, &count),
              c.error)
        << c.bytes;
    EXPECT_EQ(count, c.count) << c.bytes;
  }
  int32_t count = 0;
  EXPECT_EQ(lvp::HostCountCharacters("a", -1, lvp::kEncodingUtf8, &count), lv::kParamErr);
  EXPECT_EQ(lvp::HostCountCharacters("a", 1, lvp::kEncodingUtf8, nullptr), lv::kParamErr);
}

}  // namespace
