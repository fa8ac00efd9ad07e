// A time given on the command line: movie time units of the movie it applies to ("900"),
// seconds ("1.5s"), or a clock reading ("1:02:03.250", "2:03.5").
#pragma once

#include <optional>
#include <string_view>

#include "host/HostTypes.h"

namespace lvimport {

struct TimeArgument {
  std::optional<lv::TimeValue> units;  // as given, in the movie's time scale
  double seconds = 0;                  // when no units were given
};

// The forms, for help texts and messages.
inline constexpr char kTimeArgumentForms[] =
    "movie time units (900), seconds (1.5s) or h:mm:ss.mmm (0:01:30.5)";

// None for anything else, negative times included.
std::optional<TimeArgument> ParseTimeArgument(std::string_view text);

// In a time scale, to the nearest unit.
lv::TimeValue ToMovieTime(const TimeArgument& time, lv::TimeScale scale);

}  // namespace lvimport
