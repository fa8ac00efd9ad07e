// The host's movie builder on a movie resource in the host's own form, read through the
// importer's reader, with the resource's own bytes as the media data; then the movie is used
// as an application uses it.
#include <cstddef>
#include <cstdint>

#include "base/ParseFailure.h"
#include "fuzz/FuzzSupport.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/ImportFlags.h"
#include "import3gpp/MovieResourceSource.h"

namespace {

using namespace lv::fourcc_literals;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lvfuzz::MemoryData input({data, size});
  lv::MovieResourceSource source{input.data(), uint32_t(size)};
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::Movie built = movie.get();
  lv::Boolean note = 0;
  lv::OSErr error =
      lv::HostBuildMovieFromResource(&built, lv::kBuildIntoMovie, &note,
                                     &lv::ReadMovieResourceBytes, &source, input.ref(), "hndl"_4cc);
  lvfuzz::Require(built == movie.get(), "the movie built into stays the caller's");
  if (error != 0)
    lvfuzz::Require(movie->TrackCount() == 0, "a failed build leaves the movie as it was");
  lv::ParseFailure failure;
  bool kept = lv::HostTakeMovieBuildFailure(&failure);
  lvfuzz::Require(kept == (error == lv::kInvalidMovieResource),
                  "a failure is kept exactly when the build finds the resource malformed");
  lvfuzz::Require(!kept || failure.reason != lv::ParseReason::kNone, "a kept failure has a reason");
  lvfuzz::Require(!lv::HostTakeMovieBuildFailure(&failure), "a failure is taken once");
  lvfuzz::UseMovie(*movie);
  return 0;
}
