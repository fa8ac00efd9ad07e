#include "tsml/TsmlColors.h"

#include <vector>

#include "host/HostOperations.h"
#include "timedtext/ValueParsers.h"

namespace lv {
namespace {

constexpr TextEncoding kAsciiEncoding = 0x0600;

// The high byte holds the 8-bit component.
int Percentage(uint16_t component) {
  return (component >> 8) * 100 / 255;
}

}  // namespace

ColorPercentages TSML_Percentages(RGB16Color color) {
  return {Percentage(color.red), Percentage(color.green), Percentage(color.blue)};
}

bool TSML_ReadHexColor(BaseString value, RGB16Color* color) {
  int32_t length = value ? HostStringLength(value) : 0;
  if (length < 0) return false;
  // ASCII takes one byte per 16-bit unit, so this holds every value that converts.
  std::vector<char> ascii(size_t(length) + 1, '\0');
  if (!value || !HostStringGetCString(value, ascii.data(), length + 1, kAsciiEncoding)) {
    return false;
  }
  *color = ParseHexRgb(ascii.data());
  return true;
}

}  // namespace lv
