// A box given by the x, y, width and height attributes of an element.
#include <optional>
#include <string>

#include "timedtext/TeXmlReading.h"
#include "timedtext/ValueParsers.h"

namespace lv {
namespace {

constexpr int32_t kMaxBoxNumberBytes = 15;

}  // namespace

OSErr ReadBoxAttributes(XmlRef element, BoxRecord* box) {
  *box = BoxRecord{};
  struct Part {
    const char* name;
    int16_t BoxRecord::*field;
    int16_t BoxRecord::*origin;  // width and height count from left and top
  };
  constexpr Part kParts[] = {
      {"x", &BoxRecord::left, nullptr},
      {"y", &BoxRecord::top, nullptr},
      {"width", &BoxRecord::right, &BoxRecord::left},
      {"height", &BoxRecord::bottom, &BoxRecord::top},
  };
  for (const Part& part : kParts) {
    std::optional<std::string> text;
    if (OSErr error = ReadAttribute(element, part.name, kMaxBoxNumberBytes, &text)) return error;
    if (!text) continue;
    uint32_t origin = part.origin ? uint32_t(box->*part.origin) : 0;
    box->*part.field = int16_t(uint16_t(uint32_t(DecimalValue(*text)) + origin));
  }
  return 0;
}

}  // namespace lv
