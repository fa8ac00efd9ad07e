/*
 * Turns a time typed as text into movie time units in two stages. ParseTimeArgument tries a plain
 * whole number first, then a trailing 's', then a colon, and each form is checked in full before a
 * value is returned. The result keeps either units or seconds, since the time scale is not known
 * while parsing. ToMovieTime makes the conversion later, once a movie's scale is at hand.
 */
#include "tools/lvimport/TimeArgument.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lvimport {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Digits only, at least one.
std::optional<int64_t> Whole(std::string_view text) {
  int64_t value = 0;
  // from_chars would take a leading minus, so the first character must be a digit.
  if (text.empty() || !IsDigit(text.front())) return std::nullopt;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for 64 bits sets the error; text left over, as in "12x", leaves stop short
  // of the end.
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

// Digits with an optional fraction: "12", "12.5"; not "12." nor ".5".
std::optional<double> Decimal(std::string_view text) {
  size_t point = text.find('.');
  // Checking both sides of the point as digits keeps out forms the floating-point from_chars would
  // read, such as "1e5", "inf" or "-2". Without a point, substr(0, npos) is the whole text.
  if (!Whole(text.substr(0, point))) return std::nullopt;
  if (point != std::string_view::npos && !Whole(text.substr(point + 1))) return std::nullopt;
  double value = 0;
  auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size()) return std::nullopt;
  return value;
}

// Two digits below 60, as the part of a clock reading after a colon.
std::optional<int64_t> Sixtieths(std::string_view text) {
  std::optional<int64_t> value = Whole(text);
  if (text.size() != 2 || !value || *value >= 60) return std::nullopt;
  return value;
}

// [h:]m:ss[.fff]: minutes and seconds after a colon have two digits, the first part has any.
std::optional<double> Clock(std::string_view text) {
  // The text must hold a colon, which the caller has checked.
  size_t last = text.rfind(':');
  std::string_view secondsText = text.substr(last + 1);
  std::optional<double> seconds = Decimal(secondsText);
  if (!seconds || !Sixtieths(secondsText.substr(0, secondsText.find('.')))) return std::nullopt;
  std::string_view rest = text.substr(0, last);
  size_t first = rest.rfind(':');
  if (first == std::string_view::npos) {
    std::optional<int64_t> minutes = Whole(rest);
    if (!minutes) return std::nullopt;
    return double(*minutes) * 60 + *seconds;
  }
  std::optional<int64_t> minutes = Sixtieths(rest.substr(first + 1));
  // A third colon ends up in this part, where Whole refuses it. "1:02:03.5" gives 3600 + 120 + 3.5
  // = 3723.5.
  std::optional<int64_t> hours = Whole(rest.substr(0, first));
  if (!minutes || !hours) return std::nullopt;
  return double(*hours) * 3600 + double(*minutes) * 60 + *seconds;
}

}  // namespace

std::optional<TimeArgument> ParseTimeArgument(std::string_view text) {
  if (std::optional<int64_t> units = Whole(text)) {
    if (*units > std::numeric_limits<lv::TimeValue>::max()) return std::nullopt;
    return TimeArgument{lv::TimeValue(*units), 0};
  }
  std::optional<double> seconds;
  // The suffix decides before the colon does, so "1:30s" goes to Decimal and is refused.
  if (!text.empty() && text.back() == 's')
    seconds = Decimal(text.substr(0, text.size() - 1));
  else if (text.find(':') != std::string_view::npos)
    seconds = Clock(text);
  if (!seconds) return std::nullopt;
  return TimeArgument{std::nullopt, *seconds};
}

lv::TimeValue ToMovieTime(const TimeArgument& time, lv::TimeScale scale) {
  if (time.units) return *time.units;
  double units = std::round(time.seconds * scale);
  constexpr auto kLargest = double(std::numeric_limits<lv::TimeValue>::max());
  // Compared before the cast, as converting a double beyond the integer's range is undefined. 1.5
  // seconds at scale 600 give 900.
  return units >= kLargest ? std::numeric_limits<lv::TimeValue>::max() : lv::TimeValue(units);
}

}  // namespace lvimport
