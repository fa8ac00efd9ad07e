/*
 * Builds fragment boxes byte by byte and runs them through the fragment import on a small movie in
 * memory, without a full import. FragmentMovie pairs that movie with an import state that points
 * to it. Default values reach the state through ReadExtends, which therefore has to come before
 * the fragments that rely on them. Fragments enter as a bare 'traf' or as a 'moof' inside file
 * bytes, and both ways finish by adding the staged samples, so a test can look at the tracks right
 * after the call. The box writers put in an optional field only when its flag is set.
 */
#include "tests/fragments/FragmentFixtures.h"

#include <gtest/gtest.h>

#include "fragments/FragmentDriver.h"
#include "fragments/FragmentHeaders.h"
#include "fragments/FragmentSamples.h"
#include "fragments/MovieExtends.h"
#include "host/HostOperations.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ComponentHarness.h"

namespace lvtest {

using namespace lv::fourcc_literals;

namespace {}  // namespace

FragmentMovie::FragmentMovie(const std::vector<TrackSpec>& tracks, lv::TimeScale movieScale)
    : movie_(lvp::MakeMovie()) {
  EXPECT_EQ(movie_->SetScale(movieScale), 0);
  // Each track gets this one description, so a fragment can name description index 1.
  const Bytes description = Box("avc1").Zeros(8).Build();
  for (const TrackSpec& spec : tracks) {
    lv::TrackRecord* track = movie_->NewTrackWithID(spec.id, 0, 0, 0);
    lv::MediaRecord* media = nullptr;
    EXPECT_EQ(track->CreateMedia("vide"_4cc, spec.mediaScale, media), 0);
    media->AddDescription(description);
  }
  EXPECT_EQ(lv::MFH_Create(&state_), 0);
  state_->movie = movie_.get();
  // Counted once: a test that adds tracks later has to update the count itself.
  state_->trackCount = uint32_t(lv::HostGetTrackCount(movie_.get()));
}

FragmentMovie::~FragmentMovie() {
  // The body of a destructor runs before the members are destroyed, so the state is released while
  // its movie still exists.
  lv::MFH_Dispose(state_);
}

lv::TrackRecord& FragmentMovie::Track(uint32_t id) const {
  // The id has to be that of a track in the movie, as the result is dereferenced directly.
  return *movie_->TrackByID(id);
}

// Returns copies, so a list taken before an import can be compared with one taken after it.
std::vector<lvp::Sample> FragmentMovie::Samples(uint32_t id) const {
  std::vector<lvp::Sample> samples;
  for (const lvp::Sample& s : Track(id).Media()->AllSamples()) samples.push_back(s);
  return samples;
}

std::vector<lvp::EditSegment> FragmentMovie::Edits(uint32_t id) const {
  auto segments = Track(id).Edits().Segments();
  return {segments.begin(), segments.end()};
}

lv::OSErr FragmentMovie::ReadExtends(std::initializer_list<Box> mvexChildren, bool trackBoxes) {
  Box moov("moov");
  // Puts one empty 'trak' per track in front of 'mvex', unless the test asks for a 'moov' without
  // them.
  for (size_t i = 0; trackBoxes && i < state_->trackCount; ++i) moov.Child(Box("trak"));
  moov.Child(Box("mvex").Children(mvexChildren));
  Bytes bytes = moov.Build();
  lv::Handle resource = HandleOf(bytes);
  state_->movieResource = resource;
  state_->movieResourceSize = uint32_t(bytes.size());
  lv::OSErr error = lv::MFH_ReadMovieExtends(state_);
  // The handle is lent for this one call. The state lets go of it before it is released, so no
  // later call can meet a stale handle.
  state_->movieResource = nullptr;
  state_->movieResourceSize = 0;
  lv::HostReleaseHandle(resource);
  return error;
}

lv::OSErr FragmentMovie::ImportTraf(const Box& traf, uint64_t moofOffset, uint64_t* base) {
  Bytes box = traf.Build();
  // With base given, several calls act like the track fragments of one 'moof', each starting where
  // the last one left the running offset. Without it the offset starts at the 'moof'.
  uint64_t running = base ? *base : moofOffset;
  state_->currentOffset = int64_t(moofOffset);
  lv::OSErr error = lv::MFH_HandleTraf(state_, {box.data() + 8, box.size() - 8}, &running);
  // Runs after an error too, so samples staged before it still reach the movie; the earlier error
  // is the one returned.
  lv::OSErr added = lv::MFH_AddStagedSamples(state_);
  if (error == 0) error = added;
  if (base) *base = running;
  return error;
}

lv::OSErr FragmentMovie::ImportMoofAt(const Bytes& file, size_t offset) {
  OpenData data(file);
  state_->dataHandler = data.get();
  state_->currentOffset = int64_t(offset);
  // Reads a big-endian number: the bytes 0, 0, 1, 4 give 260.
  auto big = [&](size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | file[at + size_t(i)];
    return v;
  };
  uint64_t size = big(offset, 4);
  int64_t header = 8;
  // A size of 1 means that the real one follows the type as 64 bits, which makes the header 16
  // bytes long.
  if (size == 1) {
    size = big(offset + 8, 8);
    header = 16;
  }
  // The handler takes the body alone: a box of 28 bytes at 100 is passed as offset 108 and length
  // 20.
  lv::OSErr error = lv::MFH_HandleMoof(state_, int64_t(offset) + header, int64_t(size) - header);
  lv::OSErr added = lv::MFH_AddStagedSamples(state_);
  if (error == 0) error = added;
  // The OpenData is local, so the state must not keep its handler beyond this call.
  state_->dataHandler = nullptr;
  return error;
}

// The top byte of flags is the box version. A value in fields whose bit is not set is silently
// left out: flags 0x3 give base and description index, 28 bytes with the header.
Box Tfhd(uint32_t flags, uint32_t trackID, const TfhdFields& fields) {
  Box tfhd("tfhd");
  tfhd.U32(flags).U32(trackID);
  if (flags & lv::kMFH_TfhdBaseDataOffset) tfhd.U64(fields.baseDataOffset);
  if (flags & lv::kMFH_TfhdSampleDescriptionIndex) tfhd.U32(fields.sampleDescriptionIndex);
  if (flags & lv::kMFH_TfhdDefaultDuration) tfhd.U32(fields.defaultDuration);
  if (flags & lv::kMFH_TfhdDefaultSize) tfhd.U32(fields.defaultSize);
  if (flags & lv::kMFH_TfhdDefaultFlags) tfhd.U32(fields.defaultFlags);
  return tfhd;
}

namespace {

// The count is separate from the samples, so that a run can declare more or fewer than it carries.
// Signed offsets go out in two's complement, -8 as 0xFFFFFFF8.
Box TrunOf(uint32_t flags, uint32_t count, const std::vector<TrunSample>& samples,
           int32_t dataOffset, uint32_t firstSampleFlags) {
  Box trun("trun");
  trun.U32(flags).U32(count);
  if (flags & lv::kMFH_TrunDataOffset) trun.U32(uint32_t(dataOffset));
  if (flags & lv::kMFH_TrunFirstSampleFlags) trun.U32(firstSampleFlags);
  for (const TrunSample& s : samples) {
    if (flags & lv::kMFH_TrunSampleDuration) trun.U32(s.duration);
    if (flags & lv::kMFH_TrunSampleSize) trun.U32(s.size);
    if (flags & lv::kMFH_TrunSampleFlags) trun.U32(s.flags);
    if (flags & lv::kMFH_TrunCompositionOffset) trun.U32(uint32_t(s.compositionOffset));
  }
  return trun;
}

}  // namespace

Box Trun(uint32_t flags, const std::vector<TrunSample>& samples, int32_t dataOffset,
         uint32_t firstSampleFlags) {
  return TrunOf(flags, uint32_t(samples.size()), samples, dataOffset, firstSampleFlags);
}

Box TrunDeclaring(uint32_t flags, uint32_t count, const std::vector<TrunSample>& samples) {
  return TrunOf(flags, count, samples, 0, 0);
}

Box Traf(std::initializer_list<Box> children) {
  return Box("traf").Children(children);
}

Box Trex(uint32_t trackID, uint32_t descriptionIndex, uint32_t duration, uint32_t size,
         uint32_t flags) {
  return Box("trex").U32(0).U32(trackID).U32(descriptionIndex).U32(duration).U32(size).U32(flags);
}

Box Mfhd(uint32_t sequence) {
  return Box("mfhd").U32(0).U32(sequence);
}

}  // namespace lvtest
