// Small text services for the library: letter case and length-prefixed texts.
#include <cstring>

#include "platform/PlatformOps.h"

namespace lvp {
namespace {

constexpr size_t kMaxLengthPrefixed = 255;

}  // namespace
}  // namespace lvp

// ASCII letters only: the texts compared this way are keywords, not prose.
void lvp::HostLowercaseText(char* text, int32_t length) {
  if (!text) return;
  for (int32_t i = 0; i < length; ++i)
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = char(text[i] - 'A' + 'a');
}

void lvp::HostCToLengthPrefixed(const char* text, uint8_t* lengthPrefixed) {
  if (!lengthPrefixed) return;
  size_t length = text ? ::strnlen(text, kMaxLengthPrefixed) : 0;
  lengthPrefixed[0] = uint8_t(length);
  if (length) std::memcpy(lengthPrefixed + 1, text, length);
}
