// Readers of TeXML attribute values and style strings. They never fail loudly: text that does
// not fit leaves the documented default. Texts are bytes with a length unless said otherwise.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "timedtext/TextRecords.h"

namespace lv {

// The brace-delimited style language: {font-table: 1}{font-size: 24}{color: #...}. Defaults:
// all zero with colour 0, 0, 0, 255. A background colour group goes to *backgroundColor when
// given.
StyleRecord ParseStyleString(const char* text, int32_t length,
                             RGBAColor* backgroundColor = nullptr);

// "#RRRRGGGGBBBBAAAA" (right-aligned, up to 16 digits) or "r%, g%, b%, a%"; default opaque
// white.
RGBAColor ParseColor(const char* text, int32_t length);

// "#RGB"-style hexadecimal with n digits per component; zero-terminated text.
RGB16Color ParseHexRgb(const char* text);

// Names joined by blanks or "+": ScrollIn+ScrollOut+Horizontal. Default 0.
uint32_t ParseDisplayFlags(const char* text, int32_t length);

// A decimal fraction as 16.16 on zero-terminated text. False for a second decimal point; then
// *value is left as it was. *end (optional) receives the first byte not used.
bool ParseFixed(const char* text, Fixed* value, const char** end = nullptr);

// Up to count values joined by separator; answers how many were read into values.
int ParseFixedList(const char* text, int count, char separator, Fixed* values,
                   const char** end = nullptr);

// Three rows of three values "a, b, u, c, d, v, x, y, w" (u, v, w given as plain numbers and
// stored as 2.30); zero-terminated text. False leaves *matrix as it was.
bool ParseMatrix(const char* text, MatrixRecord* matrix);

// "translate(x,y)" and "matrix(...)" terms joined by blanks or "+", applied in order to the
// identity.
MatrixRecord ParseTransform(const char* text, int32_t length);

// The x, y, width and height attributes of element as a box (absent ones stay 0). Answers the
// attribute service's error; an absent attribute is not one.
OSErr ReadBoxAttributes(XmlRef element, BoxRecord* box);

}  // namespace lv
