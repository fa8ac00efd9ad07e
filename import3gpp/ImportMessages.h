// What an import leaves in the host's record of notices and import messages.
#pragma once

#include "host/HostTypes.h"

namespace lv {

// The two notices of a file in which no movie was found (-1, then -2 when the first was
// posted).
void PostNoMovieNotices(Movie movie, ComponentInstance importer);

// After a successful import, messages of information and warnings that are not joined by an
// error need no one's attention: they are cleared.
void SettleImportMessages(OSErr result);

}  // namespace lv
