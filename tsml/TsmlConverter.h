// Conversion of a TSML document (timed "telop" captions, usually Shift-JIS with carrier
// emoji) into a TeXML document that the timed-text importer reads.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

// The text track's box as the caller places it.
struct TsmlTrackBox {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Content nested deeper than this many element levels is passed over, so that a hostile
// document cannot exhaust the stack of the converter's recursive walk.
inline constexpr int32_t kTsmlMaxNesting = 256;

// Converts `length` bytes of TSML in `encoding` (0: Shift-JIS) into TeXML in UTF-8, timed in
// `timeScale`; a telop without an end lasts until `defaultEnd`. On success *teXml is a new
// handle holding the document without a terminating zero; on failure it is left unchanged.
// -50 without bytes or with a time scale of 0, -2158 when the document is not well-formed,
// -108 when a string, data object, tree or handle cannot be made, or an error of the text
// conversion.
OSErr TSML_ConvertToTeXML(const uint8_t* bytes, int32_t length, Handle* teXml,
                          const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                          TextEncoding encoding);

// The same conversion, answering the document as a new data object (the caller releases it).
OSErr TSML_ConvertDocument(const uint8_t* bytes, int32_t length, BaseData* teXml,
                           const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                           TextEncoding encoding);

// The TeXML text of a parsed TSML tree as a new immutable string, or none when the base
// services cannot make one of the strings the text is built from.
BaseString TSML_BuildTeXML(const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                           BaseTree tree);

}  // namespace lv
