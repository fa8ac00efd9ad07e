#include "platform/strings/UnicodeWhitespace.h"

#include <algorithm>
#include <iterator>

namespace lvp {
namespace {

struct UnitRange {
  char16_t first;
  char16_t last;
};

// Every White_Space character lies in the basic plane, so one unit tells.
constexpr UnitRange kWhitespace[] = {
    {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
    {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

}  // namespace

bool IsUnicodeWhitespace(char16_t unit) {
  return std::any_of(std::begin(kWhitespace), std::end(kWhitespace),
                     [unit](UnitRange range) { return unit >= range.first && unit <= range.last; });
}

}  // namespace lvp
