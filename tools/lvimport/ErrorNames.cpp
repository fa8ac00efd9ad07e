#include "tools/lvimport/ErrorNames.h"

#include <algorithm>
#include <array>

namespace lvimport {
namespace {

constexpr auto kErrorNames = std::to_array<ErrorName>({
#define LV_ERROR(constant, code, name, sentence) {code, name, sentence},
#define LV_COMPONENT_RESULT(constant, code, name, sentence) {int32_t(code), name, sentence},
#include "host/ErrorCodes.def"
});

constexpr bool CodesAreUnique() {
  for (size_t i = 0; i < kErrorNames.size(); ++i)
    for (size_t j = i + 1; j < kErrorNames.size(); ++j)
      if (kErrorNames[i].code == kErrorNames[j].code) return false;
  return true;
}
static_assert(CodesAreUnique(), "a code has two rows in host/ErrorCodes.def");

}  // namespace

ErrorName DescribeResult(int32_t code) {
  auto row = std::find_if(kErrorNames.begin(), kErrorNames.end(),
                          [code](const ErrorName& e) { return e.code == code; });
  if (row != kErrorNames.end()) return *row;
  return {code, "unknownErr", "the import failed with a code that this program does not know"};
}

}  // namespace lvimport
