// Colours of TeXML attributes and styles: hexadecimal components or percentages.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "host/HostOperations.h"
#include "timedtext/TeXmlReading.h"
#include "timedtext/TextScanning.h"
#include "timedtext/ValueParsers.h"

namespace lv {
namespace {

// Turns colour text into colour records. ParseColor looks for a "#" first and then for a "%", and
// gives opaque white when it finds neither. Hexadecimal digits fill the components from the last
// one backwards, percentages from red onwards. ParseHexRgb is a separate route that splits its
// digits into three equal parts.
constexpr int kMaxHexDigits = 16;  // four components of four digits
constexpr int kDigitsPerSlot = 4;
constexpr int kMaxComponents = 4;
constexpr size_t kMaxPercentText = 255;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool IsHexDigit(char c) {
  return HexDigitValue(c) >= 0;
}

void SetComponent(RGBAColor& color, int index, uint8_t value) {
  uint8_t* components[kMaxComponents] = {&color.red, &color.green, &color.blue, &color.alpha};
  *components[index] = value;
}

// The digits placed right-aligned into four slots of four; slots without digits keep theirs.
RGBAColor HexColor(const char* digits, int count) {
  RGBAColor color{255, 255, 255, 255};
  std::array<uint32_t, kMaxComponents> slots{};
  std::array<bool, kMaxComponents> filled{};
  for (int i = 0; i < count; ++i) {
    // With 8 digits, i = 0 gives (16 - 8 + 0) / 4 = 2 and i = 4 gives 3: the first four digits go
    // to blue, the last four to alpha, and red and green stay 255.
    int slot = (kMaxHexDigits - count + i) / kDigitsPerSlot;
    slots[slot] = slots[slot] << 4 | uint32_t(HexDigitValue(digits[i]));
    filled[slot] = true;
  }
  // The cast keeps the low byte of a slot, so 0xFFFF becomes 255.
  for (int slot = 0; slot < kMaxComponents; ++slot)
    if (filled[slot]) SetComponent(color, slot, uint8_t(slots[slot]));
  return color;
}

uint8_t PercentComponent(int32_t percent) {
  // The full ratio 0x10000 shifted by 8 would be 256, which wraps to 0 in a byte; 50 percent is
  // 0x8000 and gives 128.
  if (percent >= 100) return 255;
  if (percent <= 0) return 0;
  return uint8_t(HostFixedRatio(percent, 100) >> 8);
}

RGBAColor PercentColor(const char* at, const char* end) {
  RGBAColor color{255, 255, 255, 255};
  // One round per percent sign, so each search below finds one. "100%, 50%" sets red to 255 and
  // green to 128 and leaves blue and alpha at 255.
  int wanted = int(std::min<std::ptrdiff_t>(std::count(at, end, '%'), kMaxComponents));
  for (int i = 0; i < wanted; ++i) {
    if (i > 0) at = SkipWhile(at, end, [](char c) { return IsBlank(c) || c == ','; });
    const char* percentSign = std::find(at, end, '%');
    size_t size = std::min(size_t(percentSign - at), kMaxPercentText);
    SetComponent(color, i, PercentComponent(DecimalValue(std::string_view(at, size))));
    at = percentSign == end ? end : percentSign + 1;
  }
  return color;
}

}  // namespace

RGBAColor ParseColor(const char* text, int32_t length) {
  constexpr RGBAColor kDefault{255, 255, 255, 255};
  if (!text || length <= 0) return kDefault;
  const char* end = text + length;
  const char* at = SkipWhile(text, end, IsBlank);
  if (const char* hash = std::find(at, end, '#'); hash != end) {
    const char* digits = hash + 1;
    std::ptrdiff_t count = SkipWhile(digits, end, IsHexDigit) - digits;
    // A "#" without digits also ends in white, as no slot is filled.
    return count > kMaxHexDigits ? kDefault : HexColor(digits, int(count));
  }
  if (std::find(at, end, '%') != end) return PercentColor(at, end);
  return kDefault;
}

RGB16Color ParseHexRgb(const char* text) {
  if (!text) return {};
  const char* end = text + std::strlen(text);
  const char* at = SkipWhile(text, end, [](char c) { return c == ' '; });
  if (at < end && *at == '#') ++at;
  // "#FF8000" leaves 6 characters, 2 per component, and gives 0xFF00, 0x8000 and 0; one or two
  // characters left over after the division are ignored.
  std::ptrdiff_t perComponent = (end - at) / 3;
  uint16_t components[3] = {};
  for (uint16_t& component : components) {
    uint16_t value = 0;
    for (std::ptrdiff_t i = 0; i < perComponent; ++i, ++at)
      value = uint16_t(value * 16 + std::max(HexDigitValue(*at), 0));
    // The low byte becomes the high byte of the 16-bit component.
    component = uint16_t((value & 0xFF) << 8);
  }
  return {components[0], components[1], components[2]};
}

}  // namespace lv
