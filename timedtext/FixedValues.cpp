// Decimal fractions as 16.16 numbers, lists of them, and matrices written as nine of them.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "timedtext/TextScanning.h"
#include "timedtext/ValueParsers.h"

namespace lv {
namespace {

// Reads decimal text into 16.16 numbers without floating point. ParseFixed reads one number and
// reports where it stopped, ParseFixedList chains such reads across a separator, and ParseMatrix
// reads three lists of three, turning the last of each into a 2.30 number.
constexpr int kMaxFractionDigits = 9;  // finer digits are below 16.16 resolution
// Beyond this the digits read so far already exceed every 16.16 value, even with nine of them
// after the point.
constexpr uint64_t kDigitsSaturate = uint64_t(1) << 59;
constexpr int kMatrixRows = 3;
constexpr Fixed kTwo = 0x00020000;
constexpr int kFixedToFractShift = 14;

const char* EndOf(const char* text) {
  return text + std::strlen(text);
}

// 2.0 shifted into 2.30 would be 0x80000000, which reads as -2.0: keep the largest Fract.
Fract FractOfFixed(Fixed value) {
  // Only -2.0 to 2.0 is kept, as 2.30 has no room for more; -2.0 itself fits exactly.
  int64_t clamped = std::clamp<int64_t>(value, -kTwo, kTwo);
  return Fract(std::min<int64_t>(clamped * (int64_t(1) << kFixedToFractShift), INT32_MAX));
}

}  // namespace

bool ParseFixed(const char* text, Fixed* value, const char** end) {
  if (!text) return false;
  const char* textEnd = EndOf(text);
  const char* at = SkipWhile(text, textEnd, IsSpaceOrTab);
  bool negative = false;
  if (at < textEnd && (*at == '-' || *at == '+')) negative = *at++ == '-';
  at = SkipWhile(at, textEnd, IsSpaceOrTab);
  at = SkipWhile(at, textEnd, [](char c) { return c == '0'; });

  uint64_t digits = 0;
  int fractionDigits = 0;
  bool inFraction = false;
  for (; at < textEnd; ++at) {
    if (*at == '.') {
      if (inFraction) {
        // A second point is the one failure for non-null text; the value is not written, and end
        // shows the point.
        if (end) *end = at;
        return false;
      }
      inFraction = true;
    } else if (IsDigit(*at)) {
      // Surplus digits are dropped but still stepped over, so end lands behind the whole number.
      if (inFraction && fractionDigits == kMaxFractionDigits) continue;
      if (digits < kDigitsSaturate) digits = digits * 10 + uint64_t(*at - '0');
      if (inFraction) ++fractionDigits;
    } else {
      break;
    }
  }
  uint64_t scale = 1;
  for (int i = 0; i < fractionDigits; ++i) scale *= 10;
  // "1.5" arrives as digits 15 and scale 10: whole is 1, and 65536 + (5 << 16) / 10 gives 0x18000.
  uint64_t whole = digits / scale;
  uint64_t magnitude =
      whole > 0xFFFF
          ? INT32_MAX
          : std::min<uint64_t>((whole << 16) + ((digits % scale) << 16) / scale, INT32_MAX);
  // Text without digits succeeds as 0 with end at the character that stopped it, so "1,,3" reads
  // as the list 1, 0, 3.
  if (value) *value = negative ? -Fixed(magnitude) : Fixed(magnitude);
  if (end) *end = at;
  return true;
}

int ParseFixedList(const char* text, int count, char separator, Fixed* values, const char** end) {
  int read = 0;
  const char* at = text;
  if (at) {
    const char* textEnd = EndOf(text);
    while (read < count) {
      const char* after = at;
      Fixed value = 0;
      if (!ParseFixed(at, &value, &after)) break;
      if (values) values[read] = value;
      ++read;
      at = SkipWhile(after, textEnd, IsSpaceOrTab);
      // The separator after the last value is left for the caller, which is how ParseMatrix finds
      // it between rows.
      if (read == count || at == textEnd || *at != separator) break;
      ++at;
    }
  }
  if (end) *end = at;
  return read;
}

bool ParseMatrix(const char* text, MatrixRecord* matrix) {
  if (!text || !matrix) return false;
  // Read into a local first, so a failed parse leaves the caller's matrix as it was.
  MatrixRecord read{};
  const char* at = text;
  const char* textEnd = EndOf(text);
  for (int row = 0; row < kMatrixRows; ++row) {
    Fixed values[3];
    if (ParseFixedList(at, 3, ',', values, &at) < 3) return false;
    read.matrix[row][0] = values[0];
    read.matrix[row][1] = values[1];
    read.matrix[row][2] = FractOfFixed(values[2]);
    at = SkipWhile(at, textEnd, IsSpaceOrTab);
    // Skips at most one of each, in this order, so rows may be parted by a line end or a comma.
    for (char optional : {'\r', '\n', ','})
      if (at < textEnd && *at == optional) ++at;
  }
  *matrix = read;
  return true;
}

}  // namespace lv
