#include "platform/moviefile/MovieFileKind.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "platform/moviefile/CompressedMovie.h"
#include "platform/moviefile/TopLevelScan.h"

namespace lvp::moviefile {
namespace {

namespace box = lv::box;

// The containers, from the movie box down, whose handler references are looked at: the
// media's and the media information's.
constexpr lv::FourCC kMediaPath[] = {box::kTrak, box::kMdia, box::kMinf};

bool NamesHostComponent(lv::ByteCursor hdlr) {
  uint32_t versionAndFlags = 0, componentType = 0;
  return hdlr.Read32(versionAndFlags) && hdlr.Read32(componentType) &&
         (componentType == lv::handler::kMediaComponent ||
          componentType == lv::handler::kDataComponent);
}

// Whether a handler reference among the children of `parent`, or in the containers of `path`
// below it, names a component type of the host.
bool HandlerNamesHost(lv::ByteCursor parent, std::span<const lv::FourCC> path) {
  lv::BoxIterator children(parent, lv::kCompactBoxes);
  lv::Box child;
  while (children.Next(child)) {
    if (child.type == box::kHdlr && NamesHostComponent(child.payload)) return true;
    if (!path.empty() && child.type == path.front() &&
        HandlerNamesHost(child.payload, path.subspan(1)))
      return true;
  }
  return false;
}

}  // namespace

bool IsHostMovieFile(lv::BoxSource& source, uint64_t fileSize) {
  MovieFileLayout layout;
  lv::OSErr scanned = ScanTopLevel(source, fileSize, layout);
  // A file of the host's brand is the host's to read, also when it turns out cut short.
  if (layout.majorBrand) return *layout.majorBrand == lv::brand::kQt;
  std::vector<uint8_t> payload;
  if (scanned || !layout.movie || ReadPayload(source, *layout.movie, payload) != 0) return false;
  lv::ByteCursor moov(payload);
  return IsCompressed(moov) || HandlerNamesHost(moov, kMediaPath);
}

}  // namespace lvp::moviefile
