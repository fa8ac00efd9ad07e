// The whole import through the component on small files built here: the tracks the host built
// from the rewritten movie box, the track adjustments, the property user data of the operator
// brands and the brand recorded on the movie.
#include <gtest/gtest.h>

#include <string>

#include "host/HostErrors.h"
#include "host/NoticeCodes.h"
#include "import3gpp/TopLevelScan.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;

constexpr lv::FourCC kTitle = 0xA96E616Du;  // '©nam'

// The identity matrix: 0x10000 is 1.0 in 16.16 fixed point, while the last entry is 2.30, where
// 1.0 is 0x40000000.
Box Matrix(Box box) {
  return box.U32(0x10000).U32(0).U32(0).U32(0).U32(0x10000).U32(0).U32(0).U32(0).U32(0x40000000);
}

// Time scale 600 and duration 360 give a movie of 0.6 s; the closing 3 is the next free track ID,
// after tracks 1 and 2.
Box Mvhd() {
  Box mvhd("mvhd");
  mvhd.Full(0, 0).U32(0).U32(0).U32(600).U32(360).U32(0x10000).U16(0x100).Zeros(10);
  return Matrix(mvhd).Zeros(24).U32(3);
}

// Flags 7 include the enabled bit for every track, so a track that comes out disabled was switched
// off by the import. Width and height are 0, as for sound.
Box Tkhd(uint32_t id) {
  Box tkhd("tkhd");
  tkhd.Full(0, 7).U32(0).U32(0).U32(id).U32(0).U32(360).Zeros(8).U16(0).U16(0).U16(0x100).U16(0);
  return Matrix(tkhd).U32(0).U32(0);
}

// AMR narrow-band speech: 160 samples of 8000 Hz a frame, one frame a sample.
Box SoundTrack(uint32_t id, uint32_t chunkOffset, const std::vector<uint32_t>& sizes,
               std::optional<uint32_t> dependsOn = std::nullopt) {
  Box samr("samr");
  samr.Zeros(6).U16(1).Zeros(8).U16(2).U16(16).U32(0).U32(8000u << 16);
  samr.Child(Box("damr").Code("krvo").U8(0).U16(0x81FF).U8(0).U8(1));
  // A common sample size of 0 says that the sizes differ and a table with one entry per sample
  // follows.
  Box stsz("stsz");
  stsz.Full(0, 0).U32(0).U32(uint32_t(sizes.size()));
  for (uint32_t size : sizes) stsz.U32(size);
  Box stbl("stbl");
  // All samples lie in a single chunk, so only the first has a stored offset; the others follow
  // from the sizes. Sizes 13, 13 and 14 put the samples at chunkOffset, +13 and +26.
  stbl.Children({Box("stsd").Full(0, 0).U32(1).Child(samr),
                 Box("stts").Full(0, 0).U32(1).U32(uint32_t(sizes.size())).U32(160),
                 Box("stsc").Full(0, 0).U32(1).U32(1).U32(uint32_t(sizes.size())).U32(1), stsz,
                 Box("stco").Full(0, 0).U32(1).U32(chunkOffset)});
  // Flag 1 on the 'url ' entry says the media data is in this same file, which makes the chunk
  // offset a position counted from the file's start.
  Box minf("minf");
  minf.Children({Box("smhd").Full(0, 0).U16(0).U16(0),
                 Box("dinf").Child(Box("dref").Full(0, 0).U32(1).Child(Box("url ").Full(0, 1))),
                 stbl});
  Box mdia("mdia");
  mdia.Children({Box("mdhd")
                     .Full(0, 0)
                     .U32(0)
                     .U32(0)
                     .U32(8000)
                     .U32(160 * uint32_t(sizes.size()))
                     .U16(0x55C4)
                     .U16(0),
                 Box("hdlr").Full(0, 0).U32(0).Code("soun").Zeros(12).Text("Sound").U8(0), minf});
  Box trak("trak");
  trak.Child(Tkhd(id));
  // The 'dpnd' reference names the track this one depends on; BuildsTheTracksOfTheMovieBox expects
  // such a track to end up disabled.
  if (dependsOn) trak.Child(Box("tref").Child(Box("dpnd").U32(*dependsOn)));
  return trak.Child(mdia);
}

