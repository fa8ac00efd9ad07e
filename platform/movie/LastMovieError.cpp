/*
 * Keeps the last movie error separately for each thread; reading it does not clear it.
 */
#include "platform/PlatformOps.h"
#include "platform/movie/OperationFrame.h"

namespace lvp {
namespace {

thread_local lv::OSErr tLastMovieError = lv::kNoErr;

}  // namespace

void SetLastMovieError(lv::OSErr error) {
  tLastMovieError = error;
}

}  // namespace lvp

lv::OSErr lvp::HostLastMovieError() {
  return tLastMovieError;
}
