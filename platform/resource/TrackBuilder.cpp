/*
 * Turns one 'trak' atom into a track of a movie in two phases. ReadTrack first walks the nested
 * atoms, from track to media to sample table, and gathers the checked values in a TrackPlan
 * without calling the movie, so an error there leaves it untouched. BuildTrack then refuses a
 * repeated resource ID, creates the track and lets FillTrack copy the plan into it, while a
 * TrackUndo stands ready to dispose of the track on an error or exception. ReadTrackID runs the
 * same header check alone, so that a caller can fill resourceIDs before the first build; NewTrack
 * relies on that set when it renames a track.
 */
#include "platform/resource/TrackBuilder.h"

#include <vector>

#include "host/HostErrors.h"
#include "platform/faults/FaultPoints.h"
#include "platform/resource/AtomView.h"
#include "platform/resource/DataReferences.h"
#include "platform/resource/EditAtoms.h"
#include "platform/resource/ResourceHeaders.h"
#include "platform/resource/ResourceUserData.h"
#include "platform/resource/SampleDescriptions.h"
#include "platform/resource/SampleRuns.h"
#include "platform/resource/SampleTableAtoms.h"

namespace lvp::resource {
namespace {

using namespace lv::fourcc_literals;
using Cursor = std::optional<lv::ByteCursor>;

struct TrackAtoms {
  Cursor tkhd, edts, tref, mdia, udta, load;
};
// Each row pairs an atom type with the member that receives its payload. A child that is absent
// leaves its member empty, so the code that needs it has to test for it.
constexpr ChildRow<TrackAtoms> kTrackRows[] = {
    {"tkhd"_4cc, &TrackAtoms::tkhd}, {"edts"_4cc, &TrackAtoms::edts},
    {"tref"_4cc, &TrackAtoms::tref}, {"mdia"_4cc, &TrackAtoms::mdia},
    {"udta"_4cc, &TrackAtoms::udta}, {"load"_4cc, &TrackAtoms::load},
};

struct EditAtomsFound {
  Cursor elst;
};
constexpr ChildRow<EditAtomsFound> kEditRows[] = {{"elst"_4cc, &EditAtomsFound::elst}};

// The media's own user data has no place in the host's media; it is passed over.
struct MediaAtoms {
  Cursor mdhd, hdlr, minf;
};
constexpr ChildRow<MediaAtoms> kMediaRows[] = {
    {"mdhd"_4cc, &MediaAtoms::mdhd},
    {"hdlr"_4cc, &MediaAtoms::hdlr},
    {"minf"_4cc, &MediaAtoms::minf},
};

// The media information's own handler reference names the data handler, which the host
// chooses by the data reference instead.
struct MediaInfoAtoms {
  Cursor dinf, stbl;
};
constexpr ChildRow<MediaInfoAtoms> kMediaInfoRows[] = {
    {"dinf"_4cc, &MediaInfoAtoms::dinf},
    {"stbl"_4cc, &MediaInfoAtoms::stbl},
};

struct DataInfoAtoms {
  Cursor dref;
};
constexpr ChildRow<DataInfoAtoms> kDataInfoRows[] = {{"dref"_4cc, &DataInfoAtoms::dref}};

// Both size tables and both chunk offset tables have rows of their own, so that ParseSampleTables
// can see when a media gives the two together and refuse it.
constexpr ChildRow<SampleTableAtoms> kSampleTableRows[] = {
    {"stsd"_4cc, &SampleTableAtoms::stsd}, {"stts"_4cc, &SampleTableAtoms::stts},
    {"ctts"_4cc, &SampleTableAtoms::ctts}, {"stss"_4cc, &SampleTableAtoms::stss},
    {"stsz"_4cc, &SampleTableAtoms::stsz}, {"stz2"_4cc, &SampleTableAtoms::stz2},
    {"stsc"_4cc, &SampleTableAtoms::stsc}, {"stco"_4cc, &SampleTableAtoms::stco},
    {"co64"_4cc, &SampleTableAtoms::co64}, {"sdtp"_4cc, &SampleTableAtoms::sdtp},
};

// The children of an optional container; none when it is absent.
template <class Found, size_t N>
lv::OSErr FindIn(const Cursor& container, const ChildRow<Found> (&rows)[N], Found& found) {
  // An absent container counts as success, so absence carries down: without 'minf' the searches
  // for 'dinf' and 'stbl' also succeed and find nothing.
  return container ? FindChildren<Found>(*container, rows, found) : lv::kNoErr;
}

// Everything a track needs, read and checked before the movie is touched.
struct TrackPlan {
  TrackHeader header;
  MediaHeader mediaHeader;
  lv::FourCC handlerType = 0;
  ResolvedReferences references;
  std::vector<DescriptionBytes> descriptions;
  SampleTables samples;
  std::optional<EntryTable> edits;
  std::optional<lvp::LoadSettings> load;
  Cursor udta, tref;
};

// Leaves the settings empty when there is no 'load' atom, which FillTrack takes as nothing to set.
// After a failed read they are present but incomplete, so the caller must give up the plan on an
// error.
lv::OSErr ReadLoadSettings(const Cursor& load, std::optional<lvp::LoadSettings>& settings) {
  if (!load) return lv::kNoErr;
  lv::ByteCursor body = *load;
  settings.emplace();
  return ReadFields(body, settings->startTime, settings->duration, settings->flags,
                    settings->hints);
}

lv::OSErr ReadMedia(const Cursor& mdia, const lvp::DataReference& given, TrackPlan& plan) {
  MediaAtoms media;
  MediaInfoAtoms info;
  DataInfoAtoms data;
  SampleTableAtoms tables;
  HandlerReference handler;
  if (!mdia) return lv::kInvalidMovieResource;
  if (lv::OSErr error = FindIn(mdia, kMediaRows, media)) return error;
  // Only these two children are required here; what a missing 'minf', 'dinf' or 'stbl' means is
  // left to the functions that receive the empty cursors below.
  if (!media.mdhd || !media.hdlr) return lv::kInvalidMovieResource;
  if (lv::OSErr error = ParseMediaHeader(*media.mdhd, plan.mediaHeader)) return error;
  if (lv::OSErr error = ParseHandlerReference(*media.hdlr, handler)) return error;
  // A handler type of 0 counts as no handler, since the media is later created by this type.
  if (handler.handlerType == 0) return lv::kInvalidMovieResource;
  plan.handlerType = handler.handlerType;
  if (lv::OSErr error = FindIn(media.minf, kMediaInfoRows, info)) return error;
  if (lv::OSErr error = FindIn(info.dinf, kDataInfoRows, data)) return error;
  if (lv::OSErr error = FindIn(info.stbl, kSampleTableRows, tables)) return error;
  if (lv::OSErr error = ResolveDataReferences(data.dref, given, plan.references)) return error;
  if (lv::OSErr error = ReadSampleDescriptions(tables.stsd, plan.handlerType, plan.descriptions))
    return error;
  // This comes last because the sample-to-chunk entries name descriptions by number: the tables
  // can be checked only once the descriptions have been read and counted.
  return ParseSampleTables(tables, plan.descriptions.size(), plan.samples);
}

// Shared by ReadTrackID and ReadTrack, so the ID collected before the build and the ID used during
// it pass the same checks.
lv::OSErr ReadTrackAtoms(lv::ByteCursor trak, TrackAtoms& atoms, TrackHeader& header) {
  if (lv::OSErr error = FindChildren<TrackAtoms>(trak, kTrackRows, atoms)) return error;
  if (!atoms.tkhd) return lv::kInvalidMovieResource;
  if (lv::OSErr error = ParseTrackHeader(*atoms.tkhd, header)) return error;
  return header.id != 0 ? lv::kNoErr : lv::kInvalidMovieResource;
}

lv::OSErr ReadTrack(lv::ByteCursor trak, const lvp::DataReference& given, TrackPlan& plan) {
  TrackAtoms atoms;
  EditAtomsFound edits;
  if (lv::OSErr error = ReadTrackAtoms(trak, atoms, plan.header)) return error;
  if (lv::OSErr error = ReadMedia(atoms.mdia, given, plan)) return error;
  if (lv::OSErr error = FindIn(atoms.edts, kEditRows, edits)) return error;
  if (lv::OSErr error = ReadEditList(edits.elst, plan.edits)) return error;
  if (lv::OSErr error = ReadLoadSettings(atoms.load, plan.load)) return error;
  plan.udta = atoms.udta;
  plan.tref = atoms.tref;
  return lv::kNoErr;
}

// Takes a track out of the movie again unless the build of it is kept.
class TrackUndo {
 public:
  TrackUndo(lv::MovieRecord& movie, lv::TrackRecord& track) : movie_(movie), track_(&track) {}
  ~TrackUndo() {
    // The pointer is null only after Keep; until then every way out of the scope, an exception
    // included, disposes of the track.
    if (track_) movie_.DisposeTrack(*track_);
  }
  // A copy would dispose of the same track a second time.
  TrackUndo(const TrackUndo&) = delete;
  TrackUndo& operator=(const TrackUndo&) = delete;
  void Keep() { track_ = nullptr; }

