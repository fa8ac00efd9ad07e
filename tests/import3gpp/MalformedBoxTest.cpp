// A malformed box of the movie box, one for each reason the readers give: the import fails with
// -2002 and its warning names the box's path, its offset in the file and the reason; a box
// with bytes to spare imports, with a notice of information for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "host/HostErrors.h"
#include "host/NoticeCodes.h"
#include "tests/import3gpp/ImportFixtures.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;

// Appends the nine values of a unity matrix: 0x10000 is 1.0 in 16.16 and the last, 0x40000000, is
// 1.0 in 2.30. The box comes by value, so the caller must go on with the returned one; its own has
// no matrix.
Box Matrix(Box box) {
  return box.U32(0x10000).U32(0).U32(0).U32(0).U32(0x10000).U32(0).U32(0).U32(0).U32(0x40000000);
}

// The boxes a case replaces, by name; the rest are those of a good AMR speech track.
using Parts = std::map<std::string, Bytes>;

// A replacement goes in byte for byte, so it may be a broken box, a box of another type or no box
// at all.
Bytes Part(const Parts& parts, const std::string& name, const Box& good) {
  auto it = parts.find(name);
  return it == parts.end() ? good.Build() : it->second;
}

// Only the version byte follows the argument. The fields keep the layout of version 0, so Mvhd(2)
// differs from a good header in that byte alone.
Box Mvhd(uint8_t version = 0) {
  Box mvhd("mvhd");
  mvhd.Full(version, 0).U32(0).U32(0).U32(600).U32(360).U32(0x10000).U16(0x100).Zeros(10);
  return Matrix(mvhd).Zeros(24).U32(2);
}
Box Tkhd() {
  Box tkhd("tkhd");
  tkhd.Full(0, 7).U32(0).U32(0).U32(1).U32(0).U32(360).Zeros(8).U16(0).U16(0).U16(0x100).U16(0);
  return Matrix(tkhd).U32(0).U32(0);
}
// The duration of 480 is the three frames of 160 units that stts gives. The language is the U16
// after it, so a box that ends at the time scale is cut before both.
Box Mdhd(uint32_t timeScale = 8000) {
  return Box("mdhd").Full(0, 0).U32(0).U32(0).U32(timeScale).U32(480).U16(0x55C4).U16(0);
}
// The count is only what the box declares: the table has three entries whatever it says, so a
// larger count runs beyond the box. The sizes 13 + 13 + 14 make the 40 bytes of mdat.
Box Stsz(uint32_t count = 3) {
  return Box("stsz").Full(0, 0).U32(0).U32(count).U32(13).U32(13).U32(14);
}

