// Display-flag names of a description, joined by blanks or "+" (3GPP TS 26.245 text sample
// entry display flags).
#include <algorithm>
#include <string_view>

#include "timedtext/TextScanning.h"
#include "timedtext/ValueParsers.h"

namespace lv {
namespace {

// Turns a list of flag names into one bit mask. ParseDisplayFlags steps over separators, looks for
// a table name at the current position and adds its bits, and skips an unknown word up to the next
// separator.
struct DisplayFlagName {
  std::string_view name;
  uint32_t value;
};
constexpr DisplayFlagName kDisplayFlagNames[] = {
    {"ScrollIn", kDisplayScrollIn},
    {"ScrollOut", kDisplayScrollOut},
    {"Vertical", 0},  // the default direction
    {"Horizontal", kDisplayScrollHorizontal},
    {"Reverse", kDisplayScrollReverse},
    {"ContinuousKaraoke", kDisplayContinuousKaraoke},
    {"WriteTextVertically", kDisplayWriteVertically},
};

bool IsFlagSeparator(char c) {
  return IsBlank(c) || c == '+';
}

}  // namespace

uint32_t ParseDisplayFlags(const char* text, int32_t length) {
  uint32_t flags = 0;
  if (!text || length <= 0) return flags;
  const char* end = text + length;
  const char* at = SkipWhile(text, end, IsFlagSeparator);
  while (at < end) {
    const auto* match =
        std::find_if(std::begin(kDisplayFlagNames), std::end(kDisplayFlagNames),
                     [&](const DisplayFlagName& f) { return MatchesAt(at, end, f.name); });
    // No separator is required after a name, so the next one may follow directly. "Vertical" adds
    // no bits but still counts as known.
    if (match != std::end(kDisplayFlagNames)) {
      flags |= match->value;
      at += match->name.size();
    } else {
      // The position is never on a separator here, so this moves on by at least one character and
      // the loop ends.
      at = std::find_if(at, end, IsFlagSeparator);
    }
    at = SkipWhile(at, end, IsFlagSeparator);
  }
  return flags;
}

}  // namespace lv
