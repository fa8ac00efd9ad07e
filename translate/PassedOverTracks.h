// The notices that name a track the translation passes over or cannot translate, so that no
// track disappears without a word.
#pragma once

#include "base/ByteCursor.h"
#include "translate/RewriteContexts.h"

namespace lv {

// The ID in the 'tkhd' among the children of a 'trak' atom (the cursor starts at its size
// field); 0 when there is none.
uint32_t TrackIdOf(ByteCursor trak);

// Errors of a sample description that has no host form: a sound format without a builder, a
// video entry of no known kind and without a decoder configuration.
bool IsUntranslatableDescription(OSErr error);

// Posts the notice of a track that passes over, or of one that cannot be translated.
void PostPassedOverTrack(const MovieRewriter& rewriter, const TrackContext& track);
void PostUntranslatableTrack(const MovieRewriter& rewriter, const TrackContext& track);

}  // namespace lv
