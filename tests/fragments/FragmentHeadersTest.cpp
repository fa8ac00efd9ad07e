// The frame of movie fragments: 'trex' defaults from the movie box, 'mfhd' sequence numbers,
// required 'mfhd' and 'tfhd' boxes, boxes passed over, and where each track fragment's data
// begins: the first byte of the 'moof' box, the end of the previous track fragment's data, the
// end of the previous run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fragments/FragmentState.h"
#include "fragments/MovieExtends.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/fragments/FragmentFixtures.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::FragmentMovie;
using lvtest::Mfhd;
using lvtest::Tfhd;
using lvtest::TfhdFields;
using lvtest::Traf;
using lvtest::Trex;
using lvtest::Trun;
using lvtest::TrunSample;

// Track IDs, matched by value in 'trex' and 'tfhd'. The tests below use 7 and 9 as IDs that none
// of their movies declare, so a new track here must not take either.
constexpr uint32_t kVideo = 1;
constexpr uint32_t kAudio = 2;

// Fills only the size of each entry and leaves the duration 0. A run built from these must set
// kMFH_TrunSampleSize, since an entry field is written only when its flag is set.
std::vector<TrunSample> Sizes(std::initializer_list<uint32_t> sizes) {
  std::vector<TrunSample> samples;
  for (uint32_t size : sizes) samples.push_back({0, size});
  return samples;
}

// Absolute file offsets, in the order in which the track holds its samples, so a comparison checks
// the order as well as the places.
std::vector<uint64_t> OffsetsOf(const FragmentMovie& movie, uint32_t track) {
  std::vector<uint64_t> offsets;
  for (const lvp::Sample& s : movie.Samples(track)) offsets.push_back(s.dataOffset);
  return offsets;
}

// Null has two meanings here: the track has no entry, or it has one whose defaults were not set. A
// test that must tell them apart calls MFH_FindTrackEntry itself.
const lv::MFH_TrackDefaults* DefaultsOf(lv::MFH_State* state, uint32_t track) {
  lv::MFH_TrackEntry* entry = lv::MFH_FindTrackEntry(state, track);
  return entry && entry->hasDefaults ? &entry->defaults : nullptr;
}

// A track fragment of one sample of 4 bytes at an explicit base.
Box OneSampleTraf(uint32_t track) {
  // The braces give base offset 100 and sample description 1. With an explicit base the sample's
  // place does not depend on where the 'moof' lies, so the sequence tests can import several of
  // these at offset 0.
  return Traf(
      {Tfhd(lv::kMFH_TfhdBaseDataOffset | lv::kMFH_TfhdSampleDescriptionIndex, track, {100, 1}),
       Trun(lv::kMFH_TrunSampleSize, Sizes({4}))});
}

// Twenty bytes: an 8-byte header and three 4-byte fields. Put before a 'moof', it makes the 'moof'
// offset nonzero, so counting from the start of the file gives a different result from counting
// from the 'moof'.
Bytes Ftyp() {
  return Box("ftyp").Code("isom").U32(0).Code("isom").Build();
}

