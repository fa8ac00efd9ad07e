// The AMR importer on small byte strings: the frame walk, the grouping into samples, the data
// window, validation and the errors that leave no track.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/Movie.h"
#include "speech/AmrSoundDescription.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;
using Bytes = std::vector<uint8_t>;

constexpr int16_t kImportFromHandle = 1;
constexpr int16_t kValidate = 14;
constexpr int16_t kSetDataWindow = 19;
constexpr int16_t kValidateDataRef = 24;
// Whole frame sizes in bytes, indexed by frame type and counting the header byte. For a type with
// size 0, Amr writes the header byte alone.
const uint8_t kFrameSize[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 6, 6, 6, 0, 0, 0, 1};

// AMR data: the magic, then one frame of each type given (header byte and zero speech bits).
Bytes Amr(std::initializer_list<std::pair<int, int>> runs, const char* magic = "#!AMR\n") {
  Bytes bytes(magic, magic + std::strlen(magic));
  for (auto [type, count] : runs)
    for (int i = 0; i < count; ++i) {
      // The type sits above the low three bits: type 7 gives 0x38 | 0x04 = 0x3C, the byte that the
      // data window test uses as filler after its AMR data.
      bytes.push_back(uint8_t(type << 3 | 0x04));
      // The header byte is already written, so one byte less follows. Without the test for 0, a
      // size of 0 would turn into a count of -1.
      bytes.insert(bytes.end(), kFrameSize[type] > 0 ? kFrameSize[type] - 1 : 0, 0);
    }
  return bytes;
}

// What one import answered and left in the movie. The -1 defaults differ from 0, so a test that
// expects 0 also proves that the importer wrote the value. The movie is owned here and outlives
// the call, so its tracks can still be examined.
struct Imported {
  lv::ComponentResult result = 0;
  int32_t flags = -1;
  lv::TimeValue added = -1;
  lv::Track used = nullptr;
  lvp::MovieOwner movie = lvp::MakeMovie();
  // {offset, size, duration} of every sample
  std::vector<std::tuple<uint64_t, uint32_t, int64_t>> samples;
  int64_t mediaDuration = -1;
};

Imported Import(const Bytes& data, uint32_t windowOffset = 0, uint32_t windowLimit = 0,
                int32_t inFlags = 0, lv::TimeValue atTime = 0) {
  lvtest::Instance amr(lvtest::FindImporter("amr "_4cc, "krvo"_4cc));
  Imported out;
  // With both values 0 the window selector is not called at all, so the importer runs with its own
  // default window.
  if (windowOffset || windowLimit) {
    EXPECT_EQ(amr.Call(kSetDataWindow, windowOffset, windowLimit), 0);
  }
  lv::Handle h = lvtest::HandleOf(data);
  out.result = amr.Call(kImportFromHandle, h, out.movie.get(), static_cast<lv::Track>(nullptr),
                        &out.used, atTime, &out.added, inFlags, &out.flags);
  lv::HostReleaseHandle(h);
  // Samples and duration are read only when there is exactly one track. A failed import therefore
  // keeps mediaDuration at -1, while an empty track gives 0.
  if (out.movie->TrackCount() == 1) {
    const lv::MediaRecord* media = out.movie->IndexedTrack(1)->Media();
    out.mediaDuration = media->DecodeDuration();
    for (const lvp::Sample& s : media->AllSamples())
      out.samples.emplace_back(s.dataOffset, s.size, s.duration);
  }
  return out;
}

TEST(AmrImport, GroupsTenFramesToASampleAndKeepsTheRest) {
  Imported twentyFive = Import(Amr({{7, 25}}));
  ASSERT_EQ(twentyFive.result, 0);
  EXPECT_EQ(twentyFive.flags, 1);
  using S = std::tuple<uint64_t, uint32_t, int64_t>;
  // Ten type-7 frames of 32 bytes make 320 bytes and 10 * 160 = 1600 time units. The first sample
  // starts after the 6 bytes of the magic, the next at 6 + 320 = 326, and the five frames left
  // over start at 646 with 160 bytes and 800 units.
  EXPECT_EQ(twentyFive.samples,
            (std::vector<S>{{6, 320, 1600}, {326, 320, 1600}, {646, 160, 800}}));
  EXPECT_EQ(twentyFive.mediaDuration, 4000);
  EXPECT_EQ(twentyFive.added, 300);  // half a second in the movie's 600
  EXPECT_NE(twentyFive.used, nullptr);

  // The last frame alone is a sample too: no speech is dropped.
  Imported twentyOne = Import(Amr({{7, 21}}));
  EXPECT_EQ(twentyOne.samples, (std::vector<S>{{6, 320, 1600}, {326, 320, 1600}, {646, 32, 160}}));
  EXPECT_EQ(twentyOne.mediaDuration, 21 * 160);
}

