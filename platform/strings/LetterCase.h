// Letter case of 16-bit units, for comparisons that ignore it.
#pragma once

namespace lvp {

// The unit's simple case fold, by the C library's Unicode tables; units of surrogate pairs
// and characters without a single-unit fold stay as they are. Where those tables are
// missing, only ASCII letters fold.
char16_t FoldCase(char16_t unit);

}  // namespace lvp
