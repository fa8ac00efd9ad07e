/*
 * Builds small fragmented speech files in memory and drives the 3GPP importer over them. The movie
 * box declares one track with empty sample tables, so the samples come from the fragments appended
 * after it, each with an absolute base offset worked out from the bytes already laid down. A file
 * reaches the importer through a data reference, at once or at a simulated rate, and an importer
 * run then exposes its result, its fragment state and the sample positions.
 */
#include "tests/fragments/SpeechFragments.h"

#include <gtest/gtest.h>

#include <climits>

#include "host/HostOperations.h"
#include "import3gpp/Eat3GPPInstance.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"
#include "tests/fragments/FragmentFixtures.h"

namespace lvtest {

using namespace lv::fourcc_literals;

namespace {

constexpr int16_t kImportFromDataRef = 16;
constexpr int16_t kIdle = 23;
constexpr int16_t kGetLoadState = 25;

// Appends the identity matrix: 1.0 is 0x10000 in the first two columns and 0x40000000 in the
// third, which has 30 fraction bits. The box comes back so that the caller can append the fields
// that follow.
Box Matrix(Box box) {
  return box.U32(0x10000).U32(0).U32(0).U32(0).U32(0x10000).U32(0).U32(0).U32(0).U32(0x40000000);
}

Box SpeechTrack() {
  Box samr("samr");
  samr.Zeros(6).U16(1).Zeros(8).U16(2).U16(16).U32(0).U32(8000u << 16);
  samr.Child(Box("damr").Code("krvo").U8(0).U16(0x81FF).U8(0).U8(1));
  Box stbl("stbl");
  stbl.Children({Box("stsd").Full(0, 0).U32(1).Child(samr), Box("stts").Full(0, 0).U32(0),
                 Box("stsc").Full(0, 0).U32(0), Box("stsz").Full(0, 0).U32(0).U32(0),
                 Box("stco").Full(0, 0).U32(0)});
  Box minf("minf");
  minf.Children({Box("smhd").Full(0, 0).U16(0).U16(0),
                 Box("dinf").Child(Box("dref").Full(0, 0).U32(1).Child(Box("url ").Full(0, 1))),
                 stbl});
  Box mdia("mdia");
  // The media time scale is 8000, so the 160 units that a fragment gives each sample last 20 ms.
  mdia.Children({Box("mdhd").Full(0, 0).U32(0).U32(0).U32(8000).U32(0).U16(0x55C4).U16(0),
                 Box("hdlr").Full(0, 0).U32(0).Code("soun").Zeros(12).Text("Sound").U8(0), minf});
  Box tkhd("tkhd");
  tkhd.Full(0, 7).U32(0).U32(0).U32(1).U32(0).U32(0).Zeros(8).U16(0).U16(0).U16(0x100).U16(0);
  return Box("trak").Child(Matrix(tkhd).U32(0).U32(0)).Child(mdia);
}

}  // namespace

// Without extends the box has no 'mvex' and so no 'trex' defaults. The movie's time scale is 600,
// unlike the media's 8000.
Bytes SpeechMovieBox(bool withExtends) {
  Box mvhd("mvhd");
  mvhd.Full(0, 0).U32(0).U32(0).U32(600).U32(0).U32(0x10000).U16(0x100).Zeros(10);
  Box moov("moov");
  moov.Children({Matrix(mvhd).Zeros(24).U32(2), SpeechTrack()});
  if (withExtends) moov.Child(Box("mvex").Child(Trex(1, 1, 160, 13, 0)));
  return moov.Build();
}

// 0x00000B joins the flags for base offset (1), description index (2) and default duration (8), so
// the fragment does not depend on a 'trex'. The run carries sizes only and starts right at the
// base.
Box SpeechMoof(uint32_t sequence, uint64_t baseDataOffset, const std::vector<uint32_t>& sizes) {
  std::vector<TrunSample> samples;
  for (uint32_t size : sizes) samples.push_back({.size = size});
  TfhdFields fields{
      .baseDataOffset = baseDataOffset, .sampleDescriptionIndex = 1, .defaultDuration = 160};
  return Box("moof").Children(
      {Mfhd(sequence), Box("traf").Children({Tfhd(0x00000B, 1, fields), Trun(0x000200, samples)})});
}

// Cuts the 'traf' out of a complete 'moof' and wraps it alone. The span found covers the payload,
// so it is widened by the 8 header bytes in front. The caller's base must allow for the result
// being shorter than a usual 'moof'.
Bytes MoofWithoutMfhd(uint64_t baseDataOffset) {
  Bytes moof = SpeechMoof(1, baseDataOffset, {13}).Build();
  lv::MFH_Bytes traf;
  EXPECT_TRUE(lv::MFH_FindBox({moof.data() + 8, moof.size() - 8}, "traf"_4cc, &traf));
  return Box("moof").Raw(traf.data() - 8, traf.size() + 8).Build();
}

Bytes FragmentedSpeechFile(const std::string& brand, bool withExtends,
                           const std::vector<std::vector<uint32_t>>& fragments) {
  Bytes file =
      Concat({Box("ftyp").Text(brand).U32(0).Text(brand).Build(), SpeechMovieBox(withExtends)});
  uint32_t sequence = 1;
  for (const std::vector<uint32_t>& sizes : fragments) {
    // A trial build with base 0 gives the size, which the base cannot change because its field is
    // always 64 bits wide. The samples then start after that 'moof' and the 8-byte 'mdat' header.
    size_t moofSize = SpeechMoof(sequence, 0, sizes).Build().size();
    uint64_t data = file.size() + moofSize + 8;
    Box mdat("mdat");
    for (uint32_t size : sizes) mdat.Zeros(size);
    file = Concat({file, SpeechMoof(sequence++, data, sizes).Build(), mdat.Build()});
  }
  return file;
}

ImporterRun::ImporterRun(lv::Handle dataRef, lv::FourCC dataRefType, int32_t inFlags)
    : importer_(FindImporter("3gpp"_4cc, "krvo"_4cc)) {
  EXPECT_EQ(importer_.OpenError(), 0);
  Import(dataRef, dataRefType, inFlags);
}

// Imports into the run's own movie, and each call overwrites the result and the flags of the one
// before.
void ImporterRun::Import(lv::Handle dataRef, lv::FourCC dataRefType, int32_t inFlags) {
  result_ =
      importer_.Call(kImportFromDataRef, dataRef, dataRefType, movie_.get(),
                     static_cast<lv::Track>(nullptr), static_cast<lv::Track*>(nullptr),
                     lv::TimeValue(0), static_cast<lv::TimeValue*>(nullptr), inFlags, &flags_);
}

// Reads the importer's private storage. Null means that there is no instance or that it has no
// fragment state.
lv::MFH_State* ImporterRun::State() const {
  auto* instance = static_cast<lv::Eat3GPPInstance*>(importer_.get()->storage);
  return instance ? instance->fragmentState : nullptr;
}

int32_t ImporterRun::Idle(lv::ComponentResult* result) const {
  // Moves the next idle tick into the past, so the call need not wait for the clock.
  if (lv::MFH_State* state = State()) state->nextIdleTick = INT32_MIN;
  // Starts at -1 so that flags the importer leaves unset can be noticed.
  int32_t flags = -1;
  lv::ComponentResult idle = importer_.Call(kIdle, int32_t(0), &flags);
  if (result) *result = idle;
  return flags;
}

int32_t ImporterRun::LoadState() const {
  int32_t state = -1;
  EXPECT_EQ(importer_.Call(kGetLoadState, &state), 0);
  return state;
}

std::vector<ImporterRun::Spot> ImporterRun::SpotsOfFirstTrack() const {
  std::vector<Spot> spots;
  const lv::TrackRecord* track = movie_->IndexedTrack(1);
  if (!track || !track->Media()) return spots;
  for (const lvp::Sample& s : track->Media()->AllSamples()) spots.push_back({s.dataOffset, s.size});
  return spots;
}

// Writes the bytes to a folder that this object owns and keeps the alias to them, which the
// destructor releases.
FileRef::FileRef(const Bytes& bytes) {
  std::string path = folder_.Write("fragmented.3gp", bytes);
  lv::FileSpec spec{path.c_str()};
  lv::FourCC type = 0;
  EXPECT_EQ(lv::HostFileToDataRef(&spec, 0, &ref_, &type), 0);
  EXPECT_EQ(type, "alis"_4cc);
}

FileRef::~FileRef() {
  lv::HostReleaseHandle(ref_);
}

// The clock is set before the rate, and the destructor takes both back, because the clock is a
// member and must not be used once this object is gone.
SimulatedArrival::SimulatedArrival(int64_t bytesPerSecond) {
  lvp::SetDownloadClock(&clock_);
  EXPECT_EQ(lvp::SetSimulatedDownloadRate(bytesPerSecond), 0);
}

SimulatedArrival::~SimulatedArrival() {
  lvp::SetSimulatedDownloadRate(0);
  lvp::SetDownloadClock(nullptr);
}

}  // namespace lvtest