// ftyp, moov, mdat of three frames.
Bytes SpeechFile(const Parts& parts = {}) {
  Box samr("samr");
  samr.Zeros(6).U16(1).Zeros(8).U16(2).U16(16).U32(0).U32(8000u << 16);
  samr.Child(Box("damr").Code("krvo").U8(0).U16(0x81FF).U8(0).U8(1));
  Bytes ftyp = Box("ftyp").Code("3gp4").U32(0x200).Code("isom").Code("3gp4").Build();
  // Builds the whole movie box for a given chunk offset. The offset is a fixed 32-bit field, so
  // the size of the result doesn't depend on its value.
  auto moovFor = [&](uint32_t dataStart) {
    // The names ending in '+' are slots for an additional box, filled by an empty 'free' box in a
    // good file. This one is the last child of stbl, so a declared size of 4000 there reaches past
    // the parent.
    Bytes stbl = Box("stbl")
                     .Raw(Box("stsd").Full(0, 0).U32(1).Child(samr).Build())
                     .Raw(Box("stts").Full(0, 0).U32(1).U32(3).U32(160).Build())
                     .Raw(Box("stsc").Full(0, 0).U32(1).U32(1).U32(3).U32(1).Build())
                     .Raw(Part(parts, "stsz", Stsz()))
                     .Raw(Box("stco").Full(0, 0).U32(1).U32(dataStart).Build())
                     .Raw(Part(parts, "stbl+", Box("free")))
                     .Build();
    Box minf("minf");
    minf.Children({Box("smhd").Full(0, 0).U16(0).U16(0),
                   Box("dinf").Child(Box("dref").Full(0, 0).U32(1).Child(Box("url ").Full(0, 1)))});
    minf.Raw(stbl);
    Box mdia("mdia");
    mdia.Raw(Part(parts, "mdhd", Mdhd()));
    // Right after the good mdhd, so that a second one here is a repetition and not a replacement.
    mdia.Raw(Part(parts, "mdhd+", Box("free")));
    mdia.Child(Box("hdlr").Full(0, 0).U32(0).Code("soun").Zeros(12).Text("Sound").U8(0));
    mdia.Child(minf);
    Box trak("trak");
    trak.Raw(Part(parts, "tkhd", Tkhd())).Child(mdia);
    Box moov("moov");
    // The slot comes last, so four stray bytes put there are all that remains of moov when a
    // reader expects another header.
    moov.Raw(Part(parts, "mvhd", Mvhd())).Raw(trak.Build()).Raw(Part(parts, "moov+", Box("free")));
    return moov.Build();
  };
  // A first build with offset 0 only measures moov; the 8 skips the header of mdat, so the offset
  // points at the first frame.
  uint32_t dataStart = uint32_t(ftyp.size() + moovFor(0).size() + 8);
  return Concat({ftyp, moovFor(dataStart), Box("mdat").Zeros(40).Build()});
}

// Where the bytes occur in the file, the first time or a later one.
size_t OffsetOf(const Bytes& file, const Bytes& part, int occurrence = 1) {
  auto at = file.begin();
  for (int i = 0; i < occurrence && at != file.end(); ++i) {
    // Step one byte past the last match, or the search would find it again. The loop condition has
    // already ruled out the end.
    if (i) ++at;
    at = std::search(at, file.end(), part.begin(), part.end());
  }
  return at == file.end() ? SIZE_MAX : size_t(at - file.begin());
}

// Gives the first notice with the code, or null. The pointer is into the run's own list, so the
// run must outlive it.
const lvp::Notice* FindNotice(const lvtest::ComponentImport& run, int32_t code) {
  auto it = std::find_if(run.notices.begin(), run.notices.end(),
                         [code](const lvp::Notice& n) { return n.code == code; });
  return it == run.notices.end() ? nullptr : &*it;
}