TEST(MovieExtends, TrackDefaultsFromTheFirstTrexOfEachTrack) {
  FragmentMovie movie({{kVideo, 1000}, {kAudio, 1000}});
  // The order of the children matters. The 'trex' of the unknown track 9 comes first, to show that
  // reading goes on after it, and the second audio 'trex' has other values, so an overwrite would
  // show in the checks below.
  ASSERT_EQ(movie.ReadExtends({Box("mehd").U32(0x01000000).U64(0x123456789), Trex(9, 1, 1, 1, 0),
                               Trex(kAudio, 2, 1024, 6, 0x02000000), Trex(kAudio, 3, 1, 1, 0),
                               Trex(kVideo, 1, 512, 0, 0x00010000)}),
            0);
  lv::MFH_State* state = movie.State();
  EXPECT_TRUE(state->hasMovieExtends);
  EXPECT_EQ(state->fragmentDuration, 0x123456789u) << "a 64-bit 'mehd' of version 1";
  const lv::MFH_TrackDefaults* audio = DefaultsOf(state, kAudio);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->defaultSampleDescriptionIndex, 2u) << "the first 'trex' of the track";
  EXPECT_EQ(audio->defaultSampleDuration, 1024u);
  EXPECT_EQ(audio->defaultSampleSize, 6u);
  // The defaults keep the upper 16 bits of the 32-bit sample flags: 0x02000000 becomes 0x0200
  // here, and 0x00010000 becomes 0x0001 for the video track.
  EXPECT_EQ(audio->defaultSampleFlags, 0x0200);
  const lv::MFH_TrackDefaults* video = DefaultsOf(state, kVideo);
  ASSERT_NE(video, nullptr) << "read after a 'trex' of a track the movie does not have";
  EXPECT_EQ(video->defaultSampleDuration, 512u);
  EXPECT_EQ(video->defaultSampleFlags, 0x0001);
  // Asks for the entry itself, because DefaultsOf would also give null for an entry without
  // defaults. A 'trex' alone must not create an entry.
  EXPECT_EQ(lv::MFH_FindTrackEntry(state, 9), nullptr);
}

// Each block has a fresh movie, so no state carries over. Missing pieces have different outcomes:
// no resource and a truncated 'trex' are errors, while a movie box without 'trak' or without
// 'mvex' reads successfully.
TEST(MovieExtends, WhatTheMovieBoxLacks) {
  {
    FragmentMovie movie({{kVideo, 1000}});
    EXPECT_EQ(lv::MFH_ReadMovieExtends(movie.State()), lv::kParamErr) << "no movie resource";
  }
  {
    FragmentMovie movie({{kVideo, 1000}});
    // A version 0 'mehd' holds a 32-bit duration. It is still read when there are no tracks to
    // give defaults to.
    ASSERT_EQ(movie.ReadExtends({Box("mehd").U32(0).U32(3000), Trex(kVideo, 1, 1, 1, 0)}, false),
              0);
    EXPECT_EQ(movie.State()->fragmentDuration, 3000u);
    EXPECT_EQ(DefaultsOf(movie.State(), kVideo), nullptr) << "no 'trak': no 'trex' is read";
  }
  {
    FragmentMovie movie({{kVideo, 1000}});
    // This 'trex' ends after its description index, with the default duration, size and flags
    // missing. The track must not be left with half-read defaults.
    EXPECT_EQ(movie.ReadExtends({Box("trex").U32(0).U32(kVideo).U32(1)}),
              lv::kInvalidMovieResource);
    EXPECT_EQ(DefaultsOf(movie.State(), kVideo), nullptr);
  }
  {
    FragmentMovie movie({{kVideo, 1000}});
    Bytes moov = Box("moov").Child(Box("trak")).Build();
    lv::Handle resource = lvtest::HandleOf(moov);
    // The resource is set by hand because ReadExtends would put an 'mvex' into the movie box.
    // Handle and size are set together, as the reader needs both.
    movie.State()->movieResource = resource;
    movie.State()->movieResourceSize = uint32_t(moov.size());
    EXPECT_EQ(lv::MFH_ReadMovieExtends(movie.State()), 0);
    EXPECT_FALSE(movie.State()->hasMovieExtends);
    EXPECT_FALSE(movie.State()->trackTable.Exists());
    // The state must let go of the handle before it is released; otherwise it would hold a
    // dangling handle when the movie is destroyed at the end of the block.
    movie.State()->movieResource = nullptr;
    lv::HostReleaseHandle(resource);
  }
}

