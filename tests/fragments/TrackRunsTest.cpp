// Sample runs: the exact size a 'trun' must have, the default cascade from 'trex' to 'tfhd' to
// the run, the conversion of ISO sample flags, the merging of alike samples, the duration
// limit, and a run whose declared count its bytes do not back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/FragmentSamples.h"
#include "fragments/FragmentState.h"
#include "fragments/FragmentWalk.h"
#include "host/HostErrors.h"
#include "tests/fragments/AllocationWatch.h"
#include "tests/fragments/FragmentFixtures.h"
#include "tests/import3gpp/ImportFixtures.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::FragmentMovie;
using lvtest::Tfhd;
using lvtest::TfhdFields;
using lvtest::Traf;
using lvtest::Trun;
using lvtest::TrunSample;

constexpr uint32_t kTrack = 1;
constexpr uint32_t kBase = 5000;
// tfhd: explicit base offset and sample description 1.
constexpr uint32_t kTfhdBaseAndDescription = 0x000003;
// Positional order is base offset, description index, default duration, default size, default
// flags, as the wider initializers in the cascade cases show.
const TfhdFields kPlainFields{kBase, 1};

// ISO sample flags keep the non-sync bit in their upper half: 0x00010000 shifted down 16 is
// 0x0001, which the conversion leaves in bit 0.
constexpr uint32_t kHostNotSync = 0x00000001;

// This track fragment gives no default duration, size or flags. Without a 'trex', whatever the run
// leaves out therefore comes out as 0.
Box PlainTraf(const Box& trun) {
  return Traf({Tfhd(kTfhdBaseAndDescription, kTrack, kPlainFields), trun});
}

// The same box type with these payload bytes.
Box WithPayload(const Box& box, size_t keep, size_t extra) {
  // The first 8 bytes are the box header, so they are skipped. keep must not exceed the payload
  // size, or the copy would read past the end of built; extra zero bytes then lengthen the
  // payload. The result is built as a 'trun' whatever came in, so pass only run boxes.
  Bytes built = box.Build();
  Bytes payload(built.begin() + 8, built.begin() + 8 + ptrdiff_t(keep));
  payload.insert(payload.end(), extra, 0);
  return Box("trun").Raw(payload);
}

