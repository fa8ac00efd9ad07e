// The translation of a file's movie box into the host's movie resource. What comes out must be
// one movie atom that fills the resource.
#include <cstddef>
#include <cstdint>

#include "base/ByteCursor.h"
#include "fuzz/FuzzSupport.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "translate/MovieRewriter.h"

namespace {

using namespace lv::fourcc_literals;

// A brand whose text tracks are kept, so that every kind of track is translated.
constexpr lv::FourCC kBrand = "3gp6"_4cc;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lv::Handle h = lvfuzz::HandleOf({data, size}).release();
  lv::TranslationReport report;
  lv::OSErr error =
      lv::TranslateMovieResource(&h, lvfuzz::WarningTarget(), kBrand, false, &report);
  lv::UniqueHandle resource(h);
  if (error == lv::kInvalidMovieResource) {
    lvfuzz::Require(bool(report.failure) && report.failure.offset <= size,
                    "a malformed movie box comes with its reason and a box inside it",
                    long(report.failure.offset));
  }
  if (error == 0) {
    auto length = uint32_t(lv::HostHandleLength(resource.get()));
    lv::ByteCursor out(*resource, length);
    uint32_t atomSize = 0;
    uint32_t type = 0;
    lvfuzz::Require(
        out.Read32(atomSize) && out.Read32(type) && type == "moov"_4cc && atomSize == length,
        "the resource is one movie atom", long(length));
    // The movie atom of the resource starts from the source's.
    lvfuzz::Require(report.SourceOffsetOf(0) < size, "the movie atom has an origin",
                    long(report.SourceOffsetOf(0)));
  }
  lvfuzz::ForgetNotices();
  return 0;
}