// The first number is free, so a sequence may start at 5. After it both a gap and a repeat are
// refused, and the successor is computed in 32 bits, so 0xFFFFFFFF is followed by 0.
TEST(FragmentSequence, EachNumberOneMoreThanTheLast) {
  const struct {
    std::string name;
    std::vector<uint32_t> sequence;
    std::vector<lv::OSErr> results;
    size_t samples;
  } cases[] = {
      {"5 6 7", {5, 6, 7}, {0, 0, 0}, 3},
      {"5 7", {5, 7}, {0, lv::kFragmentSequenceErr}, 1},
      {"5 5", {5, 5}, {0, lv::kFragmentSequenceErr}, 1},
      {"0xFFFFFFFF then 0", {0xFFFFFFFF, 0}, {0, 0}, 2},
  };
  for (const auto& c : cases) {
    FragmentMovie movie({{kVideo, 1000}});
    for (size_t i = 0; i < c.sequence.size(); ++i) {
      Bytes file = Box("moof").Child(Mfhd(c.sequence[i])).Child(OneSampleTraf(kVideo)).Build();
      EXPECT_EQ(movie.ImportMoofAt(file, 0), c.results[i]) << c.name << " #" << i;
    }
    // In these cases a failure is always a wrong number, and that ends the import. The error code
    // alone does not tell: the next test gets the same code for an unknown track while done stays
    // false.
    EXPECT_EQ(movie.State()->done, c.results.back() != 0) << c.name;
    EXPECT_EQ(movie.Samples(kVideo).size(), c.samples) << c.name;
  }
}

// The first pass adds the sample of track 1 and then fails at track 7. Neither the sample nor the
// sequence number is taken back, so on the second pass number 1 is no longer the expected one and
// the fragment is refused before its first track fragment adds a sample again.
TEST(FragmentSequence, FragmentMetAgainAfterAFailureAddsNothingTwice) {
  FragmentMovie movie({{kVideo, 1000}});
  Bytes file =
      Box("moof").Child(Mfhd(1)).Child(OneSampleTraf(kVideo)).Child(OneSampleTraf(7)).Build();
  EXPECT_EQ(movie.ImportMoofAt(file, 0), lv::kFragmentSequenceErr) << "track 7 is not there";
  EXPECT_FALSE(movie.State()->done);
  EXPECT_EQ(movie.ImportMoofAt(file, 0), lv::kFragmentSequenceErr) << "its number repeats";
  EXPECT_TRUE(movie.State()->done);
  EXPECT_EQ(movie.Samples(kVideo).size(), 1u);
}

TEST(FragmentBoxes, RequiredAndPassedOver) {
  const struct {
    std::string name;
    Box moof;
    lv::OSErr result;
    // Samples the track holds afterwards, checked on failure too. A failure does not undo earlier
    // track fragments: in the last case the 'free' box claims 64 bytes, more than its parent has
    // left, yet the sample read before it stays.
    size_t samples;
  } cases[] = {
      {"no 'mfhd'", Box("moof").Child(OneSampleTraf(kVideo)), lv::kParamErr, 0},
      {"'mfhd' cut short", Box("moof").Child(Box("mfhd").U32(0)).Child(OneSampleTraf(kVideo)),
       lv::kInvalidMovieResource, 0},
      {"no 'tfhd'",
       Box("moof").Child(Mfhd(1)).Child(Traf({Trun(lv::kMFH_TrunSampleSize, Sizes({4}))})),
       lv::kParamErr, 0},
      {"'tfhd' cut in its base offset",
       Box("moof").Child(Mfhd(1)).Child(
           Traf({Box("tfhd").U32(lv::kMFH_TfhdBaseDataOffset).U32(kVideo).U32(0)})),
       lv::kInvalidMovieResource, 0},
      {"other boxes",
       Box("moof")
           .Child(Mfhd(1))
           .Child(Box("pssh").U32(0))
           .Child(Traf({Tfhd(lv::kMFH_TfhdBaseDataOffset | lv::kMFH_TfhdSampleDescriptionIndex,
                             kVideo, {100, 1}),
                        Box("sdtp").U8(0), Trun(lv::kMFH_TrunSampleSize, Sizes({4}))})),
       0, 1},
      {"a child past its parent",
       Box("moof")
           .Child(Mfhd(1))
           .Child(OneSampleTraf(kVideo))
           .Raw(Box("free").DeclaredSize(64).Build()),
       lv::kInvalidMovieResource, 1},
  };
  for (const auto& c : cases) {
    FragmentMovie movie({{kVideo, 1000}});
    EXPECT_EQ(movie.ImportMoofAt(c.moof.Build(), 0), c.result) << c.name;
    EXPECT_EQ(movie.Samples(kVideo).size(), c.samples) << c.name;
  }
}

