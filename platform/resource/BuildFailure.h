// Why the last movie build of this thread found its resource malformed, kept until it is taken.
#pragma once

#include "base/ParseFailure.h"

namespace lvp::resource {

// Forgets the last build's failure: a build begins.
void ClearBuildFailure();
// Keeps the failure, unless one was kept since the build began: the first is the cause.
void RecordBuildFailure(const lv::ParseFailure& failure);

}  // namespace lvp::resource
