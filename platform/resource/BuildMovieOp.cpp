// The host operation that builds a movie from a movie resource in the host's form.
#include <vector>

#include "host/HostErrors.h"
#include "host/ImportFlags.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/HandleBytes.h"
#include "platform/movie/Movie.h"
#include "platform/movie/OperationFrame.h"
#include "platform/resource/BuildFailure.h"
#include "platform/resource/MovieBuilder.h"
#include "platform/resource/ResourceReading.h"

namespace lvp {
namespace {

// Without kBuildIntoMovie, a new movie is made and left in *movie, the one named before staying
// the caller's.
constexpr int32_t kKnownBuildFlags = lv::kBuildMovieActive | lv::kBuildIntoMovie;

}  // namespace
}  // namespace lvp

// *note becomes 1 when some media of the movie refers to data other than dataRef.
lv::OSErr lvp::HostBuildMovieFromResource(lv::Movie* movie, int32_t flags, lv::Boolean* note,
                                          lv::MovieResourceReader reader, void* source,
                                          lv::Handle dataRef, lv::FourCC dataRefType) {
  return RunMovieOp([&]() -> lv::OSErr {
    if (note) *note = 0;
    resource::ClearBuildFailure();
    bool into = (flags & lv::kBuildIntoMovie) != 0;
    if (!movie || (into && !*movie) || !reader || !dataRef || (flags & ~kKnownBuildFlags))
      return lv::kParamErr;
    ThrowIfAllocationFails();
    std::vector<uint8_t> movieBox;
    uint64_t movieOffset = 0;
    if (lv::OSErr error = resource::ReadMovieBox(reader, source, movieBox, movieOffset))
      return error;

    auto bytes = HandleBytes(dataRef);
    DataReference given{dataRefType, {bytes.begin(), bytes.end()}};
    MovieOwner made;
    if (!into) {
      made = MakeMovie();
      if (!made) return lv::kMemFullErr;
    }
    lv::MovieRecord& target = into ? **movie : *made;
    bool outside = false;
    if (lv::OSErr error = resource::BuildMovie(movieBox, movieOffset, target, given, outside))
      return error;
    target.SetActive((flags & lv::kBuildMovieActive) != 0);
    if (!into) *movie = made.release();
    if (note) *note = outside ? 1 : 0;
    return lv::kNoErr;
  });
}