// The part of a media sample that these tests compare. Decode time and the separate sync field are
// left out; the test of the hundred million samples checks those directly.
struct Expected {
  uint64_t offset;
  uint32_t size;
  int64_t duration;
  int64_t compositionOffset;
  uint32_t flags;
  bool operator==(const Expected&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints the fields
// instead of raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
  *os << "{offset " << e.offset << ", size " << e.size << ", duration " << e.duration
      << ", composition " << e.compositionOffset << ", flags " << std::hex << e.flags << "}";
}

std::vector<Expected> SamplesOf(const FragmentMovie& movie, uint32_t track = kTrack) {
  std::vector<Expected> out;
  for (const lvp::Sample& s : movie.Samples(track))
    out.push_back({s.dataOffset, s.size, s.duration, s.compositionOffset, s.flags});
  return out;
}

TEST(TrunSize, MustHoldExactlyTheDeclaredEntries) {
  // 0x000301: data_offset, durations and sizes: 12 + 3 x 8 = 36 bytes.
  Box exact = Trun(0x000301, {{10, 100}, {10, 100}, {10, 100}}, 0);
  // The cut lengths below (35, 36 and 10) are chosen against 36 bytes, so a change in the
  // fixture's layout must stop the test here.
  ASSERT_EQ(exact.PayloadSize(), 36u);
  // The size check runs both ways: one byte missing and one byte extra are both malformed, and no
  // sample is kept from such a run. Keeping 10 bytes leaves the flags and the count (8 bytes) and
  // only half of the data_offset. A run without fields needs no bytes per sample, so its size
  // cannot betray a large count and a separate limit has to refuse it; the 100,000,000 used
  // further down is still accepted.
  const struct {
    std::string name;
    Box trun;
    lv::OSErr result;
    size_t samples;
  } cases[] = {
      {"exact", exact, 0, 3},
      {"a byte short", WithPayload(exact, 35, 0), lv::kInvalidMovieResource, 0},
      {"a byte over", WithPayload(exact, 36, 1), lv::kInvalidMovieResource, 0},
      {"declares one more", lvtest::TrunDeclaring(0x000301, 4, {{10, 100}, {10, 100}, {10, 100}}),
       lv::kInvalidMovieResource, 0},
      {"header cut in its data_offset", WithPayload(exact, 10, 0), lv::kInvalidMovieResource, 0},
      {"no fields, no samples", Trun(0, {}), 0, 0},
      {"every field", Trun(0x000F05, {{1, 2, 0, 3}, {1, 2, 0, 4}}, 0, 0), 0, 2},
      {"count past the limit", lvtest::TrunDeclaring(0, 107374183, {}), lv::kInvalidMovieResource,
       0},
  };
  for (const auto& c : cases) {
    // A new movie for each case, so that samples of an earlier one do not enter the count.
    FragmentMovie movie({{kTrack, 1000}});
    EXPECT_EQ(movie.ImportTraf(PlainTraf(c.trun)), c.result) << c.name;
    EXPECT_EQ(movie.Samples(kTrack).size(), c.samples) << c.name;
  }
}

// Bit 0 stays in place and bits 4 to 9 move up by 20: 0x0010 becomes 0x01000000 and 0x0200 becomes
// 0x20000000. Bits 1 to 3 and 10 to 15 are dropped, so 0xFFFF gives (0x03F0 << 20) | 1 =
// 0x3F000001.
TEST(SampleFlags, KeepSyncAndMoveDependencyBits) {
  const struct {
    uint16_t iso;
    uint32_t host;
  } cases[] = {
      {0x0000, 0},          {0x0001, 0x00000001}, {0x000E, 0},          {0x0010, 0x01000000},
      {0x0020, 0x02000000}, {0x0040, 0x04000000}, {0x0080, 0x08000000}, {0x0100, 0x10000000},
      {0x0200, 0x20000000}, {0x0C00, 0},          {0xF000, 0},          {0xFFFF, 0x3F000001},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lv::MFH_ConvertSampleFlags(c.iso), c.host) << std::hex << c.iso;
}

TEST(DefaultCascade, RunThenTrackFragmentThenTrackExtends) {
  // 'trex': duration 10, size 20, not a sync sample.
  const uint32_t trexFlags = 0x00010000;
  // The 'tfhd' flags 0x000039 announce base offset (0x01), duration (0x08), size (0x10) and flags
  // (0x20). The description index stays unannounced there, so its 0 is not used and the 'trex'
  // supplies index 1. Only the case without a 'trex' must name the description itself, hence
  // 0x000003. First sample flags of 0x02000000 reach the host as 0x20000000 and apply to the first
  // sample alone; the following ones fall back to the 'trex'.
  const struct {
    std::string name;
    bool withTrex;
    uint32_t tfhdFlags;
    TfhdFields tfhd;
    Box trun;
    std::vector<Expected> samples;
  } cases[] = {
      {"from 'trex'",
       true,
       0x000001,
       {kBase},
       Trun(0, std::vector<TrunSample>(2)),
       {{kBase, 20, 10, 0, kHostNotSync}, {kBase + 20, 20, 10, 0, kHostNotSync}}},
      {"'tfhd' over 'trex'",
       true,
       0x000039,
       {kBase, 0, 11, 21, 0},
       Trun(0, std::vector<TrunSample>(2)),
       {{kBase, 21, 11, 0, 0}, {kBase + 21, 21, 11, 0, 0}}},
      {"the run over both",
       true,
       0x000039,
       {kBase, 0, 11, 21, 0},
       Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize | lv::kMFH_TrunSampleFlags,
            {{12, 22, 0x00010000}, {13, 23, 0}}),
       {{kBase, 22, 12, 0, kHostNotSync}, {kBase + 22, 23, 13, 0, 0}}},
      {"first sample flags, then 'trex'",
       true,
       0x000001,
       {kBase},
       Trun(lv::kMFH_TrunFirstSampleFlags, std::vector<TrunSample>(3), 0, 0x02000000),
       {{kBase, 20, 10, 0, 0x20000000},
        {kBase + 20, 20, 10, 0, kHostNotSync},
        {kBase + 40, 20, 10, 0, kHostNotSync}}},
      {"per-sample flags over first sample flags",
       true,
       0x000001,
       {kBase},
       Trun(lv::kMFH_TrunFirstSampleFlags | lv::kMFH_TrunSampleFlags,
            {{0, 0, 0x00010000}, {0, 0, 0}}, 0, 0x02000000),
       {{kBase, 20, 10, 0, kHostNotSync}, {kBase + 20, 20, 10, 0, 0}}},
      {"nothing known",
       false,
       0x000003,
       {kBase, 1},
       Trun(0, std::vector<TrunSample>(1)),
       {{kBase, 0, 0, 0, 0}}},
      {"composition offsets from the run only",
       true,
       0x000001,
       {kBase},
       Trun(lv::kMFH_TrunCompositionOffset, {{0, 0, 0, 5}, {0, 0, 0, -5}}),
       {{kBase, 20, 10, 5, kHostNotSync}, {kBase + 20, 20, 10, -5, kHostNotSync}}},
  };
  for (const auto& c : cases) {
    FragmentMovie movie({{kTrack, 1000}});
    // The defaults must be in the state before the fragment is imported, since the run is resolved
    // against them during the import.
    if (c.withTrex) {
      ASSERT_EQ(movie.ReadExtends({lvtest::Trex(kTrack, 1, 10, 20, trexFlags)}), 0) << c.name;
    }
    EXPECT_EQ(movie.ImportTraf(Traf({Tfhd(c.tfhdFlags, kTrack, c.tfhd), c.trun})), 0) << c.name;
    EXPECT_EQ(SamplesOf(movie), c.samples) << c.name;
  }
}

