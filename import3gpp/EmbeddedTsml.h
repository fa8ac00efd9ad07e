// The telops of an operator-family file: its TSML document, turned into TeXML and imported by
// the library's own timed-text importer as a text track under the picture.
#pragma once

#include "import3gpp/Eat3GPPInstance.h"

namespace lv {

// Imports the document of instance.tsmlBox into the movie; the importer's error otherwise.
OSErr ImportEmbeddedTsml(const Eat3GPPInstance& instance, Movie movie);

// The installed timed-text importer, opened; -2003 when there is none.
OSErr OpenTimedTextImporter(ComponentInstance* instance);

}  // namespace lv