 private:
  lv::MovieRecord& movie_;
  lv::TrackRecord* track_;
};

// The resource's ID is kept if it is free in the movie. With resourceIDs complete, a track found
// under it was there before the build, because BuildTrack has already refused repeats and a
// renamed track avoids all the resource's IDs.
lv::TrackRecord* NewTrack(const TrackHeader& header, const TrackBuild& build) {
  uint32_t id = header.id;
  if (build.movie.TrackByID(id)) {
    // The search starts from 1 and passes over IDs of later tracks too. If the movie holds 1 and 2
    // and the resource has 2 and 3, track 2 becomes 4: 1 and 2 are taken in the movie and 3 is
    // still to come.
    id = 1;
    while (build.movie.TrackByID(id) || build.resourceIDs.contains(id)) ++id;
  }
  return build.movie.NewTrackWithID(id, header.width, header.height, header.volume);
}

// Copies a checked plan into a new track and stops at the first error, leaving the track partly
// filled; the caller's TrackUndo removes it.
lv::OSErr FillTrack(const TrackPlan& plan, TrackBuild& build, lv::TrackRecord& track) {
  track.SetEnabled(plan.header.enabled);
  track.SetLayer(plan.header.layer);
  track.SetMatrix(plan.header.matrix);
  if (plan.load) track.SetLoad(*plan.load);
  lv::MediaRecord* media = nullptr;
  if (lv::OSErr error = track.CreateMedia(plan.handlerType, plan.mediaHeader.timeScale, media))
    return error;
  media->SetLanguage(plan.mediaHeader.language);
  for (const lvp::DataReference& reference : plan.references.references)
    media->AddDataReference(reference);
  // Chunks name their description by its number from 1, so the descriptions are added in the order
  // they were read and before the samples.
  for (const DescriptionBytes& description : plan.descriptions) media->AddDescription(description);
  if (lv::OSErr error = AddSamples(plan.samples, *media)) return error;
  if (lv::OSErr error = AppendEdits(plan.edits, build.resourceScale, track)) return error;
  return plan.udta ? AddUserData(*plan.udta, track.UserData()) : lv::kNoErr;
}

}  // namespace

lv::OSErr ReadTrackID(lv::ByteCursor trak, uint32_t& id) {
  TrackAtoms atoms;
  TrackHeader header;
  if (lv::OSErr error = ReadTrackAtoms(trak, atoms, header)) return error;
  id = header.id;
  return lv::kNoErr;
}

lv::OSErr BuildTrack(lv::ByteCursor trak, TrackBuild& build,
                     std::optional<PendingReferences>& references) {
  // Cleared first, so that a failure or a track without 'tref' does not leave the references of an
  // earlier track with the caller.
  references.reset();
  TrackPlan plan;
  if (lv::OSErr error = ReadTrack(trak, build.given, plan)) return error;
  // Checked before the track is created, so a repeated ID needs no undoing.
  if (build.byResourceID.contains(plan.header.id)) return lv::kInvalidMovieResource;

  lv::TrackRecord* track = NewTrack(plan.header, build);
  if (!track) return lv::kInvalidMovieResource;
  // Must stand before anything that can fail or throw once the track exists.
  TrackUndo undo(build.movie, *track);
  ThrowIfAllocationFails();  // filling allocates the track's tables
  if (lv::OSErr error = FillTrack(plan, build, *track)) return error;
  // Entered under the resource's ID even if the track was renamed, because the resource's
  // references use that ID. The undo is still armed here: should the map fail to allocate, the
  // track is disposed of and no entry points at it.
  build.byResourceID[plan.header.id] = track;
  undo.Keep();
  // Updated only after success, so a failed track does not change the flag; once true it stays
  // true for the tracks that follow.
  build.outside = build.outside || plan.references.outside;
  if (plan.tref) references = PendingReferences{track, *plan.tref};
  return lv::kNoErr;
}

}  // namespace lvp::resource
