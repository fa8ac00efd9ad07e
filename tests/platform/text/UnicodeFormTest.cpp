// The Unicode form of a text by its byte-order mark.
#include <gtest/gtest.h>

#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Form 4 is big-endian UTF-16, 5 is little-endian, and 2 covers UTF-8 with or without a mark. In
// these rows offset and length add up to the size of the input.
TEST(UnicodeForm, MarksGiveTheFormAndTheTextAfterThem) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t form;
    int32_t offset;
    int32_t length;
  };
  // Zero bytes at the end belong to the text: FE FF 00 41 00 00 has 6 bytes, 2 of them the mark,
  // which leaves a length of 4. An incomplete mark is ordinary text, so its offset is 0.
  const Case cases[] = {
      {"UTF-16 big-endian", {0xFE, 0xFF, 0x00, 'A', 0, 0}, 4, 2, 4},
      {"UTF-16 little-endian", {0xFF, 0xFE, 'A', 0x00}, 5, 2, 2},
      {"UTF-8 with a mark", {0xEF, 0xBB, 0xBF, 'A', 0}, 2, 3, 2},
      {"no mark", {'A', 'B', 0}, 2, 0, 3},
      {"a mark alone", {0xFE, 0xFF}, 4, 2, 0},
      {"half a mark", {0xFE}, 2, 0, 1},
      {"two thirds of a UTF-8 mark", {0xEF, 0xBB}, 2, 0, 2},
      {"nothing", {}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    // The value -1 appears in no row, so a result that was not written shows.
    int32_t form = -1, offset = -1, length = -1;
    ASSERT_EQ(lvp::HostDetectUnicodeForm(c.bytes.data(), int32_t(c.bytes.size()), &form, &offset,
                                         &length),
              0)
        << c.name;
    EXPECT_EQ(form, c.form) << c.name;
    EXPECT_EQ(offset, c.offset) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
  }
}

// A negative length, a null text with a length, and a missing place for the form are refused. An
// empty text is no error, as the row "nothing" above shows.
TEST(UnicodeForm, ArgumentsAreChecked) {
  int32_t form = 0, offset = 0, length = 0;
  EXPECT_EQ(lvp::HostDetectUnicodeForm("a", -1, &form, &offset, &length), lv::kParamErr);
  EXPECT_EQ(lvp::HostDetectUnicodeForm(nullptr, 2, &form, &offset, &length), lv::kParamErr);
  EXPECT_EQ(lvp::HostDetectUnicodeForm("a", 1, nullptr, &offset, &length), lv::kParamErr);
}

}  // namespace
