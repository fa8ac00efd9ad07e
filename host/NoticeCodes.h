// The notice codes as constants, from host/NoticeCodes.def, and the parts of the library that
// post them.
#pragma once

#include <cstdint>

namespace lv {

// Who posts a notice, and how.
enum NoticePoster : uint8_t {
  kPosterMovieImport,         // the 3GPP import: warnings, only with the result -2048
  kPosterVideoConfiguration,  // the movie box translation's MPEG-4 video reader: warnings
  kPosterUserDataText,        // the movie box translation's user data text: warnings
  kPosterTeXmlImport,         // the timed-text import: import messages of information
  kPosterTrackTranslation,    // the movie box translation, about whole tracks: warnings
  kPosterMalformedBox,        // the 3GPP import and the host's movie-file reader, about the box
                              // that stopped it: warnings, only with the result -2002
  kPosterBoxDiagnostic,       // the movie box translation, about one box: information
  kPosterMovieFile,           // the host's movie-file reader: warnings
};

#define LV_NOTICE(constant, code, poster, name, sentence) constexpr int32_t constant = code;
#include "host/NoticeCodes.def"

}  // namespace lv
