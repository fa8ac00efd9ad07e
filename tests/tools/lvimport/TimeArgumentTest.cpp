// The forms of a time on the command line.
#include <gtest/gtest.h>

#include "tools/lvimport/TimeArgument.h"

namespace {

using lvimport::ParseTimeArgument;
using lvimport::ToMovieTime;

TEST(TimeArgument, EachFormGivesItsMovieTime) {
  struct Case {
    const char* text;
    lv::TimeScale scale;
    lv::TimeValue expected;
  };
  const Case cases[] = {
      {"0", 600, 0},
      {"900", 600, 900},  // units, whatever the scale
      {"900", 1000, 900},
      {"1.5s", 600, 900},  // seconds
      {"1.5s", 1000, 1500},
      {"2s", 8000, 16000},
      {"0.0005s", 1000, 1},  // to the nearest unit
      {"0.0004s", 1000, 0},
      {"0:01.5", 1000, 1500},          // m:ss.f
      {"90:00", 10, 54000},            // minutes beyond an hour without hours
      {"1:02:03.250", 1000, 3723250},  // h:mm:ss.mmm
      {"0:00:00.600", 600, 360},
      {"10:00:00", 1, 36000},
      {"1000000:00:00", 1000, 2147483647},  // beyond the largest time: the largest
  };
  for (const Case& c : cases) {
    std::optional<lvimport::TimeArgument> time = ParseTimeArgument(c.text);
    ASSERT_TRUE(time) << c.text;
    EXPECT_EQ(ToMovieTime(*time, c.scale), c.expected) << c.text << " at " << c.scale;
  }
}

TEST(TimeArgument, AnythingElseIsNoTime) {
  for (const char* text : {"",       "-1",  "+1",    "1.5",         "s",     "1.s",
                           ".5s",    "-1s", "1,5s",  "1:5",         "1:60",  "1:60:00",
                           "1:5:00", ":30", "1::30", "1:30:",       "0x10",  "1 s",
                           " 1",     "1e3", "1e3s",  "99999999999", "inf s", "nans"})
    EXPECT_FALSE(ParseTimeArgument(text)) << '"' << text << '"';
}

}  // namespace
