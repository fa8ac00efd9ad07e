#include "platform/resource/MovieBuilder.h"

#include <optional>
#include <vector>

#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "host/HostErrors.h"
#include "platform/resource/MovieBounds.h"
#include "platform/resource/ResourceHeaders.h"
#include "platform/resource/ResourceUserData.h"
#include "platform/resource/TrackBuilder.h"

namespace lvp::resource {
namespace {

namespace box = lv::box;

struct MovieBoxes {
  std::optional<ResourceBox> mvhd, udta;
  std::vector<ResourceBox> tracks;
};
// A later movie header replaces an earlier one, as the translation lets it.
constexpr ChildRow<MovieBoxes> kMovieRows[] = {
    {box::kMvhd, &MovieBoxes::mvhd, true},
    {.type = box::kTrak, .list = &MovieBoxes::tracks},
    {box::kUdta, &MovieBoxes::udta},
};

// Puts the movie back as it was unless the build is kept: the tracks added go, and what the
// build set is restored.
class MovieUndo {
 public:
  explicit MovieUndo(lv::MovieRecord& movie)
      : movie_(movie),
        tracks_(movie.TrackCount()),
        scale_(movie.Scale()),
        matrix_(movie.Matrix()),
        bounds_(movie.Bounds()) {}
  ~MovieUndo() {
    if (kept_) return;
    while (movie_.TrackCount() > tracks_) movie_.DisposeTrack(*movie_.Tracks().back());
    (void)movie_.SetScale(scale_);  // the scale it had, which was valid
    movie_.SetMatrix(matrix_);
    movie_.SetBounds(bounds_);
  }
  MovieUndo(const MovieUndo&) = delete;
  MovieUndo& operator=(const MovieUndo&) = delete;
  void Keep() { kept_ = true; }

 private:
  lv::MovieRecord& movie_;
  size_t tracks_;
  lv::TimeScale scale_;
  lv::MatrixRecord matrix_;
  lv::Rect bounds_;
  bool kept_ = false;
};

// Each child of 'tref' is a reference type listing track IDs; a reference to a track that was
// not built (one passed over, or none of that ID) cannot be kept and is left out.
lv::OSErr AddReferences(const PendingReferences& pending, const TrackBuild& build) {
  Children kinds(pending.tref);
  ResourceBox kind;
  while (kinds.Next(kind)) {
    size_t bytes = kind.payload.Size();
    if (bytes % 4 != 0)
      return Refuse(kind, lv::ParseReason::kTooShort, bytes + 4 - bytes % 4, bytes);
    lv::ByteCursor ids = kind.payload;
    for (uint32_t id = 0; ids.Read32(id);) {
      auto to = build.byResourceID.find(id);
      if (to != build.byResourceID.end()) pending.from->AddReference(kind.type, *to->second);
    }
  }
  return kinds.Error();
}

}  // namespace

lv::OSErr BuildMovie(std::span<const uint8_t> movieBox, uint64_t offset, lv::MovieRecord& movie,
                     const lvp::DataReference& given, bool& outside) {
  outside = false;
  ResourceBox moov{box::kMoov, lv::ByteCursor(movieBox), offset, {}};
  moov.path.Push(box::kMoov);
  MovieBoxes boxes;
  lv::MovieHeaderBox header;
  if (lv::OSErr error = FindChildren<MovieBoxes>(moov, kMovieRows, boxes)) return error;
  if (!boxes.mvhd) return RefuseMissing(moov, box::kMvhd);
  if (lv::OSErr error = ReadMovieHeader(*boxes.mvhd, header)) return error;
  // The time scale was checked to fit.
  lv::TimeScale scale = lv::TimeScale(header.timeScale);

  MovieUndo undo(movie);
  if (movie.TrackCount() == 0) {
    if (lv::OSErr error = movie.SetScale(scale)) return error;
    movie.SetMatrix(MatrixOf(header.matrix));
  }
  TrackBuild build{movie, scale, given, {}, {}, false};
  for (const ResourceBox& trak : boxes.tracks) {
    uint32_t id = 0;
    if (lv::OSErr error = ReadTrackID(trak, id)) return error;
    build.resourceIDs.insert(id);
  }
  std::vector<PendingReferences> references;
  for (const ResourceBox& trak : boxes.tracks) {
    std::optional<PendingReferences> pending;
    if (lv::OSErr error = BuildTrack(trak, build, pending)) return error;
    if (pending) references.push_back(*pending);
  }
  for (const PendingReferences& pending : references) {
    if (lv::OSErr error = AddReferences(pending, build)) return error;
  }
  if (boxes.udta) {
    lv::UserDataRecord userData = movie.UserData();
    if (lv::OSErr error = AddUserData(*boxes.udta, userData)) return error;
    movie.UserData() = std::move(userData);
  }
  movie.SetBounds(MovieBoundsOf(movie));
  undo.Keep();
  outside = build.outside;
  return lv::kNoErr;
}

}  // namespace lvp::resource