TEST(MalformedBox, TheWarningNamesTheBoxItsOffsetAndTheReason) {
  Bytes trailer = {0, 0, 0, 3};  // four bytes where a header of eight should be
  const struct {
    std::string name;
    std::string part;
    Bytes bytes;  // found in the file: the box the warning must point at
    std::string path;
    std::string reason;
  } cases[] = {
      {"a media header cut before its language", "mdhd",
       Box("mdhd").Full(0, 0).U32(0).U32(0).U32(8000).Build(), "moov/trak[1]/mdia/mdhd",
       "tooShort"},
      {"sample sizes beyond their box", "stsz", Stsz(4'194'312).Build(),
       "moov/trak[1]/mdia/minf/stbl/stsz", "entriesBeyondBox"},
      {"a box past the end of its parent", "stbl+", Box("free").DeclaredSize(4000).Build(),
       "moov/trak[1]/mdia/minf/stbl/free[1]", "pastParent"},
      {"a box smaller than its header", "stbl+", Box("free").DeclaredSize(4).Zeros(4).Build(),
       "moov/trak[1]/mdia/minf/stbl/free[1]", "sizeBelowHeader"},
      {"a box of size 0", "moov+", Box("free").DeclaredSize(0).Build(), "moov/free[1]", "sizeZero"},
      {"a box with a 64-bit size", "moov+", Box("free").Zeros(8).Build64(), "moov/free[1]",
       "largeSize"},
      {"a header cut off", "moov+", trailer, "moov", "headerTruncated"},
      {"a second media header", "mdhd+", Mdhd().Build(), "moov/trak[1]/mdia/mdhd", "repeated"},
      {"a track without its header", "tkhd", Box("free").Build(), "moov/trak[1]/tkhd", "missing"},
      {"a movie header of version 2", "mvhd", Mvhd(2).Build(), "moov/mvhd", "wrongVersion"},
      {"a media time scale of 0", "mdhd", Mdhd(0).Build(), "moov/trak[1]/mdia/mdhd", "badValue"},
  };
  for (const auto& c : cases) {
    Bytes file = SpeechFile({{c.part, c.bytes}});
    // Kept in a variable because the warning found below points into it.
    lvtest::ComponentImport run = lvtest::ImportThroughComponent(file, "3gpp"_4cc);
    EXPECT_EQ(run.result, lv::kInvalidMovieResource) << c.name;
    const lvp::Notice* warning = FindNotice(run, lv::kMalformedBox);
    ASSERT_NE(warning, nullptr) << c.name;
    // The texts are indexed below, so a wrong count has to stop the test here; the remaining cases
    // are then not run.
    ASSERT_EQ(warning->texts.size(), 4u) << c.name;
    EXPECT_EQ(warning->texts[0], c.path) << c.name;
    EXPECT_EQ(warning->texts[2], c.reason) << c.name;
    EXPECT_FALSE(warning->texts[3].empty()) << c.name;
    // A missing box and a cut header have no box of their own to point at.
    if (c.reason != "missing" && c.reason != "headerTruncated") {
      // The repeated box has the same bytes as the good mdhd before it, so the first match is the
      // good one and the warning must point at the second. The other cases differ from the default
      // boxes, if only in the declared size, and their first match is the right one.
      int occurrence = c.reason == "repeated" ? 2 : 1;
      EXPECT_EQ(warning->texts[1], std::to_string(OffsetOf(file, c.bytes, occurrence))) << c.name;
    }
  }
}

// Each case is a good box with zeros added at its end. For stsz the count stays 3, so of the 20
// bytes after it 12 are entries and 8 are left over.
TEST(MalformedBox, BytesToSpareAreNotedAndTheMovieImports) {
  const struct {
    std::string name;
    std::string part;
    Bytes bytes;
    std::string path;
  } cases[] = {
      {"a track header", "tkhd", Tkhd().Zeros(4).Build(), "moov/trak[1]/tkhd"},
      {"a movie header", "mvhd", Mvhd().Zeros(2).Build(), "moov/mvhd"},
      {"sample sizes", "stsz", Stsz().Zeros(8).Build(), "moov/trak[1]/mdia/minf/stbl/stsz"},
  };
  for (const auto& c : cases) {
    Bytes file = SpeechFile({{c.part, c.bytes}});
    lvtest::ComponentImport run = lvtest::ImportThroughComponent(file, "3gpp"_4cc);
    EXPECT_EQ(run.result, 0) << c.name;
    const lvp::Notice* noted = FindNotice(run, lv::kBytesLeftOver);
    ASSERT_NE(noted, nullptr) << c.name;
    EXPECT_EQ(noted->severity, lv::kSeverityInfo) << c.name;
    ASSERT_GE(noted->texts.size(), 3u) << c.name;
    EXPECT_EQ(noted->texts[0], c.path) << c.name;
    EXPECT_EQ(noted->texts[1], std::to_string(OffsetOf(file, c.bytes))) << c.name;
  }
  // The unchanged file gives no such notice, which ties those above to the added bytes. The
  // temporary import lives until the comparison is done, and the pointer isn't kept.
  EXPECT_EQ(
      FindNotice(lvtest::ImportThroughComponent(SpeechFile(), "3gpp"_4cc), lv::kBytesLeftOver),
      nullptr);
}

}  // namespace
