// The handlers of the movie atom down to the sample table, which other parts of the rewriter
// reach too.
#pragma once

#include "translate/MovieRewriter.h"

namespace lv {

// The 'moov' atom: its header, tracks, user data and metadata.
OSErr HandleMovie(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context);

// Copies the atom unchanged.
OSErr CopyWholeAtom(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context);

}  // namespace lv
