// The host operations that change a mutable string.
#include <new>
#include <string>

#include "platform/PlatformOps.h"
#include "platform/strings/BaseStrings.h"
#include "platform/strings/LetterCase.h"
#include "platform/strings/UnicodeWhitespace.h"

namespace lvp {
namespace {

constexpr uint32_t kIgnoreLetterCase = 1;

StringRecord* MutableRecordOf(lv::BaseMutableString string) {
  StringRecord* record = BaseRecordOf<StringRecord>(string);
  return record && record->Mutable() ? record : nullptr;
}

bool MatchesAt(std::u16string_view text, size_t at, std::u16string_view find, bool ignoreCase) {
  for (size_t i = 0; i < find.size(); ++i) {
    char16_t a = text[at + i];
    char16_t b = find[i];
    if (a != b && (!ignoreCase || FoldCase(a) != FoldCase(b))) return false;
  }
  return true;
}

}  // namespace
}  // namespace lvp

// Appending a string to itself doubles it. Passing the limit appends nothing.
void lvp::HostStringAppend(lv::BaseMutableString string, lv::BaseString appended) {
  StringRecord* record = MutableRecordOf(string);
  const StringRecord* source = BaseRecordOf<StringRecord>(appended);
  if (!record || !source) return;
  (void)record->AppendUnits(std::u16string(source->Units()));
}

// Left to right, each match within the range and after the previous one; replacements are not
// searched again. A range that is not inside the string, an empty find string, or a result
// that passes the string's limit replaces nothing and answers 0.
int32_t lvp::HostStringReplaceAll(lv::BaseMutableString string, lv::BaseString find,
                                  lv::BaseString replacement, int32_t start, int32_t length,
                                  uint32_t options) {
  StringRecord* record = MutableRecordOf(string);
  const StringRecord* findRecord = BaseRecordOf<StringRecord>(find);
  const StringRecord* replacementRecord = BaseRecordOf<StringRecord>(replacement);
  if (!record || !findRecord || !replacementRecord) return 0;
  const std::u16string& text = record->Units();
  std::u16string_view pattern = findRecord->Units();
  if (start < 0 || length < 0 || int64_t(start) + length > int64_t(text.size())) return 0;
  if (pattern.empty()) return 0;
  bool ignoreCase = (options & kIgnoreLetterCase) != 0;
  try {
    std::u16string replaced(text, 0, size_t(start));
    std::u16string replacementUnits = replacementRecord->Units();  // may be the string itself
    size_t end = size_t(start) + size_t(length);
    size_t at = size_t(start);
    int32_t count = 0;
    while (at < end) {
      if (end - at >= pattern.size() && MatchesAt(text, at, pattern, ignoreCase)) {
        replaced += replacementUnits;
        at += pattern.size();
        ++count;
      } else {
        replaced += text[at++];
      }
    }
    replaced.append(text, end);
    if (count == 0 || !record->ReplaceUnits(std::move(replaced))) return 0;
    return count;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void lvp::HostStringTrimWhitespace(lv::BaseMutableString string) {
  StringRecord* record = MutableRecordOf(string);
  if (!record) return;
  const std::u16string& text = record->Units();
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsUnicodeWhitespace(text[first])) ++first;
  while (last > first && IsUnicodeWhitespace(text[last - 1])) --last;
  if (first == 0 && last == text.size()) return;
  (void)record->ReplaceUnits(text.substr(first, last - first));
}