TEST(RunRecords, AlikeSamplesBackToBackMergeAndOthersStayApart) {
  // Merging must not show in the result: the media still lists every sample with its own offset,
  // each one starting where the one before ends. In "sync first" the flags 0x01010000 convert to
  // 0x10000001, with the dependency bit moved up and the non-sync bit kept.
  const struct {
    std::string name;
    Box trun;
    std::vector<Expected> samples;
  } cases[] = {
      {"equal",
       Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize,
            {{10, 100}, {10, 100}, {10, 100}}),
       {{kBase, 100, 10, 0, 0}, {kBase + 100, 100, 10, 0, 0}, {kBase + 200, 100, 10, 0, 0}}},
      {"sizes differ",
       Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize,
            {{10, 100}, {10, 100}, {10, 101}}),
       {{kBase, 100, 10, 0, 0}, {kBase + 100, 100, 10, 0, 0}, {kBase + 200, 101, 10, 0, 0}}},
      // A sync sample and non-sync samples of equal size: the flags keep them apart.
      {"sync first",
       Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize | lv::kMFH_TrunSampleFlags,
            {{10, 100, 0x02000000}, {10, 100, 0x01010000}, {10, 100, 0x01010000}}),
       {{kBase, 100, 10, 0, 0x20000000},
        {kBase + 100, 100, 10, 0, 0x10000001},
        {kBase + 200, 100, 10, 0, 0x10000001}}},
      {"sync later",
       Trun(lv::kMFH_TrunSampleSize | lv::kMFH_TrunSampleFlags,
            {{0, 50, 0x00010000}, {0, 50, 0}, {0, 50, 0x00010000}}),
       {{kBase, 50, 0, 0, 1}, {kBase + 50, 50, 0, 0, 0}, {kBase + 100, 50, 0, 0, 1}}},
      {"data offset moves the run",
       Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, {{0, 8}, {0, 8}}, 100),
       {{kBase + 100, 8, 0, 0, 0}, {kBase + 108, 8, 0, 0, 0}}},
      {"negative data offset places before the base",
       Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, {{0, 8}}, -1000),
       {{kBase - 1000, 8, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    FragmentMovie movie({{kTrack, 1000}});
    EXPECT_EQ(movie.ImportTraf(PlainTraf(c.trun)), 0) << c.name;
    EXPECT_EQ(SamplesOf(movie), c.samples) << c.name;
  }
}

