// Hostile inputs made by hand: boxes and elements nested a hundred thousand deep, tables that
// declare billions of entries in a few bytes, and sample entries without their decoder
// information. Each imports without fault, with the result it should have, and without work or
// memory that grows with what the input only declares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/Media.h"
#include "platform/movie/Movie.h"
#include "tests/support/BoxBuilder.h"
#include "tests/sweeps/SweepFixtures.h"
#include "tests/sweeps/SweepImporter.h"
#include "tests/translate/MovieFixtures.h"
#include "tests/translate/SampleEntryFixtures.h"

namespace lvtest {
namespace {

using namespace lv::fourcc_literals;

constexpr size_t kDeep = 100000;
constexpr uint32_t kHugeCount = 0x80000000;
constexpr uint32_t kMostSamples = 0xFFFFFFFF;

// `depth` boxes of this type, each the only child of the one before, around `inner`; written
// in one pass, since building them one in another would copy the bytes at every level.
Bytes Nest(const char (&type)[5], size_t depth, const Bytes& inner = {}) {
  Bytes out;
  out.reserve(depth * 8 + inner.size());
  for (size_t level = 0; level < depth; ++level) {
    uint32_t size = uint32_t((depth - level) * 8 + inner.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(size >> shift));
    out.insert(out.end(), type, type + 4);
  }
  out.insert(out.end(), inner.begin(), inner.end());
  return out;
}

Box SoundStsdOf(const Box& entry, uint32_t count = 1) {
  return Box("stsd").Full(0, 0).U32(count).Child(entry);
}
Box SoundStsd(uint32_t count = 1) {
  return SoundStsdOf(SoundEntry("samr", 1, {Damr()}), count);
}

struct SampleTable {
  Box stsd = SoundStsd();
  Box stts = Box("stts").Full(0, 0).U32(1).U32(3).U32(160);
  Box stsc = Box("stsc").Full(0, 0).U32(1).U32(1).U32(3).U32(1);
  Box stsz = Box("stsz").Full(0, 0).U32(0).U32(3).U32(32).U32(32).U32(32);
  Box stco = Box("stco").Full(0, 0).U32(1).U32(100);
  Bytes extra = {};  // further children of the 'stbl'
};

// A 3GPP file of one AMR track with these sample tables and these further bytes in the track
// and the movie box, then a fragment or other top-level bytes.
Bytes SoundFile(const SampleTable& t = {}, const Bytes& inTrack = {}, const Bytes& inMovie = {},
                const Bytes& after = {}) {
  Box stbl = Container("stbl", {t.stsd, t.stts, t.stsc, t.stsz, t.stco});
  stbl.Raw(t.extra);
  Box media = Container("mdia", {Mdhd({.timeScale = 8000}), Hdlr("soun", "Sound"),
                                 Container("minf", {Smhd(), stbl})});
  Box track = Container("trak", {Tkhd(), media});
  track.Raw(inTrack);
  Box movie = Container("moov", {Mvhd(), track});
  movie.Raw(inMovie);
  Bytes ftyp = Box("ftyp").Code("3gp6").U32(0).Code("3gp6").Code("isom").Build();
  return Concat({ftyp, movie.Build(), Box("mdat").Zeros(96).Build(), after});
}

Bytes Fragmented(const Bytes& trafExtra, uint32_t trunCount) {
  Bytes mvex =
      Box("mvex").Child(Box("trex").Full(0, 0).U32(1).U32(1).U32(160).U32(32).U32(0)).Build();
  Box traf =
      Container("traf", {Box("tfhd").Full(0, 0).U32(1), Box("trun").Full(0, 0).U32(trunCount)});
  traf.Raw(trafExtra);
  Bytes moof = Container("moof", {Box("mfhd").Full(0, 0).U32(1), traf}).Build();
  return SoundFile({}, {}, mvex, moof);
}

Bytes TeXmlWithStyle(const std::string& styleContent) {
  std::string text = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<text3GTrack trackWidth="176" trackHeight="40" timeScale="600">
  <sample duration="900">
    <description>
      <defaultTextBox x="0" y="0" width="176" height="40"/>
      <fontTable><font id="1" name="Sans"/></fontTable>
      <sharedStyles><style id="1">)") +
                     styleContent + R"(</style></sharedStyles>
    </description>
    <sampleData><text styleID="1">Hello</text></sampleData>
  </sample>
</text3GTrack>
)";
  return Bytes(text.begin(), text.end());
}

