// A sample's description element: the 'tx3g' sample description and the shared styles.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "timedtext/TeXmlImportState.h"
#include "timedtext/TeXmlReading.h"
#include "timedtext/TextSampleEncoding.h"
#include "timedtext/ValueParsers.h"

namespace lv {

namespace {

// Builds the sample description and the shared style table from a sample's description element.
// ParseDescription collects the flags, justifications, background and default box in a fixed
// record, then reads the fonts and the styles, and makes the description handle last. Missing or
// unknown justifications and missing font attributes are posted as notices, and reading goes on
// unless the notice itself returns an error. The resulting handles belong to the import state.
struct JustificationKeyword {
  std::string_view keyword;
  int8_t value;
};

constexpr JustificationKeyword kHorizontalKeywords[] = {
    {"Left", kJustifyLeftOrTop}, {"Center", kJustifyCenter}, {"Right", kJustifyRightOrBottom}};
constexpr JustificationKeyword kVerticalKeywords[] = {
    {"Top", kJustifyLeftOrTop}, {"Center", kJustifyCenter}, {"Bottom", kJustifyRightOrBottom}};

constexpr RGBAColor kDefaultBackground{255, 255, 255, 255};
// Bytes of the big-endian style count in front of the records.
constexpr size_t kStyleTableHeader = 2;

// The first keyword that the value is a leading part of.
template <size_t N>
std::optional<int8_t> JustificationOf(std::string_view value,
                                      const JustificationKeyword (&keywords)[N]) {
  for (const JustificationKeyword& entry : keywords) {
    if (IsKeywordPrefix(value, entry.keyword)) return entry.value;
  }
  return std::nullopt;
}

// Left or top when the attribute is absent or names no justification, each with its notice.
template <size_t N>
OSErr ReadJustification(TeXmlImportState* state, XmlRef description, const char* name,
                        const JustificationKeyword (&keywords)[N], int8_t* justification) {
  std::optional<std::string> value;
  XmlCursor attribute;
  if (OSErr error = ReadAttribute(description, name, 63, &value, &attribute)) return error;
  *justification = kJustifyLeftOrTop;
  // The default is already stored, so the notice's result alone decides whether the import goes
  // on.
  if (!value) return PostMissingAttribute(state, description, name);
  std::optional<int8_t> known = JustificationOf(*value, keywords);
  if (known) {
    *justification = *known;
    return 0;
  }
  return PostBadValue(state, attribute.get(), value->data(), int32_t(value->size()));
}

// Unless a notice returns an error, an incomplete font still gets its entry, with id 0 or an empty
// name in place of what is missing.
OSErr ReadFont(TeXmlImportState* state, XmlRef font, std::vector<uint8_t>* table) {
  std::optional<std::string> id, name;
  if (OSErr error = ReadAttribute(font, "id", 16, &id)) return error;
  if (!id) {
    if (OSErr error = PostMissingAttribute(state, font, "id")) return error;
  }
  if (OSErr error = ReadAttribute(font, "name", 63, &name)) return error;
  if (!name) {
    if (OSErr error = PostMissingAttribute(state, font, "name")) return error;
  }
  AppendFontEntry(*table, id ? uint16_t(DecimalValue(*id)) : uint16_t(0), name.value_or(""));
  return 0;
}

OSErr ReadFontTable(TeXmlImportState* state, XmlRef description, std::vector<uint8_t>* table) {
  XmlCursor fontTable, font;
  // The element is required: when it is missing, FindChildElement's error ends the whole
  // description, whereas an element without fonts is accepted.
  if (OSErr error = FindChildElement(description, "fontTable", 1, &fontTable)) return error;
  int32_t count = 0;
  if (OSErr error = CountChildren(fontTable.get(), "font", &count)) return error;
  *table = {0, 0};  // a table without fonts still has its count
  // The placeholder count must go before the first font, since AppendFontEntry is to start from an
  // empty table.
  if (count > 0) table->clear();
  // Child elements are numbered from 1.
  for (int32_t k = 1; k <= count; ++k) {
    if (OSErr error = FindChildElement(fontTable.get(), "font", k, &font)) return error;
    if (OSErr error = ReadFont(state, font.get(), table)) return error;
  }
  return 0;
}

// The shared styles in native order; the first also becomes the default style.
OSErr ReadSharedStyles(TeXmlImportState* state, XmlRef description, StyleRecord* defaultStyle) {
  XmlCursor styles, style;
  if (OSErr error = FindChildElement(description, "sharedStyles", 1, &styles)) return error;
  int32_t count = 0;
  if (OSErr error = CountChildren(styles.get(), "style", &count)) return error;
  // The table stores its count in 16 bits, so more styles than that are refused before anything is
  // allocated.
  if (count > 0xFFFF) return kParamErr;
  Handle table = HostMakeZeroedHandle(int32_t(kStyleTableHeader + count * sizeof(StyleRecord)));
  if (!table) return HostLastAllocError();
  // The state owns the table from here on, so after an error in the loop it is still released by
  // the next ParseDescription or by ReleaseSampleModel.
  state->sharedStyles = table;
  (*table)[0] = char(count >> 8);
  (*table)[1] = char(count);
  std::string content;
  for (int32_t k = 1; k <= count; ++k) {
    if (OSErr error = FindChildElement(styles.get(), "style", k, &style)) return error;
    if (OSErr error = ReadContent(style.get(), &content)) return error;
    StyleRecord record = ParseStyleString(content.data(), int32_t(content.size()));
    // Record k starts at 2 + (k - 1) * sizeof(StyleRecord), so the first lies right behind the
    // count. The handle is dereferenced anew for each record instead of keeping a pointer across
    // the calls above.
    std::memcpy(*table + kStyleTableHeader + size_t(k - 1) * sizeof(StyleRecord), &record,
                sizeof record);
    // Without styles the default stays zeroed, as ParseDescription set it up. AddTextSample later
    // replaces it with the first run when there is one.
    if (k == 1) *defaultStyle = record;
  }
  return 0;
}

}  // namespace

OSErr ParseDescription(TeXmlImportState* state, XmlRef sample) {
  // The previous sample's handles go first, so after any failure below the description is null and
  // AddTextSample refuses to run.
  for (Handle* owned : {&state->description, &state->sharedStyles}) {
    if (*owned) HostReleaseHandle(*owned);
    *owned = nullptr;
  }
  TextDescriptionRecord fixed{};
  XmlCursor description, textBox;
  if (OSErr error = FindChildElement(sample, "description", 1, &description)) return error;
  XmlRef element = description.get();
  std::optional<std::string> value;
  if (OSErr error = ReadAttribute(element, "displayFlags", 63, &value)) return error;
  // An absent attribute means no flags and, unlike the justifications, posts no notice.
  if (value) fixed.displayFlags = ParseDisplayFlags(value->data(), int32_t(value->size()));
  if (OSErr error = ReadJustification(state, element, "horizontalJustification",
                                      kHorizontalKeywords, &fixed.horizontalJustification)) {
    return error;
  }
  if (OSErr error = ReadJustification(state, element, "verticalJustification", kVerticalKeywords,
                                      &fixed.verticalJustification)) {
    return error;
  }
  if (OSErr error = ReadAttribute(element, "backgroundColor", 63, &value)) return error;
  fixed.backgroundColor =
      value ? ParseColor(value->data(), int32_t(value->size())) : kDefaultBackground;
  // The box element is required but its attributes are not: each missing one counts as 0, and x =
  // 10 with width = 100 gives a right edge of 110.
  if (OSErr error = FindChildElement(element, "defaultTextBox", 1, &textBox)) return error;
  if (OSErr error = ReadBoxAttributes(textBox.get(), &fixed.defaultTextBox)) return error;
  std::vector<uint8_t> fontTable;
  if (OSErr error = ReadFontTable(state, element, &fontTable)) return error;
  // Must come before the description is made, because it fills in the default style of the fixed
  // record.
  if (OSErr error = ReadSharedStyles(state, element, &fixed.defaultStyle)) return error;
  return NewTextDescription(fixed, fontTable, &state->description);
}

}  // namespace lv