TEST(RunRecords, EmptyRunAddsNothingAndStillMovesTheBase) {
  FragmentMovie movie({{kTrack, 1000}});
  // Starts at 0 so that the value written by the import can be told apart: 5000 + 300 = 5300,
  // although no sample was added.
  uint64_t base = 0;
  ASSERT_EQ(movie.ImportTraf(PlainTraf(Trun(lv::kMFH_TrunDataOffset, {}, 300)), 0, &base), 0);
  EXPECT_TRUE(movie.Samples(kTrack).empty());
  EXPECT_EQ(base, kBase + 300);
}

// 5000 - 6000 would place the data at -1000, before the start of the file. A negative data offset
// alone is no error, as the -1000 case above ends at 4000.
TEST(RunRecords, RunBeforeDataStartIsMalformed) {
  FragmentMovie movie({{kTrack, 1000}});
  EXPECT_EQ(movie.ImportTraf(PlainTraf(
                Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, {{0, 8}}, -6000))),
            lv::kInvalidMovieResource);
  EXPECT_TRUE(movie.Samples(kTrack).empty());
}

TEST(AddSamples, TrackAndDescriptionMustBeKnown) {
  FragmentMovie movie({{kTrack, 1000}});
  Box run = Trun(lv::kMFH_TrunSampleSize, {{0, 8}});
  // Track 7 is not in the movie.
  EXPECT_EQ(movie.ImportTraf(Traf({Tfhd(0x000003, 7, kPlainFields), run})),
            lv::kFragmentSequenceErr);
  // Here the track is known, but the 'tfhd' names no description and no 'trex' was read to supply
  // one.
  EXPECT_EQ(movie.ImportTraf(Traf({Tfhd(0x000001, kTrack, kPlainFields), run})),
            lv::kNoSampleDescriptionErr);
  EXPECT_TRUE(movie.Samples(kTrack).empty());
  // The entry must exist and be false: the switch was set during the imports and is off again even
  // though they failed.
  EXPECT_EQ(movie.Movie()->Switches().count("dbcs"_4cc), 1u);
  EXPECT_FALSE(movie.Movie()->Switches().at("dbcs"_4cc)) << "switched off again";
}