TEST(AmrImport, HandsReferencesOverInBatchesOfEight) {
  // 85 frames make eight full samples and one of five frames, so the ninth falls just past a batch
  // of eight and is lost if the last, partly filled batch is not handed over.
  Imported imported = Import(Amr({{0, 85}}));
  ASSERT_EQ(imported.result, 0);
  ASSERT_EQ(imported.samples.size(), 9u);
  EXPECT_EQ(imported.samples[7], std::make_tuple(uint64_t(6 + 70 * 13), 130u, int64_t(1600)));
  EXPECT_EQ(imported.samples[8], std::make_tuple(uint64_t(6 + 80 * 13), 65u, int64_t(800)));
  EXPECT_EQ(imported.mediaDuration, 85 * 160);
}

TEST(AmrImport, FrameWalkStopsAtAnUnacceptedTypeOrACutFrame) {
  struct Case {
    const char* name;
    Bytes data;
    int64_t duration;
    size_t samples;
  } cases[] = {
      {"type 13 after 4 frames", Amr({{7, 4}, {13, 1}, {7, 30}}), 4 * 160, 1},
      {"type 12 after 12 frames", Amr({{2, 12}, {12, 1}, {2, 5}}), 12 * 160, 2},
      {"no-data frames are 20 ms of silence", Amr({{7, 3}, {15, 7}, {7, 2}}), 12 * 160, 2},
      {"comfort noise frames", Amr({{8, 5}}), 5 * 160, 1},
      {"a last frame cut short",
       [] {
         Bytes b = Amr({{7, 11}});
         // The eleventh frame now has 31 of its 32 bytes, so only the ten whole frames before it
         // count and they fill one sample.
         b.pop_back();
         return b;
       }(),
       10 * 160, 1},
      {"the magic alone is an empty track", Amr({}), 0, 0},
      {"a lone frame header", Amr({{15, 1}}), 160, 1},
  };
  // Stopping early is no error: the frames before the stop are kept and the result is 0. Valid
  // frames after the stop, such as the 30 in the first case, must not be counted.
  for (const Case& c : cases) {
    Imported imported = Import(c.data);
    EXPECT_EQ(imported.result, 0) << c.name;
    EXPECT_EQ(imported.flags, 1) << c.name;
    EXPECT_EQ(imported.mediaDuration, c.duration) << c.name;
    EXPECT_EQ(imported.samples.size(), c.samples) << c.name;
  }
}

// The wide-band magic has its first five characters in common with the narrow-band one, and the
// last case holds just those five. Both are refused only if the sixth byte, the newline, is
// compared too.
TEST(AmrImport, DataThatAreNotNarrowBandAmrLeaveNoTrack) {
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"wide-band magic", Amr({{7, 20}}, "#!AMR-WB\n")},
      {"one byte", Bytes{'#'}},
      {"empty", Bytes{}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"magic cut short", Bytes{'#', '!', 'A', 'M', 'R'}},
  };
  for (const Case& c : cases) {
    Imported imported = Import(c.data);
    EXPECT_EQ(imported.result, lv::kNoMovieFound) << c.name;
    EXPECT_EQ(imported.flags, 0) << c.name;
    EXPECT_EQ(imported.used, nullptr) << c.name;
    EXPECT_EQ(imported.movie->TrackCount(), 0u) << c.name;
  }
}

TEST(AmrImport, AddingToATargetTrackIsRefused) {
  // The 4 goes in as the input flags. Import still passes a null target track, so the flag is the
  // one thing that sets this call apart from a plain import of the same data.
  Imported imported = Import(Amr({{7, 10}}), 0, 0, 4);
  EXPECT_EQ(imported.result, lv::kParamErr);
  EXPECT_EQ(imported.movie->TrackCount(), 0u);
}

TEST(AmrImport, AnErrorAfterTheTrackWasMadeLeavesNoTrack) {
  // The host refuses a segment before the movie's start, once the samples are in.
  Imported imported = Import(Amr({{7, 25}}), 0, 0, 0, -600);
  EXPECT_EQ(imported.result, lv::kParamErr);
  EXPECT_EQ(imported.flags, 0);
  EXPECT_EQ(imported.used, nullptr);
  EXPECT_EQ(imported.movie->TrackCount(), 0u);
}

TEST(AmrImport, InsertsAtTheGivenMovieTime) {
  Imported imported = Import(Amr({{7, 25}}), 0, 0, 0, 600);
  ASSERT_EQ(imported.result, 0);
  // The added time is the length of the new stretch, not its end: the track lasts 600 + 300 = 900,
  // with the sound starting at 600.
  EXPECT_EQ(imported.added, 300);
  EXPECT_EQ(imported.movie->IndexedTrack(1)->Duration(), 900);
  Imported empty = Import(Amr({}), 0, 0, 0, 600);
  ASSERT_EQ(empty.result, 0);
  EXPECT_EQ(empty.added, 0);  // not a negative stretch
}

