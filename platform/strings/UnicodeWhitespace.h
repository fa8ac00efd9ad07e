// The characters of the Unicode White_Space property, as the strings' trimming and number
// reading skip them.
#pragma once

namespace lvp {

bool IsUnicodeWhitespace(char16_t unit);

}  // namespace lvp