TEST(DurationLimit, StopsTheImportOfFragmentsBeforeTheMediaPasses31Bits) {
  FragmentMovie movie({{kTrack, 1000}});
  lv::MFH_State* state = movie.State();
  Box nearlyFull = Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize, {{0x7FFFFFF0, 4}});
  // Leaves exactly 0xF units of room below 0x7FFFFFFF, which the next run fills to the last unit.
  ASSERT_EQ(movie.ImportTraf(PlainTraf(nearlyFull)), 0);
  EXPECT_FALSE(state->done);

  Box fits = Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize, {{0xF, 4}});
  ASSERT_EQ(movie.ImportTraf(PlainTraf(fits)), 0) << "up to 2^31 - 1 units";
  // The limit is judged for the run as a whole: none of its two samples may arrive, so the count
  // below stays at 2.
  Box passes = Trun(lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize, {{1, 4}, {1, 4}});
  EXPECT_EQ(movie.ImportTraf(PlainTraf(passes)), lv::kMediaTooLong);
  EXPECT_TRUE(state->done);
  EXPECT_EQ(movie.Samples(kTrack).size(), 2u) << "nothing of the run that passes";
  EXPECT_EQ(movie.Track(kTrack).Media()->DecodeDuration(), 0x7FFFFFFF);
  // The reason for stopping is left on the movie as a four-byte property holding the error code.
  // It is copied out with memcpy because the stored bytes need not be aligned for an int32_t.
  const auto& properties = movie.Movie()->Properties();
  auto nope = properties.find({"moov"_4cc, "nope"_4cc});
  ASSERT_NE(nope, properties.end());
  int32_t reason = 0;
  ASSERT_EQ(nope->second.size(), sizeof reason);
  std::memcpy(&reason, nope->second.data(), sizeof reason);
  EXPECT_EQ(reason, lv::kMediaTooLong);

  // This run has no duration, so it would not lengthen the media; it is refused only because the
  // state is already done.
  Box later = Trun(lv::kMFH_TrunSampleSize, {{0, 4}});
  EXPECT_EQ(movie.ImportTraf(PlainTraf(later)), lv::kMediaTooLong) << "no samples once done";
  EXPECT_EQ(movie.Samples(kTrack).size(), 2u);
}

// A run with no per-sample fields declares its count in 16 bytes: all samples but the first
// are alike, and nothing is allocated per declared sample.
TEST(RunWithoutEntries, HundredMillionSamplesWithoutLargeAllocation) {
  constexpr uint32_t kCount = 100'000'000;
  FragmentMovie movie({{kTrack, 1000}});
  ASSERT_EQ(movie.ReadExtends({lvtest::Trex(kTrack, 1, 1, 2, 0x00010000)}), 0);
  // Written field by field: flags, count, data_offset 0 and first_sample_flags 0. The zero flags
  // make the first sample a sync sample, while the others take the non-sync default of the 'trex'.
  Box trun = Box("trun")
                 .U32(lv::kMFH_TrunDataOffset | lv::kMFH_TrunFirstSampleFlags)
                 .U32(kCount)
                 .U32(0)
                 .U32(0);
  ASSERT_EQ(trun.PayloadSize(), 16u);
  Box traf = Traf({Tfhd(0x000001, kTrack, {kBase}), trun});
  // Begins after the boxes are built, so that only allocations of the import count.
  lvtest::AllocationWatch watch;
  ASSERT_EQ(movie.ImportTraf(traf), 0);
  if (watch.Available()) {
    // Even one byte per declared sample would need 100,000,000 bytes, far above this bound of 1
    // MiB.
    EXPECT_LT(watch.Largest(), size_t(1) << 20) << "bytes in one allocation";
  }
  const lvp::SampleTable& samples = movie.Track(kTrack).Media()->Samples();
  ASSERT_EQ(samples.Count(), kCount);
  // The table counts from 1, so kCount is the last sample. With 2 bytes and 1 unit each, it lies
  // at 5000 + 99,999,999 x 2 = 200,004,998 and decodes at 99,999,999.
  EXPECT_TRUE(samples.At(1).sync);
  EXPECT_FALSE(samples.At(2).sync);
  lvp::Sample last = samples.At(kCount);
  EXPECT_FALSE(last.sync);
  EXPECT_EQ(last.dataOffset, kBase + uint64_t(kCount - 1) * 2);
  EXPECT_EQ(last.decodeTime, int64_t(kCount - 1));
}

