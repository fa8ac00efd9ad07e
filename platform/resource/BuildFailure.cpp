/*
 * Holds one failure per thread in a slot that a build clears, its first refusal fills and the
 * host's take empties.
 */
#include "platform/resource/BuildFailure.h"

#include <optional>

#include "platform/PlatformOps.h"

namespace lvp::resource {
namespace {

thread_local std::optional<lv::ParseFailure> tBuildFailure;

}  // namespace

void ClearBuildFailure() {
  tBuildFailure.reset();
}

void RecordBuildFailure(const lv::ParseFailure& failure) {
  if (!tBuildFailure) tBuildFailure = failure;
}

}  // namespace lvp::resource

bool lvp::HostTakeMovieBuildFailure(lv::ParseFailure* failure) {
  using lvp::resource::tBuildFailure;
  std::optional<lv::ParseFailure> taken;
  // The slot is emptied even when failure is null, so a second take returns false.
  taken.swap(tBuildFailure);
  if (!taken || !failure) return false;
  *failure = *taken;
  return true;
}
