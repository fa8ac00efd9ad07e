/*
 * Turns one 'trak' box into a track of the movie, in two stages. ReadTrack first gathers headers,
 * references, descriptions, sample tables and edits into a TrackPlan, so that most bad input is
 * refused while the movie is still untouched. BuildTrack then creates the track and has FillTrack
 * carry the plan over, with a TrackUndo that disposes of the track if any later step fails or
 * throws. The TrackBuild passed in carries state from one track to the next: the tracks made so
 * far by their ID in the resource, and whether any used outside references.
 */
#include "platform/resource/TrackBuilder.h"

#include <vector>

#include "base/BoxFields.h"
#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "host/HostErrors.h"
#include "platform/faults/FaultPoints.h"
#include "platform/resource/DataReferences.h"
#include "platform/resource/EditLists.h"
#include "platform/resource/ResourceHeaders.h"
#include "platform/resource/ResourceUserData.h"
#include "platform/resource/SampleDescriptions.h"
#include "platform/resource/SampleRuns.h"
#include "platform/resource/SampleTableBoxes.h"

namespace lvp::resource {
namespace {

namespace box = lv::box;
using Slot = std::optional<ResourceBox>;

// A slot stays empty when the box is absent. Of these only 'tkhd' and 'mdia' are required; their
// absence is refused by ReadTrackBoxes and ReadMedia.
struct TrackBoxes {
  Slot tkhd, edts, tref, mdia, udta, load;
};
// Each row pairs a box type with the member that receives it, so reading another child takes a
// slot and a row.
constexpr ChildRow<TrackBoxes> kTrackRows[] = {
    {box::kTkhd, &TrackBoxes::tkhd}, {box::kEdts, &TrackBoxes::edts},
    {box::kTref, &TrackBoxes::tref}, {box::kMdia, &TrackBoxes::mdia},
    {box::kUdta, &TrackBoxes::udta}, {box::kLoad, &TrackBoxes::load},
};

struct EditBoxes {
  Slot elst;
};
constexpr ChildRow<EditBoxes> kEditRows[] = {{box::kElst, &EditBoxes::elst}};

// The media's own user data has no place in the host's media; it is passed over.
struct MediaBoxes {
  Slot mdhd, hdlr, minf;
};
constexpr ChildRow<MediaBoxes> kMediaRows[] = {
    {box::kMdhd, &MediaBoxes::mdhd},
    {box::kHdlr, &MediaBoxes::hdlr},
    {box::kMinf, &MediaBoxes::minf},
};

// The media information's own handler reference names the data handler, which the host
// chooses by the data reference instead.
struct MediaInfoBoxes {
  Slot dinf, stbl;
};
constexpr ChildRow<MediaInfoBoxes> kMediaInfoRows[] = {
    {box::kDinf, &MediaInfoBoxes::dinf},
    {box::kStbl, &MediaInfoBoxes::stbl},
};

struct DataInfoBoxes {
  Slot dref;
};
constexpr ChildRow<DataInfoBoxes> kDataInfoRows[] = {{box::kDref, &DataInfoBoxes::dref}};

// Both size tables and both chunk offset tables have slots of their own, so that ParseSampleTables
// can see a pair that does one job and refuse it.
constexpr ChildRow<SampleTableBoxes> kSampleTableRows[] = {
    {box::kStsd, &SampleTableBoxes::stsd}, {box::kStts, &SampleTableBoxes::stts},
    {box::kCtts, &SampleTableBoxes::ctts}, {box::kStss, &SampleTableBoxes::stss},
    {box::kStsz, &SampleTableBoxes::stsz}, {box::kStz2, &SampleTableBoxes::stz2},
    {box::kStsc, &SampleTableBoxes::stsc}, {box::kStco, &SampleTableBoxes::stco},
    {box::kCo64, &SampleTableBoxes::co64}, {box::kSdtp, &SampleTableBoxes::sdtp},
};

// Everything a track needs, read and checked before the movie is touched.
struct TrackPlan {
  // Kept beside the parsed header so that BuildTrack can name this box when it refuses the track's
  // ID.
  ResourceBox tkhd;
  lv::TrackHeaderBox header;
  lv::MediaHeaderBox mediaHeader;
  lv::FourCC handlerType = 0;
  ResolvedReferences references;
  std::vector<DescriptionBytes> descriptions;
  SampleTables samples;
  std::vector<lv::EditListEntry> edits;
  std::optional<lvp::LoadSettings> load;
  // Still unread boxes: FillTrack reads the user data into the finished track, and BuildTrack
  // hands the track references to its caller.
  Slot udta, tref;
};

// Leaves the settings empty when there is no 'load' box, and FillTrack then sets none. The four
// fields are read in the order they are stored, with one check at the end.
lv::OSErr ReadLoadSettings(const Slot& load, std::optional<lvp::LoadSettings>& settings) {
  if (!load) return lv::kNoErr;
  lv::FieldReader io(load->payload);
  settings.emplace();
  io(settings->startTime);
  io(settings->duration);
  io(settings->flags);
  io(settings->hints);
  return io.Ok() ? lv::kNoErr : RefuseFields(*load, io.Failure());
}

// The order matters: the handler type is needed to read the sample descriptions, and the number of
// descriptions bounds the description numbers that 'stsc' may use.
lv::OSErr ReadMedia(const ResourceBox& trak, const Slot& mdia, const lvp::DataReference& given,
                    TrackPlan& plan) {
  MediaBoxes media;
  MediaInfoBoxes info;
  DataInfoBoxes data;
  SampleTableBoxes tables;
  lv::HandlerBox handler;
  if (!mdia) return RefuseMissing(trak, box::kMdia);
  if (lv::OSErr error = FindIn(mdia, kMediaRows, media)) return error;
  if (!media.mdhd) return RefuseMissing(*mdia, box::kMdhd);
  if (!media.hdlr) return RefuseMissing(*mdia, box::kHdlr);
  if (lv::OSErr error = ReadMediaHeader(*media.mdhd, plan.mediaHeader)) return error;
  if (lv::OSErr error = ReadHandlerReference(*media.hdlr, handler)) return error;
  if (handler.handlerType == 0) return RefuseValue(*media.hdlr, handler.handlerType);
  plan.handlerType = handler.handlerType;
  if (lv::OSErr error = FindIn(media.minf, kMediaInfoRows, info)) return error;
  if (lv::OSErr error = FindIn(info.dinf, kDataInfoRows, data)) return error;
  if (lv::OSErr error = FindIn(info.stbl, kSampleTableRows, tables)) return error;
  if (lv::OSErr error = ResolveDataReferences(data.dref, given, plan.references)) return error;
  if (lv::OSErr error = ReadSampleDescriptions(tables.stsd, plan.handlerType, plan.descriptions))
    return error;
  // Without a sample table the media has no samples.
  if (!info.stbl) return lv::kNoErr;
  return ParseSampleTables(*info.stbl, tables, plan.descriptions.size(), plan.samples);
}

// Shared by ReadTrackID and ReadTrack, so that both accept the same headers; a track ID of 0 is
// refused in either.
lv::OSErr ReadTrackBoxes(const ResourceBox& trak, TrackBoxes& boxes, lv::TrackHeaderBox& header) {
  if (lv::OSErr error = FindChildren<TrackBoxes>(trak, kTrackRows, boxes)) return error;
  if (!boxes.tkhd) return RefuseMissing(trak, box::kTkhd);
  if (lv::OSErr error = ReadTrackHeader(*boxes.tkhd, header)) return error;
  return header.trackID != 0 ? lv::kNoErr : RefuseValue(*boxes.tkhd, header.trackID);
}

lv::OSErr ReadTrack(const ResourceBox& trak, const lvp::DataReference& given, TrackPlan& plan) {
  TrackBoxes boxes;
  EditBoxes edits;
  if (lv::OSErr error = ReadTrackBoxes(trak, boxes, plan.header)) return error;
  // The slot is filled here, as ReadTrackBoxes fails without a 'tkhd'.
  plan.tkhd = *boxes.tkhd;
  if (lv::OSErr error = ReadMedia(trak, boxes.mdia, given, plan)) return error;
  if (lv::OSErr error = FindIn(boxes.edts, kEditRows, edits)) return error;
  if (lv::OSErr error = ReadEditList(edits.elst, plan.edits)) return error;
  if (lv::OSErr error = ReadLoadSettings(boxes.load, plan.load)) return error;
  plan.udta = boxes.udta;
  plan.tref = boxes.tref;
  return lv::kNoErr;
}

// Takes a track out of the movie again unless the build of it is kept.
class TrackUndo {
 public:
  TrackUndo(lv::MovieRecord& movie, lv::TrackRecord& track) : movie_(movie), track_(&track) {}
  ~TrackUndo() {
    // Runs on an early return and on an exception alike, unless Keep has cleared the pointer.
    if (track_) movie_.DisposeTrack(*track_);
  }
  // A copy would dispose of the same track twice.
  TrackUndo(const TrackUndo&) = delete;
  TrackUndo& operator=(const TrackUndo&) = delete;
  void Keep() { track_ = nullptr; }

