#include "platform/resource/MovieBuilder.h"

#include <optional>
#include <vector>

#include "host/HostErrors.h"
#include "platform/resource/AtomView.h"
#include "platform/resource/MovieBounds.h"
#include "platform/resource/ResourceHeaders.h"
#include "platform/resource/ResourceUserData.h"
#include "platform/resource/TrackBuilder.h"

namespace lvp::resource {
namespace {

using namespace lv::fourcc_literals;

struct MovieAtoms {
  std::optional<lv::ByteCursor> mvhd, udta;
  std::vector<lv::ByteCursor> tracks;
};

// A later movie header replaces an earlier one, as the translation lets it.
lv::OSErr FindMovieAtoms(lv::ByteCursor movie, MovieAtoms& atoms) {
  while (!movie.AtEnd()) {
    AtomView child;
    if (lv::OSErr error = NextChild(movie, child)) return error;
    if (child.type == "mvhd"_4cc) atoms.mvhd = child.body;
    if (child.type == "trak"_4cc) atoms.tracks.push_back(child.body);
    if (child.type == "udta"_4cc) {
      if (atoms.udta) return lv::kInvalidMovieResource;
      atoms.udta = child.body;
    }
  }
  return atoms.mvhd ? lv::kNoErr : lv::kInvalidMovieResource;
}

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
  lv::ByteCursor tref = pending.tref;
  while (!tref.AtEnd()) {
    AtomView kind;
    if (lv::OSErr error = NextChild(tref, kind)) return error;
    if (kind.body.Remaining() % 4 != 0) return lv::kInvalidMovieResource;
    while (!kind.body.AtEnd()) {
      uint32_t id = 0;
      if (lv::OSErr error = ReadFields(kind.body, id)) return error;
      auto to = build.byResourceID.find(id);
      if (to != build.byResourceID.end()) pending.from->AddReference(kind.type, *to->second);
    }
  }
  return lv::kNoErr;
}

}  // namespace

lv::OSErr BuildMovie(std::span<const uint8_t> movieAtom, lv::MovieRecord& movie,
                     const lvp::DataReference& given, bool& outside) {
  outside = false;
  MovieAtoms atoms;
  MovieHeader header;
  if (lv::OSErr error = FindMovieAtoms(lv::ByteCursor(movieAtom), atoms)) return error;
  if (lv::OSErr error = ParseMovieHeader(*atoms.mvhd, header)) return error;

  MovieUndo undo(movie);
  if (movie.TrackCount() == 0) {
    if (lv::OSErr error = movie.SetScale(header.timeScale)) return error;
    movie.SetMatrix(header.matrix);
  }
  TrackBuild build{movie, header.timeScale, given, {}, {}, false};
  for (const lv::ByteCursor& trak : atoms.tracks) {
    uint32_t id = 0;
    if (lv::OSErr error = ReadTrackID(trak, id)) return error;
    build.resourceIDs.insert(id);
  }
  std::vector<PendingReferences> references;
  for (const lv::ByteCursor& trak : atoms.tracks) {
    std::optional<PendingReferences> pending;
    if (lv::OSErr error = BuildTrack(trak, build, pending)) return error;
    if (pending) references.push_back(*pending);
  }
  for (const PendingReferences& pending : references) {
    if (lv::OSErr error = AddReferences(pending, build)) return error;
  }
  if (atoms.udta) {
    lv::UserDataRecord userData = movie.UserData();
    if (lv::OSErr error = AddUserData(*atoms.udta, userData)) return error;
    movie.UserData() = std::move(userData);
  }
  movie.SetBounds(MovieBoundsOf(movie));
  undo.Keep();
  outside = build.outside;
  return lv::kNoErr;
}

}  // namespace lvp::resource