// The major brand must have four characters, or the fields after it shift. The compatible brands
// stay the same whatever the major brand is.
Bytes Ftyp(const std::string& major) {
  return Box("ftyp").Text(major).U32(0x200).Code("isom").Code("3gp4").Build();
}

// The sizes add up to 40 bytes, which is why SpeechFile starts the second track's chunk 40 bytes
// after the first and gives mdat 80 bytes.
const std::vector<uint32_t> kFrameSizes = {13, 13, 14};

// The file: ftyp, the boxes given, moov, then mdat with the samples of both tracks.
Bytes SpeechFile(const Bytes& before, bool largeMovieHeader, const std::string& major = "3gp4") {
  Bytes ftyp = Ftyp(major);
  // The chunk offsets inside moov depend on moov's own size, so it is built twice: with offset 0
  // to measure it, then with the real one. Offsets are fixed 32-bit fields, so both builds have
  // the same length.
  auto moovFor = [&](uint32_t dataStart) {
    Box moov("moov");
    moov.Children({Mvhd(), SoundTrack(1, dataStart, kFrameSizes),
                   SoundTrack(2, dataStart + 40, kFrameSizes, 1)});
    return largeMovieHeader ? moov.Build64() : moov.Build();
  };
  size_t moovSize = moovFor(0).size();
  // The 8 is the mdat header. Whatever stands in before is counted too, so the offsets stay right
  // when a property box precedes moov.
  uint32_t dataStart = uint32_t(ftyp.size() + before.size() + moovSize + 8);
  Bytes mdat = Box("mdat").Zeros(80).Build();
  return Concat({ftyp, before, moovFor(dataStart), mdat});
}

struct SampleFacts {
  uint64_t offset;
  uint32_t size;
  int64_t duration;
  bool operator==(const SampleFacts&) const = default;
};

std::vector<SampleFacts> SamplesOf(const lv::TrackRecord& track) {
  std::vector<SampleFacts> samples;
  for (const lvp::Sample& s : track.Media()->AllSamples())
    samples.push_back({s.dataOffset, s.size, s.duration});
  return samples;
}

// No value means that no brand was recorded, which the rejected import needs to tell apart from an
// empty brand.
std::optional<std::string> BrandOf(const lv::MovieRecord& movie) {
  auto it = movie.Properties().find({"eat "_4cc, "brnd"_4cc});
  if (it == movie.Properties().end()) return std::nullopt;
  return std::string(it->second.begin(), it->second.end());
}

TEST(ImportFlow, BuildsTheTracksOfTheMovieBox) {
  for (bool large : {false, true}) {
    Bytes file = SpeechFile({}, large);
    lvtest::ComponentImport run = lvtest::ImportThroughComponent(file, "3gpp"_4cc);
    ASSERT_EQ(run.result, 0) << "64-bit movie header: " << large;
    EXPECT_EQ(run.flags, 0);
    EXPECT_TRUE(run.noticeCodes.empty());
    EXPECT_EQ(run.pendingAfter, 0);
    ASSERT_EQ(run.movie->TrackCount(), 2u);
    const lv::TrackRecord& first = *run.movie->IndexedTrack(1);
    const lv::TrackRecord& second = *run.movie->IndexedTrack(2);
    EXPECT_EQ(first.ID(), 1u);
    ASSERT_NE(first.Media(), nullptr);
    EXPECT_EQ(first.Media()->HandlerType(), "soun"_4cc);
    EXPECT_EQ(first.Media()->Scale(), 8000);
    // The mdat payload is the last 80 bytes of the file, so this position holds for both header
    // forms and checks the offsets without repeating SpeechFile's sum.
    uint64_t data = file.size() - 80;
    EXPECT_EQ(SamplesOf(first), (std::vector<SampleFacts>{
                                    {data, 13, 160}, {data + 13, 13, 160}, {data + 26, 14, 160}}));
    EXPECT_EQ(SamplesOf(second).front().offset, data + 40);
    EXPECT_TRUE(first.Enabled());
    EXPECT_FALSE(second.Enabled()) << "it depends on the first";
    EXPECT_EQ(BrandOf(*run.movie), "3gp4");
  }
}

// After the 16-byte extended type come four zero bytes, then the child boxes. The title is bare
// text and carries no language.
Bytes PropertyBox(const std::string& title) {
  return Box("uuid")
      .Raw(lv::kPropUuid.data(), 16)
      .U32(0)
      .Child(Box("titl").Text(title))
      .Child(Box("vrsn").U32(300))
      .Build();
}

