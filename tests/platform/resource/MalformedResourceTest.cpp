// Malformed resources are refused with -2002, and the movie is left as it was: no track of the
// build stays, half built or whole.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/resource/ResourceFixtures.h"

namespace {

using namespace restest;

struct Case {
  const char* name;
  std::function<Bytes()> resource;
};

Box Sound(uint32_t id, const Tables& t) {
  return Trak(Tkhd(id), SoundMedia(t));
}
// A good track, then one whose tables are changed by `change`.
Bytes SecondTrackWith(const std::function<void(Tables&)>& change) {
  Tables t = SmallTables();
  change(t);
  return Moov(Mvhd(600), {Sound(1, SmallTables()), Sound(2, t)});
}
Bytes OneTrack(const Box& trak) {
  return Moov(Mvhd(600), {trak});
}
Box StblWith(std::initializer_list<Box> children) {
  return Box("stbl").Children(children);
}
Box SoundStsd() {
  return Stsd({SoundEntry("samr", 1, 8000)});
}

const Case kCases[] = {
    {"SampleToChunkStartsAfterChunkOne",
     [] { return SecondTrackWith([](Tables& t) {
            t.stsc = {{2, 3, 1}};
          }); }},
    {"SampleToChunkNamesAChunkThatIsNotThere",
     // The samples it places add up; the third entry's chunks are not there.
     [] { return SecondTrackWith([](Tables& t) {
            t.stsc = {{1, 2, 1}, {2, 1, 1}, {3, 5, 1}};
          }); }},
    {"SampleToChunkGoesBack",
     [] { return SecondTrackWith([](Tables& t) {
            t.stsc = {{1, 2, 1}, {1, 1, 1}};
          }); }},
    {"SampleToChunkNamesAMissingDescription",
     [] { return SecondTrackWith([](Tables& t) {
            t.stsc = {{1, 2, 1}, {2, 1, 2}};
          }); }},
    {"SampleToChunkPlacesTooManySamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.stsc = {{1, 2, 1}};
          }); }},
    {"SampleToChunkPlacesTooFewSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.stsc = {{1, 1, 1}};
          }); }},
    {"SamplesButNoChunks",
     [] {
       return SecondTrackWith([](Tables& t) {
         t.stsc = {};
         t.chunkOffsets = {};
       });
     }},
    {"DurationsForFewerSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.stts = {{2, 5}};
          }); }},
    {"DurationsForMoreSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.stts = {{4, 5}};
          }); }},
    {"CompositionOffsetsForFewerSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.ctts = {{{2, 5}}};
          }); }},
    {"SyncSampleZero", [] { return SecondTrackWith([](Tables& t) {
                              t.stss = {{0, 2}};
                            }); }},
    {"SyncSamplePastTheLast", [] { return SecondTrackWith([](Tables& t) {
                                     t.stss = {{1, 4}};
                                   }); }},
    {"SyncSamplesGoBack", [] { return SecondTrackWith([](Tables& t) {
                                 t.stss = {{3, 1}};
                               }); }},
    {"DependencyFlagsForFewerSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.sdtp = Bytes{0, 0};
          }); }},
    {"DependencyFlagsForMoreSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.sdtp = Bytes{0, 0, 0, 0};
          }); }},
    {"CompactSizesOfThreeBits",
     [] { return SecondTrackWith([](Tables& t) { t.compactBits = 3; }); }},
    {"SizeCountBeyondTheAtom",
     [] {
       Box stsz = Box("stsz").Full(0, 0).U32(0).U32(0x40000000).U32(100);
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith({SoundStsd(), stsz}))));
     }},
    {"ChunkOffsetCountBeyondTheAtom",
     [] {
       Box stco = Box("stco").Full(0, 0).U32(0xFFFFFFFF).U32(8);
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith({SoundStsd(), stco}))));
     }},
    {"DurationCountBeyondTheAtom",
     [] {
       Box stts = Box("stts").Full(0, 0).U32(0x20000000).U32(1).U32(1);
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith({SoundStsd(), stts}))));
     }},
    {"SyncCountBeyondTheAtom",
     [] {
       Box stss = Box("stss").Full(0, 0).U32(3).U32(1);
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith({SoundStsd(), stss}))));
     }},
    {"BothChunkOffsetTables",
     [] {
       Box co64 = Box("co64").Full(0, 0).U32(0);
       Box stco = Box("stco").Full(0, 0).U32(0);
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith({SoundStsd(), stco, co64}))));
     }},
    {"DescriptionCountBeyondTheAtom",
     [] {
       Box stsd = Box("stsd").Full(0, 0).U32(1000).Child(SoundEntry("samr", 1, 8000));
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith({stsd}))));
     }},
    {"DescriptionShorterThanAnEntryHeader",
     [] {
       Box stsd = Box("stsd").Full(0, 0).U32(2).Child(Box("samr").U32(0)).Zeros(24);
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith({stsd}))));
     }},
    {"VideoDescriptionShorterThanItsFixedPart",
     [] {
       Box stsd = Box("stsd").Full(0, 0).U32(1).Child(Box("mp4v").Zeros(60));
       return OneTrack(Trak(Tkhd(1), Media("vide", 600, StblWith({stsd}))));
     }},
    {"VideoColourTablePassingTheEntry",
     [] {
       Box entry = Box("mp4v").Zeros(6).U16(1).Zeros(66).U16(24).U16(0);  // table ID 0, no table
       return OneTrack(Trak(Tkhd(1), Media("vide", 600, StblWith({Stsd({entry})}))));
     }},
    {"NoMovieHeader", [] { return Box("moov").Child(Sound(1, SmallTables())).Build(); }},
    {"MovieTimeScaleZero", [] { return Moov(Mvhd(0), {Sound(1, SmallTables())}); }},
    {"MediaTimeScaleZero",
     [] {
       Box mdia = Box("mdia").Children({Mdhd(0), Hdlr("mhlr", "soun")});
       return OneTrack(Trak(Tkhd(1), mdia));
     }},
    {"NoTrackHeader", [] { return OneTrack(Box("trak").Child(SoundMedia())); }},
    {"NoMedia", [] { return OneTrack(Box("trak").Child(Tkhd(1))); }},
    {"NoMediaHeader",
     [] { return OneTrack(Trak(Tkhd(1), Box("mdia").Child(Hdlr("mhlr", "soun")))); }},
    {"NoHandler", [] { return OneTrack(Trak(Tkhd(1), Box("mdia").Child(Mdhd(600)))); }},
    {"TwoTrackHeaders",
     [] {
       return OneTrack(Box("trak").Children({Tkhd(1), Tkhd(1), SoundMedia()}));
     }},
    {"TrackIdZero", [] { return OneTrack(Sound(0, SmallTables())); }},
    {"TrackIdTwice",
     [] {
       return Moov(Mvhd(600), {Sound(4, SmallTables()), Sound(4, SmallTables())});
     }},
    {"TruncatedTrackHeader",
     [] { return OneTrack(Trak(Box("tkhd").Full(0, 1).U32(0).U32(0).U32(1), SoundMedia())); }},
    {"MediaHeaderVersionTwo",
     [] {
       return OneTrack(
           Trak(Tkhd(1), Box("mdia").Children({Mdhd(600, 0, 0, 2), Hdlr("mhlr", "soun")})));
     }},
    {"EditMediaTimeBelowMinusOne",
     [] {
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {Elst({{600, -2, 0x10000}})}));
     }},
    {"EditCountBeyondTheAtom",
     [] {
       Box edts = Box("edts").Child(Box("elst").Full(0, 0).U32(50).U32(600).U32(0).U32(0x10000));
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {edts}));
     }},
    {"EditListVersionTwo",
     [] {
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {Elst({{600, 0, 0x10000}}, 2)}));
     }},
    {"ChildWithSixtyFourBitSize",
     [] {
       Bytes wide = Box("udta").U32(0).Build64();
       return OneTrack(Box("trak").Child(Tkhd(1)).Child(SoundMedia()).Raw(wide));
     }},
    {"ChildPassingItsContainer",
     [] { return OneTrack(Trak(Tkhd(1), SoundMedia(), {Box("udta").DeclaredSize(400)})); }},
    {"StrayBytesAfterTheLastChild",
     [] { return OneTrack(Box("trak").Child(Tkhd(1)).Child(SoundMedia()).U16(0)); }},
    {"UserDataWithTrailingGarbage",
     [] { return OneTrack(Trak(Tkhd(1), SoundMedia(), {Box("udta").U32(0x01020304)})); }},
    {"ReferenceListNotOfWholeIds",
     [] {
       Box tref = Box("tref").Child(Box("dpnd").U16(1));
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {tref}));
     }},
    {"DataReferenceCountBeyondTheAtom",
     [] {
       Box dinf = Box("dinf").Child(Box("dref").Full(0, 0).U32(9).Child(SelfReference()));
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, Stbl(SoundStsd(), SmallTables()), dinf)));
     }},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Malformed : public testing::TestWithParam<Case> {};

