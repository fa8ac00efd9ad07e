// The fragment import of movie fragments (the input: a 'moof' box and whatever follows it)
// against a fixed movie: the tracks and track extends of a fragmented test file's movie box,
// built afresh for each input as the 3GPP import builds them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "fragments/FragmentDriver.h"
#include "fuzz/FuzzSupport.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "host/ImportFlags.h"
#include "import3gpp/MovieResourceSource.h"
#include "translate/MovieRewriter.h"

namespace {

using namespace lv::fourcc_literals;

// Each input becomes a data reference that serves both the building of the fixed movie and the
// data handler given to MFH_Import. If the import returns a state, MFH_Idle runs until it fails,
// reports completion or has been called 64 times; the state is then disposed of and the movie
// used. Require checks the setup steps, while errors from the import and from idling are accepted
// outcomes.
constexpr char kFixedFile[] = "tests/data/fragmented/av_keyframes.mp4";
constexpr lv::FourCC kBrand = "isom"_4cc;
constexpr int kMostIdleCalls = 64;

// The fixed file's movie box as the host's movie resource.
const lvfuzz::Bytes& FixedResource() {
  // Translated once per process; later inputs reuse these bytes.
  static const lvfuzz::Bytes resource = [] {
    for (const lvfuzz::TopBox& box : lvfuzz::TopLevelBoxes(lvfuzz::SourceFile(kFixedFile))) {
      if (box.type != "moov"_4cc) continue;
      lv::Handle h = lvfuzz::HandleOf(box.bytes).release();
      // The translator gets the handle's address and can replace it, so ownership is released
      // before the call and whatever h then holds is taken up after it.
      lv::OSErr error = lv::TranslateMovieResource(&h, nullptr, kBrand);
      lv::UniqueHandle translated(h);
      lvfuzz::Require(error == 0, "the fixed movie box translates", error);
      const auto* bytes = reinterpret_cast<const uint8_t*>(*translated);
      return lvfuzz::Bytes(bytes, bytes + lv::HostHandleLength(translated.get()));
    }
    lvfuzz::Fail("the fixed file has a movie box", 0);
  }();
  return resource;
}

struct DataHandlerCloser {
  void operator()(lv::ComponentInstanceRecord* handler) const { lv::HostCloseComponent(handler); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lvfuzz::MemoryData file({data, size});
  // A fresh handle for each input keeps the cached bytes out of the import's reach.
  lv::UniqueHandle resource = lvfuzz::HandleOf(FixedResource());
  lv::MovieResourceSource source{resource.get(), uint32_t(FixedResource().size())};
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::Movie built = movie.get();
  lv::OSErr error =
      lv::HostBuildMovieFromResource(&built, lv::kBuildIntoMovie, nullptr,
                                     &lv::ReadMovieResourceBytes, &source, file.ref(), "hndl"_4cc);
  lvfuzz::Require(error == 0 && movie->TrackCount() > 0, "the fixed movie builds", error);

  lv::DataHandler opened = nullptr;
  error = lv::HostOpenDataHandler(file.ref(), "hndl"_4cc, nullptr, 0, nullptr, 1, &opened);
  std::unique_ptr<lv::ComponentInstanceRecord, DataHandlerCloser> handler(opened);
  lvfuzz::Require(error == 0 && lv::HostDataOpenForRead(opened) == 0, "the data open", error);

  lv::MFH_State* state = nullptr;
  lv::Boolean closeDataHandler = 1;
  int32_t flags = 0;
  error = lv::MFH_Import(resource.get(), kBrand, opened, movie.get(), lv::kImportGivesIdleTime,
                         &flags, &state, &closeDataHandler);
  // The flag starts at 1, so the handler is closed here even if the import leaves the flag alone.
  // When the import clears it, release() gives the handler up without closing it.
  if (!closeDataHandler) (void)handler.release();
  // A null state skips the loop.
  for (int i = 0; state && i < kMostIdleCalls; ++i) {
    int32_t idleFlags = 0;
    if (lv::MFH_Idle(state, 0, &idleFlags) != 0 || (idleFlags & lv::kImportComplete)) break;
  }
  lv::MFH_Dispose(state);
  lvfuzz::UseMovie(*movie);
  lvfuzz::ForgetNotices();
  return 0;
}
