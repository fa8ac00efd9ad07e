// Framework settings: none of the host's own, so a setting is found only where a preference
// named "<class>/<ID>" gives it a number, answered in the width asked for.
#include <gtest/gtest.h>

#include <cstring>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/prefs/Preferences.h"

namespace {

using namespace lv::fourcc_literals;

// Checks how a framework setting is looked up by class and ID and written to the caller's buffer
// as a number of the requested width. The settings come from preferences set for the run under
// names such as "qges/apra", so each test sets what it needs first and then asks. A failed look-up
// reports an error, and a number is accepted only if its text is clean and its value fits the
// width.
TEST(FrameworkSettings, NotFoundUnlessAPreferenceSetsIt) {
  // Both variables start with values the call would not produce, so the checks can tell "left
  // alone" (value stays 0x77) from "reset" (used goes from 99 to 0).
  uint8_t value = 0x77;
  uint32_t used = 99;
  EXPECT_EQ(lvp::HostGetFrameworkProperty("qgez"_4cc, "none"_4cc, 1, &value, &used), lv::kFnfErr);
  EXPECT_EQ(value, 0x77) << "nothing written";
  EXPECT_EQ(used, 0u);

  lvp::SetPreference("qges/apra", "1");
  EXPECT_EQ(lvp::HostGetFrameworkProperty("qges"_4cc, "apra"_4cc, 1, &value, &used), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(used, 1u);
  // The size used may be left out by passing null.
  EXPECT_EQ(lvp::HostGetFrameworkProperty("qges"_4cc, "apra"_4cc, 1, &value, nullptr), 0);
  EXPECT_EQ(lvp::HostGetFrameworkProperty("apra"_4cc, "qges"_4cc, 1, &value, nullptr), lv::kFnfErr)
      << "class and ID are not interchangeable";
}

TEST(FrameworkSettings, TheNumberMustFitTheWidthAskedFor) {
  // A width takes the signed and the unsigned range together: one byte accepts -128 to 255 and
  // refuses -129 and 256. Widths 3 and 0 are refused even though the number 1 would be small
  // enough, and so is text with a leading space, trailing letters or nothing in it.
  const struct {
    const char* text;
    uint32_t size;
    lv::OSErr result;
    int64_t expected;
  } cases[] = {
      {"255", 1, 0, 255},
      {"-128", 1, 0, -128 & 0xFF},
      {"256", 1, lv::kParamErr, 0},
      {"-129", 1, lv::kParamErr, 0},
      {"65535", 2, 0, 65535},
      {"70000", 2, lv::kParamErr, 0},
      {"70000", 4, 0, 70000},
      {"-1", 4, 0, 0xFFFFFFFF},
      {"-5", 8, 0, -5},
      {"12x", 4, lv::kParamErr, 0},
      {"", 4, lv::kParamErr, 0},
      {" 1", 4, lv::kParamErr, 0},
      {"1", 3, lv::kParamErr, 0},
      {"1", 0, lv::kParamErr, 0},
  };
  for (const auto& c : cases) {
    // Setting the same name again replaces the value from the round before, so one name serves the
    // whole table.
    lvp::SetPreference("test/wide", c.text);
    // Zeroed so that the wider reads below, up to eight bytes, see defined bytes even when the
    // call wrote only one.
    uint8_t buffer[8] = {};
    uint32_t used = 0;
    EXPECT_EQ(lvp::HostGetFrameworkProperty("test"_4cc, "wide"_4cc, c.size, buffer, &used),
              c.result)
        << '"' << c.text << "\" in " << c.size;
    if (c.result != 0) continue;
    EXPECT_EQ(used, c.size);
    uint8_t b8 = 0;
    uint16_t b16 = 0;
    uint32_t b32 = 0;
    int64_t got = 0;
    // The number is written in the host's own byte order from the start of the buffer, so each
    // width has to be read back through a type of that size. The narrow types are unsigned: -128
    // in one byte reads as 128, which is the expected -128 & 0xFF, while the eight-byte read is
    // signed and gives -5 unchanged.
    std::memcpy(&b8, buffer, 1);
    std::memcpy(&b16, buffer, 2);
    std::memcpy(&b32, buffer, 4);
    std::memcpy(&got, buffer, 8);
    if (c.size == 1) got = b8;
    if (c.size == 2) got = b16;
    if (c.size == 4) got = b32;
    EXPECT_EQ(got, c.expected) << c.text;
  }
  uint32_t used = 0;
  // The last case left "1" in the preference and one byte is wide enough, so the null buffer is
  // the only reason to refuse.
  EXPECT_EQ(lvp::HostGetFrameworkProperty("test"_4cc, "wide"_4cc, 1, nullptr, &used),
            lv::kParamErr);
}

}  // namespace
