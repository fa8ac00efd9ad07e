// Framework settings: values of the framework that components may ask for by class and ID.
// This host has none of its own; a user preference named "<class>/<ID>" (for example
// "qges/apra") sets one to a decimal number, which is answered in the size asked for.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/prefs/Preferences.h"

namespace lvp {
namespace {

std::string CodeText(lv::FourCC code) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[size_t(i)] = char(uint8_t(code >> (24 - 8 * i)));
  return text;
}

// A number goes out in native order, in the width asked for.
template <class T>
void Store(void* value, int64_t number) {
  auto v = T(number);
  std::memcpy(value, &v, sizeof v);
}
struct Width {
  uint32_t size;
  void (*store)(void*, int64_t);
};
constexpr Width kWidths[] = {
    {1, &Store<uint8_t>}, {2, &Store<uint16_t>}, {4, &Store<uint32_t>}, {8, &Store<int64_t>}};

// The number fits n bytes when it is a signed or an unsigned number of that width.
bool FitsBytes(int64_t number, uint32_t n) {
  if (n >= 8) return true;
  int64_t limit = int64_t(1) << (8 * n);
  return number >= -(limit / 2) && number < limit;
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostGetFrameworkProperty(lv::FourCC propertyClass, lv::FourCC propertyID,
                                        uint32_t valueSize, void* value, uint32_t* sizeUsed) {
  if (sizeUsed) *sizeUsed = 0;
  const Width* width = std::find_if(std::begin(kWidths), std::end(kWidths),
                                    [valueSize](const Width& w) { return w.size == valueSize; });
  if (!value || width == std::end(kWidths)) return lv::kParamErr;
  std::optional<std::string> text =
      FindPreference(CodeText(propertyClass) + "/" + CodeText(propertyID));
  if (!text) return lv::kFnfErr;  // no such setting
  int64_t number = 0;
  const char* end = text->data() + text->size();
  auto [stop, failure] = std::from_chars(text->data(), end, number);
  if (failure != std::errc() || stop != end || !FitsBytes(number, valueSize)) return lv::kParamErr;
  width->store(value, number);
  if (sizeUsed) *sizeUsed = valueSize;
  return 0;
}
