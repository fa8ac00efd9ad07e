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

// Converts `length` bytes of TSML in `encoding` (0: Shift-JIS) into TeXML in UTF-8, timed in
// `timeScale`; a telop without an end lasts until `defaultEnd`. On success *teXml is a new
// handle holding the document without a terminating zero; on failure it is left unchanged.
// -50 without bytes, -2158 when the document is not well-formed, -108 when the base services
// cannot make a string, data object or tree, or an error of the text conversion.
OSErr TSML_ConvertToTeXML(const uint8_t* bytes, int32_t length, Handle* teXml,
                          const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                          TextEncoding encoding);

// The same conversion, answering the document as a new data object (the caller releases it).
OSErr TSML_ConvertDocument(const uint8_t* bytes, int32_t length, BaseData* teXml,
                           const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                           TextEncoding encoding);

// The TeXML text of a parsed TSML tree as a new immutable string, or none when the base
// services cannot make one.
BaseString TSML_BuildTeXML(const TsmlTrackBox* box, uint32_t timeScale, uint32_t defaultEnd,
                           BaseTree tree);

}  // namespace lv