// Only the operator brands turn the property box into user data; the brand a property box
// gives a plain 3GPP file is such a brand.
TEST(ImportFlow, PropertyBoxesOfTheOperatorBrands) {
  // The third and fourth rows differ only in the subtype: the same 'isom' file with a property box
  // is recorded as "amc " under '3gpp' but as "3g2a" under '3gp2', and only the former gets a
  // title.
  const struct {
    const char* major;
    lv::FourCC subtype;
    const char* brand;
    bool translated;
  } cases[] = {
      {"kddi", "3gpp"_4cc, "kddi", true},
      {"mmp4", "3gpp"_4cc, "mmp4", false},
      {"isom", "3gpp"_4cc, "amc ", true},
      {"isom", "3gp2"_4cc, "3g2a", false},
  };
  for (const auto& c : cases) {
    Bytes file = SpeechFile(PropertyBox("Title"), false, c.major);
    lvtest::ComponentImport run = lvtest::ImportThroughComponent(file, c.subtype);
    ASSERT_EQ(run.result, 0) << c.major;
    EXPECT_EQ(BrandOf(*run.movie), c.brand) << c.major;
    const lvp::UserDataItem* title = nullptr;
    for (const lvp::UserDataItem& item : run.movie->UserData().Items())
      if (item.type == kTitle) title = &item;
    EXPECT_EQ(title != nullptr, c.translated) << c.major;
    // A failed EXPECT does not end the test, so this keeps a missing title from being dereferenced
    // and skips the details of one that was not expected.
    if (title && c.translated) {
      ASSERT_EQ(title->texts.size(), 1u);
      EXPECT_EQ(std::string(title->texts[0].text.begin(), title->texts[0].text.end()), "Title");
      EXPECT_EQ(title->texts[0].language, 11);
    }
  }
}

// A movie box that the rewriter rejects: its error, no notices, no tracks, and no brand recorded.
// The instance does not keep the box: its next import of a file without one finds none.
TEST(ImportFlow, ARejectedMovieBoxIsNotKept) {
  constexpr int16_t kImportFromDataRef = 16;
  // One instance serves both imports, unlike ImportThroughComponent, which opens a new one per
  // call and so could not show what an instance keeps.
  lvtest::Instance importer(lvtest::FindImporter("3gpp"_4cc, "krvo"_4cc));
  ASSERT_EQ(importer.OpenError(), 0);
  auto import = [&](const Bytes& file, lv::Movie movie) {
    // The reference lives for one call only, so the second import gets nothing of the first file
    // through it.
    lvtest::HandleDataRef ref(file);
    int32_t flags = 0;
    return importer.Call(kImportFromDataRef, ref.get(), "hndl"_4cc, movie,
                         static_cast<lv::Track>(nullptr), static_cast<lv::Track*>(nullptr),
                         lv::TimeValue(0), static_cast<lv::TimeValue*>(nullptr), int32_t(0),
                         &flags);
  };
  lvp::MovieOwner movie = lvp::MakeMovie();
  lvp::ClearNotices();
  // This moov has a 'free' child but no 'mvhd'.
  Bytes noHeader = Concat({Ftyp("3gp4"), Box("moov").Child(Box("free").Zeros(4)).Build()});
  lv::ComponentResult rejected = import(noHeader, movie.get());
  EXPECT_NE(rejected, 0);
  // kNoMovieFound would mean that the box went unseen, not that it was rejected.
  EXPECT_NE(rejected, lv::kNoMovieFound);
  std::vector<lvp::Notice> notices = lvp::TakeNotices();
  ASSERT_EQ(notices.size(), 1u) << "only the box that stopped it";
  EXPECT_EQ(notices[0].code, lv::kMalformedBox);
  EXPECT_EQ(movie->TrackCount(), 0u);
  EXPECT_FALSE(BrandOf(*movie).has_value()) << "recorded only for a movie that was built";

  lvp::MovieOwner next = lvp::MakeMovie();
  // The file is a bare ftyp. Had the instance kept the earlier moov, this import would have a
  // movie box to work on and would not answer kNoMovieFound.
  EXPECT_EQ(import(Ftyp("3gp4"), next.get()), lv::kNoMovieFound);
}

}  // namespace