// A file of 'ftyp', one 'moof' and its 'mdat'; the 'moof' is made for the distance from its
// first byte to the first byte of the 'mdat' payload, which its size fixes.
struct MoofFile {
  Bytes file;
  uint64_t moofOffset;
  uint64_t data;  // file offset of the 'mdat' payload
};

// Builds the 'moof' twice because its data_offset depends on its own size. The first pass with 0
// only measures; the second has the same size, since the field has a fixed width. So moofFor may
// use its argument for values only, not to choose which boxes or fields to write.
MoofFile MakeMoofFile(const std::function<Box(int32_t dataFromMoof)>& moofFor, bool largeHeader) {
  auto build = [&](const Box& box) { return largeHeader ? box.Build64() : box.Build(); };
  Bytes ftyp = Ftyp();
  // The 8 is the 'mdat' header. For a 'moof' of 100 bytes the distance is 108, and after the 20
  // bytes of 'ftyp' the payload begins at file offset 128.
  int32_t dataFromMoof = int32_t(build(moofFor(0)).size() + 8);
  Bytes moof = build(moofFor(dataFromMoof));
  return {lvtest::Concat({ftyp, moof, Box("mdat").Zeros(64).Build()}), ftyp.size(),
          ftyp.size() + size_t(dataFromMoof)};
}

TEST(BaseOffsets, WhereEachTrackFragmentAndRunBegins) {
  using Offsets = std::vector<int64_t>;  // from the 'mdat' payload
  const uint32_t described = lv::kMFH_TfhdSampleDescriptionIndex;
  // The 0 for the base offset is not written unless its flag is set, and no case in this table
  // sets it. Only the description index reaches the 'tfhd'.
  const TfhdFields kFirstDescription{0, 1};
  const struct {
    std::string name;
    std::function<Box(int32_t)> moof;
    bool largeHeader;
    Offsets video;
    Offsets audio;
  } cases[] = {
      {"first from the 'moof' box, next after the previous one's data",
       [&](int32_t d) {
         // Video takes 3 × 10 bytes from the start of the payload, so audio, which has no offset
         // of its own, begins at 30.
         return Box("moof").Children({Mfhd(1),
                                      Traf({Tfhd(described, kVideo, kFirstDescription),
                                            Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize,
                                                 Sizes({10, 10, 10}), d)}),
                                      Traf({Tfhd(described, kAudio, kFirstDescription),
                                            Trun(lv::kMFH_TrunSampleSize, Sizes({7, 7}))})});
       },
       false,
       {0, 10, 20},
       {30, 37}},
      {"the next one's data_offset counts from the previous one's data",
       [&](int32_t d) {
         // The second data_offset is 2, not a distance from the 'moof': 30 bytes of video data
         // plus 2 gives 32.
         return Box("moof").Children(
             {Mfhd(1),
              Traf({Tfhd(described, kVideo, kFirstDescription),
                    Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, Sizes({10, 10, 10}),
                         d)}),
              Traf({Tfhd(described, kAudio, kFirstDescription),
                    Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, Sizes({7, 7}), 2)})});
       },
       false,
       {0, 10, 20},
       {32, 39}},
      {"with a 64-bit 'moof' header",
       [&](int32_t d) {
         // The base is the first byte of the 'moof' header whatever its length. Counting from a
         // fixed 8 bytes before the children would put both tracks 8 bytes too far.
         return Box("moof").Children(
             {Mfhd(1),
              Traf({Tfhd(described, kVideo, kFirstDescription),
                    Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, Sizes({10}), d)}),
              Traf({Tfhd(described, kAudio, kFirstDescription),
                    Trun(lv::kMFH_TrunSampleSize, Sizes({7}))})});
       },
       true,
       {0},
       {10}},
      {"default base is the 'moof' for every track fragment",
       [&](int32_t d) {
         // With the flag the audio offset is d + 20 from the 'moof'. Were it added to the end of
         // the video data instead, the sample would land at d + 40 in the payload.
         return Box("moof").Children(
             {Mfhd(1),
              Traf({Tfhd(described | lv::kMFH_TfhdDefaultBaseIsMoof, kVideo, kFirstDescription),
                    Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, Sizes({10, 10}), d)}),
              Traf({Tfhd(described | lv::kMFH_TfhdDefaultBaseIsMoof, kAudio, kFirstDescription),
                    Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, Sizes({7}), d + 20)})});
       },
       false,
       {0, 10},
       {20}},
      {"runs without data_offset follow the previous run",
       [&](int32_t d) {
         // The video runs end at 20, 30 and 40. Audio lacks the default-base flag and begins at
         // 40, so a track fragment based on the 'moof' still moves the running base for the next
         // one.
         return Box("moof").Children(
             {Mfhd(1),
              Traf({Tfhd(described | lv::kMFH_TfhdDefaultBaseIsMoof, kVideo, kFirstDescription),
                    Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, Sizes({10, 10}), d),
                    Trun(lv::kMFH_TrunSampleSize, Sizes({10})),
                    Trun(lv::kMFH_TrunSampleSize, Sizes({5, 5}))}),
              Traf({Tfhd(described, kAudio, kFirstDescription),
                    Trun(lv::kMFH_TrunSampleSize, Sizes({7})),
                    Trun(lv::kMFH_TrunSampleSize, Sizes({7}))})});
       },
       false,
       {0, 10, 20, 30, 35},
       {40, 47}},
  };
  for (const auto& c : cases) {
    MoofFile layout = MakeMoofFile(c.moof, c.largeHeader);
    FragmentMovie movie({{kVideo, 1000}, {kAudio, 1000}});
    ASSERT_EQ(movie.ImportMoofAt(layout.file, layout.moofOffset), 0) << c.name;
    // Turns offsets within the payload into file offsets, because the payload's place differs from
    // case to case with the size of the 'moof'.
    auto expect = [&](const Offsets& relative) {
      std::vector<uint64_t> offsets;
      for (int64_t r : relative) offsets.push_back(uint64_t(int64_t(layout.data) + r));
      return offsets;
    };
    EXPECT_EQ(OffsetsOf(movie, kVideo), expect(c.video)) << c.name;
    EXPECT_EQ(OffsetsOf(movie, kAudio), expect(c.audio)) << c.name;
  }
}

