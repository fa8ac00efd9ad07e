// The temporary files that movie writers of this process have open and not yet committed, so
// that a program ended by a signal can remove them from its handler: an interrupted write then
// leaves nothing behind, as a failed one does.
#pragma once

#include "platform/PlatformApi.h"

namespace lvp {

// Registers a temporary file's path (copied); answers the slot to release, or -1 when every
// slot is taken (the file is then still removed by its owner, only not from a handler).
int RegisterUnfinishedOutput(const char* path) noexcept;
void ReleaseUnfinishedOutput(int slot) noexcept;

// Removes every registered file. Async-signal-safe: meant for a handler of SIGINT or SIGTERM.
LVP_API void RemoveUnfinishedOutputs() noexcept;
// For a program: on SIGINT, SIGTERM and SIGHUP, removes the unfinished files, then ends as the
// signal would have ended it.
LVP_API void RemoveUnfinishedOutputsOnSignals() noexcept;

}  // namespace lvp