// Many fragments of two tracks, each read by the walk, where the records of consecutive
// fragments are gathered before they reach the media, give the samples and edits of the same
// fragments added one by one. Some continue the data of the one before, some do not; sizes,
// durations and flags vary; the first ones show later than they decode; an empty-duration
// fragment comes between; a track gathers more records than are added at once.
TEST(StagedRuns, ConsecutiveFragmentsGiveWhatTheyGiveOneByOne) {
  // Two of every three fragments go to the first track, about 4/3 of the staging bound, so its
  // fragments alone outnumber the bound.
  constexpr uint32_t kFragments = 2 * lv::kMFH_MostStagedRecords;
  constexpr uint32_t kSecond = 2;
  constexpr uint32_t kRunFlags = lv::kMFH_TrunSampleDuration | lv::kMFH_TrunSampleSize |
                                 lv::kMFH_TrunSampleFlags | lv::kMFH_TrunCompositionOffset;
  Bytes file;
  std::vector<size_t> moofs;
  // The file holds only 'moof' boxes. These offsets point to no real media; they are only carried
  // into the samples and compared.
  uint64_t data = 100000;
  for (uint32_t i = 0; i < kFragments; ++i) {
    uint32_t track = i % 3 == 2 ? kSecond : kTrack;
    uint32_t size = i % 5 == 0 ? 100 : 40 + i % 7;
    if (i % 4 == 1) data += 1000;  // a gap in the data
    std::vector<TrunSample> samples = {{10u + i % 2, size,
                                        i % 6 == 0 ? lvtest::kSyncFlags : lvtest::kNonSyncFlags,
                                        int32_t(i < 60 && i % 9 == 0 ? 20 : 0)}};
    if (i % 10 == 3) samples.push_back({10, size, lvtest::kNonSyncFlags, 0});
    Box traf = Traf({Tfhd(kTfhdBaseAndDescription, track, {data, 1}), Trun(kRunFlags, samples)});
    // Replaces the fragment built above, whatever its track. The data offset still advances by the
    // samples that were dropped, which leaves one more gap.
    if (i == kFragments / 2)  // empty: its duration comes before the next samples
      traf = Traf({Tfhd(lv::kMFH_TfhdDurationIsEmpty | lv::kMFH_TfhdDefaultDuration, kTrack,
                        {.defaultDuration = 35})});
    data += uint64_t(size) * samples.size();
    // Taken before the box is appended, so it is the offset at which this 'moof' begins.
    moofs.push_back(file.size());
    Bytes moof = Box("moof").Children({lvtest::Mfhd(i + 1), traf}).Build();
    file.insert(file.end(), moof.begin(), moof.end());
  }
  FragmentMovie oneByOne({{kTrack, 1000}, {kSecond, 600}});
  for (size_t offset : moofs) ASSERT_EQ(oneByOne.ImportMoofAt(file, offset), 0) << offset;

  FragmentMovie walked({{kTrack, 1000}, {kSecond, 600}});
  lvtest::OpenData opened(file);
  lv::MFH_State* state = walked.State();
  state->dataHandler = opened.get();
  // Both sizes cover the whole file, so the walk can reach its end in one call.
  state->fileSize = state->availableSize = int64_t(file.size());
  ASSERT_EQ(lv::MFH_WalkFile(state, nullptr), 0);
  // opened is declared after walked and so is destroyed first; clearing the pointer keeps the
  // state from holding a handler that is gone.
  state->dataHandler = nullptr;

  // Copies each edit into an array, which has the equality that EXPECT_EQ needs.
  auto edits = [](const FragmentMovie& movie, uint32_t track) {
    std::vector<std::array<int64_t, 4>> out;
    for (const lvp::EditSegment& e : movie.Edits(track))
      out.push_back({e.duration, e.mediaTime, e.mediaDuration, e.rate});
    return out;
  };
  for (uint32_t track : {kTrack, kSecond}) {
    SCOPED_TRACE(track);
    EXPECT_EQ(SamplesOf(walked, track), SamplesOf(oneByOne, track));
    EXPECT_EQ(edits(walked, track), edits(oneByOne, track));
    // Two empty results would also be equal. Even the second track, with a third of the fragments,
    // must exceed a quarter of their number.
    EXPECT_GT(SamplesOf(walked, track).size(), kFragments / 4);
  }
}

}  // namespace