TEST_P(Malformed, IsRefusedAndLeavesTheMovieAsItWas) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::TrackRecord* before = movie->NewTrackWithID(1, 0, 0, 0);
  ASSERT_EQ(movie->SetScale(90000), 0);
  Build result = BuildInto(movie.get(), GetParam().resource());
  EXPECT_EQ(result.error, lv::kInvalidMovieResource);
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kInvalidMovieResource);
  EXPECT_EQ(result.note, 0);
  ASSERT_EQ(movie->TrackCount(), 1u);
  EXPECT_EQ(movie->IndexedTrack(1), before);
  EXPECT_EQ(movie->Scale(), 90000);
  EXPECT_TRUE(movie->UserData().Items().empty());
}

TEST_P(Malformed, IsRefusedByAnEmptyMovieTooAndLeavesItEmpty) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  EXPECT_EQ(BuildInto(movie.get(), GetParam().resource()).error, lv::kInvalidMovieResource);
  EXPECT_EQ(movie->TrackCount(), 0u);
  EXPECT_EQ(movie->Scale(), lvp::kDefaultMovieTimeScale);
  EXPECT_TRUE(lvp::IsIdentity(movie->Matrix()));
  EXPECT_EQ(movie->Bounds().right, 0);
}

INSTANTIATE_TEST_SUITE_P(Resources, Malformed, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Malformed, AFaultAfterTheLastTrackTakesEveryTrackOut) {
  // The movie's own user data comes last; its fault still leaves no track.
  Box udta = Box("udta").U16(7);
  Bytes resource = Moov(Mvhd(1000), {Sound(1, SmallTables()), Sound(2, SmallTables()), udta});
  lvp::MovieOwner movie = lvp::MakeMovie();
  EXPECT_EQ(BuildInto(movie.get(), resource).error, lv::kInvalidMovieResource);
  EXPECT_EQ(movie->TrackCount(), 0u);
  EXPECT_EQ(movie->Scale(), lvp::kDefaultMovieTimeScale);
}

}  // namespace
