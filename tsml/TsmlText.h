// Writing text into the TeXML being built. Everything taken from the TSML document passes
// through the escaping, so that no content of it can add elements or attributes.
#pragma once

#include <cstdint>

#include "tsml/TsmlRecords.h"

namespace lv {

// Appends a literal of the converter's own templates as it stands.
void TSML_AppendLiteral(BaseMutableString string, const char* text);

// A mutable copy of a string; none, with the conversion marked out of memory, when the base
// services cannot make it.
UniqueObject TSML_MutableCopy(TsmlConverter* converter, BaseString string);

// Writes & < > and " of the string as character references; answers how many it replaced.
int32_t TSML_EscapeForXml(TsmlConverter* converter, BaseMutableString string);

// Appends the value, escaped, to target.
void TSML_AppendEscaped(TsmlConverter* converter, BaseMutableString target, BaseString value);

}  // namespace lv
