/*
 * Text goes into the growing TeXML strings by two routes: literals are appended unchanged, while
 * document values are copied, escaped in the copy and then appended. The source string is thus
 * never altered. Failures are recorded in the converter's outOfMemory flag, which the tree walk
 * checks before going on.
 */
#include "tsml/TsmlText.h"

#include "host/HostOperations.h"

namespace lv {
namespace {

struct Escape {
  const char* character;
  const char* reference;
};
// The ampersand first, so that the references written for the others stay as they are.
constexpr Escape kEscapes[] = {
    {"&", "&amp;"},
    {"<", "&lt;"},
    {">", "&gt;"},
    {"\"", "&quot;"},
};

}  // namespace

void TSML_AppendLiteral(BaseMutableString string, const char* text) {
  // The text is an argument, not the format, so a percent sign in it is copied as is.
  AppendFormat(string, "%s", text);
}

UniqueObject TSML_MutableCopy(TsmlConverter* converter, BaseString string) {
  UniqueObject copy(string ? HostStringCreateMutableCopy(converter->allocator, 0, string)
                           : nullptr);
  if (!copy) converter->outOfMemory = true;
  return copy;
}

int32_t TSML_EscapeForXml(TsmlConverter* converter, BaseMutableString string) {
  int32_t replaced = 0;
  for (const Escape& escape : kEscapes) {
    BaseString character = HostConstantString(escape.character);
    BaseString reference = HostConstantString(escape.reference);
    if (!character || !reference) {
      converter->outOfMemory = true;
      return replaced;
    }
    // The length is read again for each pass because replacements lengthen the string: a<b&c
    // becomes a<b&amp;c, then a&lt;b&amp;c, and the answer is 2.
    replaced += HostStringReplaceAll(string, character, reference, 0, HostStringLength(string), 0);
  }
  return replaced;
}

void TSML_AppendEscaped(TsmlConverter* converter, BaseMutableString target, BaseString value) {
  UniqueObject copy = TSML_MutableCopy(converter, value);
  if (!copy) return;
  TSML_EscapeForXml(converter, copy.get());
  HostStringAppend(target, copy.get());
}

}  // namespace lv
