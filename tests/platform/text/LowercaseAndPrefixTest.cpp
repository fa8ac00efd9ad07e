// Lower case for keywords and the length-prefixed form of a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/PlatformOps.h"

namespace {

TEST(LowercaseAndPrefix, LowercasesAsciiLettersInPlace) {
  const struct {
    std::string text;
    int32_t length;
    std::string expected;
  } cases[] = {
      {"TRUE", 4, "true"},
      {"MiXeD 1@[`{Z", 12, "mixed 1@[`{z"},  // the neighbours of A-Z and a-z stay
      {"ABCD", 2, "abCD"},                   // only the length given
      {"\xC4\xD6", 2, "\xC4\xD6"},           // bytes above ASCII stay
      {"ABC", 0, "ABC"},
      {"ABC", -1, "ABC"},
  };
  for (const auto& c : cases) {
    // The call changes the text in place, so it works on a copy and the constant table stays as it
    // was.
    std::string text = c.text;
    lvp::HostLowercaseText(text.data(), c.length);
    EXPECT_EQ(text, c.expected) << c.text;
  }
  // A null text is accepted even with a positive length.
  lvp::HostLowercaseText(nullptr, 4);
}

TEST(LowercaseAndPrefix, LengthPrefixedTextsAreCutAt255Bytes) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"LogTSML", "LogTSML"},
      {"", ""},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(255, 'a') + "bc", std::string(255, 'a')},
  };
  for (const auto& c : cases) {
    // One length byte and at most 255 bytes of text fill this exactly. A text of 257 bytes
    // therefore keeps its first 255, the most a single length byte can state.
    uint8_t buffer[256];
    // The fill makes a length or text byte that the call failed to write show up as 0xEE.
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xEE));
    lvp::HostCToLengthPrefixed(c.text.c_str(), buffer);
    EXPECT_EQ(buffer[0], c.expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer + 1), buffer[0]), c.expected);
  }
  // The first byte starts as 7, so the 0 read below must have been written by the call: a null
  // text becomes an empty one.
  uint8_t buffer[256] = {7};
  lvp::HostCToLengthPrefixed(nullptr, buffer);
  EXPECT_EQ(buffer[0], 0);
  lvp::HostCToLengthPrefixed("x", nullptr);
}

}  // namespace
