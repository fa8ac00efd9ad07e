#include "platform/strings/LetterCase.h"

#include <locale.h>
#include <wctype.h>

namespace lvp {
namespace {

// A Unicode locale of its own, so that the process's locale setting does not change results.
class UnicodeCaseLocale {
 public:
  UnicodeCaseLocale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0))) {}
  ~UnicodeCaseLocale() {
    if (locale_) freelocale(locale_);
  }
  UnicodeCaseLocale(const UnicodeCaseLocale&) = delete;
  UnicodeCaseLocale& operator=(const UnicodeCaseLocale&) = delete;

  locale_t Get() const { return locale_; }

 private:
  locale_t locale_;
};

}  // namespace

char16_t FoldCase(char16_t unit) {
  static const UnicodeCaseLocale locale;
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  if (!locale.Get()) return unit >= u'A' && unit <= u'Z' ? char16_t(unit - u'A' + u'a') : unit;
  // Upper first, then lower, so that the forms of a letter that share a capital (the final
  // sigma) meet.
  wint_t folded = towlower_l(towupper_l(wint_t(unit), locale.Get()), locale.Get());
  return folded <= 0xFFFF ? char16_t(folded) : unit;
}

}  // namespace lvp
