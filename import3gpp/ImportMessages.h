// What an import leaves in the host's record of notices and import messages.
#pragma once

#include <cstdint>

#include "base/ParseFailure.h"
#include "host/HostTypes.h"

namespace lv {

// The two notices of a file in which no movie was found (-1, then -2 when the first was
// posted).
void PostNoMovieNotices(Movie movie, ComponentInstance importer);

// The warning that names the box of the movie box that stopped the import, its offset in the
// file and the reason.
void PostMalformedBox(ComponentInstance importer, const ParseFailure& failure, uint64_t fileOffset);

// After a successful import, messages of information and warnings that are not joined by an
// error need no one's attention: they are cleared.
void SettleImportMessages(OSErr result);

}  // namespace lv