// The video 'tfhd' also sets the default-base flag, which must give way to the explicit base. The
// file has no 'mdat' and the bases lie past its end, so the import must succeed without reading
// sample data.
TEST(BaseOffsets, ExplicitBaseDataOffsetWins) {
  FragmentMovie movie({{kVideo, 1000}, {kAudio, 1000}});
  Bytes file = lvtest::Concat(
      {Ftyp(),
       Box("moof")
           .Children(
               {Mfhd(1),
                Traf({Tfhd(lv::kMFH_TfhdBaseDataOffset | lv::kMFH_TfhdSampleDescriptionIndex |
                               lv::kMFH_TfhdDefaultBaseIsMoof,
                           kVideo, {9000, 1}),
                      Trun(lv::kMFH_TrunDataOffset | lv::kMFH_TrunSampleSize, Sizes({10}), 16),
                      Trun(lv::kMFH_TrunSampleSize, Sizes({10}))}),
                Traf({Tfhd(lv::kMFH_TfhdBaseDataOffset | lv::kMFH_TfhdSampleDescriptionIndex,
                           kAudio, {4000, 1}),
                      Trun(lv::kMFH_TrunSampleSize, Sizes({7}))})})
           .Build()});
  ASSERT_EQ(movie.ImportMoofAt(file, Ftyp().size()), 0);
  // 9000 + 16 gives 9016, and the second run follows its 10 bytes at 9026. Audio starts at its own
  // 4000 rather than at 9036, where the video data end.
  EXPECT_EQ(OffsetsOf(movie, kVideo), (std::vector<uint64_t>{9016, 9026}));
  EXPECT_EQ(OffsetsOf(movie, kAudio), (std::vector<uint64_t>{4000}));
}

}  // namespace