TEST(AmrImport, DataWindowPlacesTheMagicAndLimitsTheData) {
  Bytes data(100, 0xEE);
  Bytes amr = Amr({{7, 25}});
  data.insert(data.end(), amr.begin(), amr.end());

  data.insert(data.end(), 50, 0x3C);  // a type-7 frame and a frame cut short

  using S = std::tuple<uint64_t, uint32_t, int64_t>;
  // The limit is an end position, not a length: 100 + 806 = 906 here. Sample offsets count from
  // the start of the data and not of the window, so the first one is 100 + 6 = 106.
  Imported limited = Import(data, 100, uint32_t(100 + amr.size()));
  ASSERT_EQ(limited.result, 0);
  EXPECT_EQ(limited.samples, (std::vector<S>{{106, 320, 1600}, {426, 320, 1600}, {746, 160, 800}}));

  // A limit of 0 means up to the end of the data. The 50 bytes of filler then give one more frame
  // of 32 bytes and leave 18, too few for another, so the last sample grows to six frames: 192
  // bytes and 960 units.
  Imported toTheEnd = Import(data, 100, 0);
  ASSERT_EQ(toTheEnd.result, 0);
  EXPECT_EQ(toTheEnd.samples.back(), S(746, 192, 960));

  EXPECT_EQ(Import(data, 100, 90).result, lv::kNoMovieFound);  // a limit before the offset
  EXPECT_EQ(Import(data, 0, 0).result, lv::kNoMovieFound);     // the magic is not at 0
}

TEST(AmrSoundDescription, HoldsFixedFieldsNativeAndExtensionsBigEndian) {
  lvtest::RegisterPlugin();
  lv::Handle h = nullptr;
  ASSERT_EQ(lv::BuildAmrSoundDescription(&h), 0);
  ASSERT_EQ(lv::HostHandleLength(h), 107);
  const char* d = *h;
  // The fields are copied out with memcpy, which needs no alignment and keeps the machine's own
  // byte order.
  auto native32 = [&](int at) {
    uint32_t v;
    std::memcpy(&v, d + at, 4);
    return v;
  };
  auto native16 = [&](int at) {
    int16_t v;
    std::memcpy(&v, d + at, 2);
    return v;
  };
  EXPECT_EQ(native32(0), 107u);
  EXPECT_EQ(native32(4), "samr"_4cc);
  EXPECT_EQ(native16(14), 1);
  EXPECT_EQ(native16(16), 1);
  EXPECT_EQ(native16(24), 1);
  EXPECT_EQ(native16(26), 16);
  EXPECT_EQ(native16(28), -2);
  // The sample rate in 16.16 fixed point: 8000 is 0x1F40, moved up by 16 bits.
  EXPECT_EQ(native32(32), 0x1F400000u);
  EXPECT_EQ(native32(36), 1600u);
  EXPECT_EQ(native32(40), 320u);
  EXPECT_EQ(native32(44), 320u);
  EXPECT_EQ(native32(48), 2u);
  const uint8_t extensions[] = {
      0,   0,   0,   55,  'w', 'a',  'v',  'e', 0,   0, 0, 12, 'f', 'r', 'm', 'a', 's', 'a', 'm',
      'r', 0,   0,   0,   10,  'e',  'n',  'd', 'a', 0, 0, 0,  0,   0,   17,  's', 'a', 'm', 'r',
      'k', 'r', 'v', 'o', 1,   0xFF, 0x81, 0,   10,  0, 0, 0,  8,   0,   0,   0,   0};
  // The fixed part ends at 52, and 52 + 55 = 107 is the whole handle, so the comparison leaves no
  // byte of the extensions unchecked.
  static_assert(sizeof extensions == 55);
  EXPECT_EQ(std::memcmp(d + 52, extensions, 55), 0);
  lv::HostReleaseHandle(h);
}

TEST(AmrValidation, AnswersOneForAmrAndMakesNoTrack) {
  lvtest::Instance amr(lvtest::FindImporter("amr "_4cc, "krvo"_4cc));
  for (auto [data, expected] : {std::pair{Amr({{7, 3}}), 1}, std::pair{Amr({}), 1},
                                std::pair{Amr({{7, 3}}, "#!AMR-WB\n"), 0}}) {
    lv::Handle h = lvtest::HandleOf(data);
    // 9 is neither answer, so a validator that leaves the byte alone fails the test.
    uint8_t valid = 9;
    // Foreign data is not an error of the call: the result stays 0 and the refusal is told in the
    // byte alone.
    EXPECT_EQ(amr.Call(kValidate, static_cast<const lv::FileSpec*>(nullptr), h, &valid), 0);
    EXPECT_EQ(valid, expected);
    lv::HostReleaseHandle(h);
  }
  // The handle and the answer pointer are both null here and in the call below, so kParamErr shows
  // that the pair is refused, not which of the two was caught.
  EXPECT_EQ(amr.Call(kValidate, static_cast<const lv::FileSpec*>(nullptr),
                     static_cast<lv::Handle>(nullptr), static_cast<uint8_t*>(nullptr)),
            lv::kParamErr);
  EXPECT_EQ(amr.Call(kValidateDataRef, static_cast<lv::Handle>(nullptr), "alis"_4cc,
                     static_cast<uint8_t*>(nullptr)),
            lv::kParamErr);
}

}  // namespace
