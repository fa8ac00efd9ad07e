// The brace-delimited style language of shared styles: {keyword value} groups, everything
// outside braces ignored.
#include <algorithm>
#include <string_view>

#include "timedtext/TeXmlReading.h"
#include "timedtext/TextScanning.h"
#include "timedtext/ValueParsers.h"

namespace lv {
namespace {

// Reads style text into one style record. ParseStyleString walks from one brace pair to the next,
// finds the keyword at the start of each group in a table and lets that entry's action change the
// record. Groups apply in text order, so a later colour, size or font replaces an earlier one,
// while face flags add up.
constexpr int kMaxSmallIntegerDigits = 15;

// A decimal of up to fifteen digits after blanks; no digit gives 0, more digits the keyword's
// default for overlong numbers.
int32_t SmallInteger(const char* at, const char* end, int32_t overlongDefault) {
  at = SkipWhile(at, end, IsBlank);
  const char* digitsEnd = SkipWhile(at, end, IsDigit);
  std::ptrdiff_t digits = digitsEnd - at;
  if (digits == 0) return 0;
  if (digits > kMaxSmallIntegerDigits) return overlongDefault;
  return DecimalValue(std::string_view(at, size_t(digits)));
}

void AddFaceWhen(const char* at, const char* end, std::string_view word, uint8_t flag,
                 StyleRecord& style) {
  // The flag is only ever set: another word, such as "normal", does not take back what an earlier
  // group added.
  if (MatchesAt(SkipWhile(at, end, IsBlank), end, word)) style.faceFlags |= flag;
}

// The value runs from after the keyword up to and including the closing brace.
using GroupAction = void (*)(const char* value, const char* end, StyleRecord& style,
                             RGBAColor* background);

// Pairs a keyword, its colon included, with the action that reads the rest of the group.
struct StyleKeyword {
  std::string_view keyword;
  GroupAction action;
};

// Text alignment and line height are recognised but change nothing in the record.
constexpr StyleKeyword kStyleKeywords[] = {
    {"font-table:", [](const char* v, const char* e, StyleRecord& s,
                       RGBAColor*) { s.fontID = uint16_t(SmallInteger(v, e, 0)); }},
    {"font-style:", [](const char* v, const char* e, StyleRecord& s,
                       RGBAColor*) { AddFaceWhen(v, e, "italic", kFaceItalic, s); }},
    {"font-weight:", [](const char* v, const char* e, StyleRecord& s,
                        RGBAColor*) { AddFaceWhen(v, e, "bold", kFaceBold, s); }},
    {"font-size:", [](const char* v, const char* e, StyleRecord& s,
                      RGBAColor*) { s.fontSize = uint8_t(SmallInteger(v, e, 12)); }},
    {"text-align:", [](const char*, const char*, StyleRecord&, RGBAColor*) {}},
    {"text-decoration:", [](const char* v, const char* e, StyleRecord& s,
                            RGBAColor*) { AddFaceWhen(v, e, "underline", kFaceUnderline, s); }},
    {"line-height:",
     [](const char* v, const char* e, StyleRecord&, RGBAColor*) { (void)SmallInteger(v, e, 12); }},
    {"color:", [](const char* v, const char* e, StyleRecord& s,
                  RGBAColor*) { s.textColor = ParseColor(v, int32_t(e - v)); }},
    {"backgroundcolor:",
     [](const char* v, const char* e, StyleRecord&, RGBAColor* background) {
       // The style record has no place for a background, so it goes out separately, and a caller
       // may pass null to do without it.
       if (background) *background = ParseColor(v, int32_t(e - v));
     }},
};

}  // namespace

StyleRecord ParseStyleString(const char* text, int32_t length, RGBAColor* backgroundColor) {
  StyleRecord style{};
  // Text without a colour group is opaque black; the other fields start at zero.
  style.textColor = {0, 0, 0, 255};
  if (!text || length <= 0) return style;
  const char* end = text + length;
  const char* at = text;
  while (true) {
    const char* open = std::find(at, end, '{');
    if (open == end) break;
    const char* keyword = open + 1;
    const char* close = std::find(keyword, end, '}');
    // A group that is never closed ends the parse, and the groups before it keep their effect.
    if (close == end) break;
    for (const StyleKeyword& entry : kStyleKeywords) {
      // The keyword is looked for right behind the brace; no blanks are skipped first.
      if (!MatchesAt(keyword, end, entry.keyword)) continue;
      // For "{font-size: 18}" the action gets " 18}": the blank is skipped, the digits stop at the
      // brace, and the size is 18.
      entry.action(keyword + entry.keyword.size(), close + 1, style, backgroundColor);
      break;
    }
    at = close + 1;
  }
  return style;
}

}  // namespace lv