 private:
  lv::MovieRecord& movie_;
  lv::TrackRecord* track_;
};

// Keeps the header's ID when the movie has no such track. Otherwise it takes the lowest ID from 1
// that is used neither by the movie nor by the resource, so that a later track of the resource can
// still have its own. With tracks 1 and 2 in the movie and IDs 2 and 3 in the resource, a track
// with ID 2 becomes 4.
lv::TrackRecord* NewTrack(const lv::TrackHeaderBox& header, const TrackBuild& build) {
  uint32_t id = header.trackID;
  if (build.movie.TrackByID(id)) {
    id = 1;
    while (build.movie.TrackByID(id) || build.resourceIDs.contains(id)) ++id;
  }
  return build.movie.NewTrackWithID(id, lv::Fixed(header.width), lv::Fixed(header.height),
                                    header.volume);
}

// Works on a track already in the movie and undoes nothing itself: after an error the track is
// left half filled, for the caller's TrackUndo to remove.
lv::OSErr FillTrack(const TrackPlan& plan, TrackBuild& build, lv::TrackRecord& track) {
  track.SetEnabled((plan.header.flags & lv::TrackHeaderBox::kEnabled) != 0);
  track.SetLayer(plan.header.layer);
  track.SetMatrix(MatrixOf(plan.header.matrix));
  if (plan.load) track.SetLoad(*plan.load);
  lv::MediaRecord* media = nullptr;
  // The time scale was checked to fit.
  lv::TimeScale scale = lv::TimeScale(plan.mediaHeader.timeScale);
  if (lv::OSErr error = track.CreateMedia(plan.handlerType, scale, media)) return error;
  media->SetLanguage(int16_t(plan.mediaHeader.language));
  for (const lvp::DataReference& reference : plan.references.references)
    media->AddDataReference(reference);
  // Added in the order read, since the sample tables name descriptions by their position from 1;
  // they must be there before AddSamples.
  for (const DescriptionBytes& description : plan.descriptions) media->AddDescription(description);
  if (lv::OSErr error = AddSamples(plan.samples, *media)) return error;
  if (lv::OSErr error = AppendEdits(plan.edits, build.resourceScale, track)) return error;
  return plan.udta ? AddUserData(*plan.udta, track.UserData()) : lv::kNoErr;
}

}  // namespace

// Reads the ID without building anything; id is left alone on failure.
lv::OSErr ReadTrackID(const ResourceBox& trak, uint32_t& id) {
  TrackBoxes boxes;
  lv::TrackHeaderBox header;
  if (lv::OSErr error = ReadTrackBoxes(trak, boxes, header)) return error;
  id = header.trackID;
  return lv::kNoErr;
}

// On failure the movie has no new track, build is unchanged and references is empty.
lv::OSErr BuildTrack(const ResourceBox& trak, TrackBuild& build,
                     std::optional<PendingReferences>& references) {
  references.reset();
  TrackPlan plan;
  if (lv::OSErr error = ReadTrack(trak, build.given, plan)) return error;
  // The ID from the resource, which may differ from the one NewTrack gives. Tracks are recorded
  // under this one.
  uint32_t id = plan.header.trackID;
  // A second track of an ID the resource gave already.
  if (build.byResourceID.contains(id)) return RefuseValue(plan.tkhd, id);

  lv::TrackRecord* track = NewTrack(plan.header, build);
  if (!track) return RefuseValue(plan.tkhd, id);
  // Stands before anything that can fail or throw once the track exists.
  TrackUndo undo(build.movie, *track);
  ThrowIfAllocationFails();  // filling allocates the track's tables
  if (lv::OSErr error = FillTrack(plan, build, *track)) return error;
  // Recorded only when the track is complete, and before Keep, because adding to the map may
  // itself throw and the track must then still be removed.
  build.byResourceID[id] = track;
  undo.Keep();
  // Once set by one track, the flag stays set for those that follow.
  build.outside = build.outside || plan.references.outside;
  if (plan.tref) references = PendingReferences{track, *plan.tref};
  return lv::kNoErr;
}

}  // namespace lvp::resource