std::string Repeated(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct HostileInput {
  const char* name;
  Bytes bytes;
  lv::FourCC importer;
  lv::ComponentResult expected;
};

const std::vector<HostileInput>& HostileInputs() {
  auto hugeTable = [](const char(&type)[5]) { return Box(type).Full(0, 0).U32(kHugeCount); };
  static const std::vector<HostileInput> inputs = {
      // Nests: the walks of the rewriter and the host read only the levels they know, so the
      // boxes below are copied or passed over whole.
      {"movie boxes in movie boxes", Nest("moov", kDeep), "3gpp"_4cc, lv::kInvalidMovieResource},
      {"tracks in a track", SoundFile({}, Nest("trak", kDeep)), "3gpp"_4cc, 0},
      {"sample tables in a sample table", SoundFile({.extra = Nest("stbl", kDeep)}), "3gpp"_4cc, 0},
      {"user data in user data", SoundFile({}, {}, Nest("udta", kDeep)), "3gpp"_4cc, 0},
      {"track fragments in a track fragment", Fragmented(Nest("traf", kDeep), 0), "3gpp"_4cc, 0},
      {"elements in a style", TeXmlWithStyle(Repeated("<b>", kDeep) + Repeated("</b>", kDeep)),
       "TXL "_4cc, 0},
      // Counts that the bytes after them cannot hold.
      {"sample descriptions", SoundFile({.stsd = SoundStsd(kHugeCount)}), "3gpp"_4cc,
       lv::kInvalidMovieResource},
      {"sample sizes", SoundFile({.stsz = Box("stsz").Full(0, 0).U32(0).U32(kHugeCount)}),
       "3gpp"_4cc, lv::kInvalidMovieResource},
      {"decode times", SoundFile({.stts = hugeTable("stts")}), "3gpp"_4cc,
       lv::kInvalidMovieResource},
      {"samples to chunks", SoundFile({.stsc = hugeTable("stsc")}), "3gpp"_4cc,
       lv::kInvalidMovieResource},
      {"chunk offsets", SoundFile({.stco = hugeTable("stco")}), "3gpp"_4cc,
       lv::kInvalidMovieResource},
      // The host keeps composition offsets of video only: a sound track's are passed over.
      {"composition offsets", SoundFile({.extra = hugeTable("ctts").Build()}), "3gpp"_4cc, 0},
      {"sync samples", SoundFile({.extra = hugeTable("stss").Build()}), "3gpp"_4cc,
       lv::kInvalidMovieResource},
      {"edits", SoundFile({}, Container("edts", {hugeTable("elst")}).Build()), "3gpp"_4cc,
       lv::kInvalidMovieResource},
      // A run that cannot hold its samples ends the fragments; the movie box's track stays.
      {"samples of a track run", Fragmented({}, kHugeCount), "3gpp"_4cc, 0},
      // Entries whose decoder information is missing or cut short fail with a code of the
      // system's own.
      {"AMR entry without 'damr'", SoundFile({.stsd = SoundStsdOf(SoundEntry("samr", 1, {}))}),
       "3gpp"_4cc, lv::kBadSoundDescription},
      {"AMR entry with a short 'damr'",
       SoundFile({.stsd = SoundStsdOf(SoundEntry("samr", 1, {Box("damr").Code("FFMP")}))}),
       "3gpp"_4cc, lv::kBadSoundDescription},
  };
  return inputs;
}

class HostileImport : public testing::TestWithParam<HostileInput> {};

TEST_P(HostileImport, ImportsWithTheResultItShould) {
  SweepImporter importer(GetParam().importer);
  lvp::ImportOutcome imported = importer.Import(GetParam().bytes);
  EXPECT_EQ(imported.result, GetParam().expected);
  ExpectNamedCodeOrReadableMovie(imported, GetParam().name);
}

void PrintTo(const HostileInput& input, std::ostream* os) {
  *os << input.name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, HostileImport, testing::ValuesIn(HostileInputs()),
                         SweepTestName<testing::TestParamInfo<HostileInput>>);

// Four billion samples of one size and duration in one chunk take a few entries: the host
// builds them entry by entry, not sample by sample.
TEST(DeclaredSamples, ManyAlikeSamplesAreBuiltFromTheirEntries) {
  SampleTable tables;
  tables.stts = Box("stts").Full(0, 0).U32(1).U32(kMostSamples).U32(160);
  tables.stsc = Box("stsc").Full(0, 0).U32(1).U32(1).U32(kMostSamples).U32(1);
  tables.stsz = Box("stsz").Full(0, 0).U32(32).U32(kMostSamples);
  tables.extra = Box("stss").Full(0, 0).U32(2).U32(1).U32(kMostSamples).Build();
  SweepImporter importer("3gpp"_4cc);
  lvp::ImportOutcome imported = importer.Import(SoundFile(tables));
  ASSERT_EQ(imported.result, 0);
  ASSERT_EQ(imported.movie->TrackCount(), 1u);
  const lv::MediaRecord& media = *imported.movie->IndexedTrack(1)->Media();
  ASSERT_EQ(media.Samples().Count(), kMostSamples);
  for (uint32_t number : {1u, 2u, kMostSamples - 1, kMostSamples}) {
    lvp::Sample sample = media.Samples().At(number);
    EXPECT_EQ(sample.dataOffset, 100 + uint64_t(number - 1) * 32) << number;
    EXPECT_EQ(sample.decodeTime, int64_t(number - 1) * 160) << number;
    EXPECT_EQ(sample.sync, number == 1 || number == kMostSamples) << number;
  }
}

}  // namespace
}  // namespace lvtest
