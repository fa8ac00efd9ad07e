// What a translation tells besides the resource: why a movie box is malformed (the reason, the
// box's path, its offset in the movie box and the sizes, one case for each reason the
// translator gives), where each written box came from, the notices of bytes left over after a
// box's fields, and the output's handle storage failing to grow.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/BoxPath.h"
#include "base/ParseFailure.h"
#include "host/HostErrors.h"
#include "host/NoticeCodes.h"
#include "platform/faults/FaultSwitch.h"
#include "tests/translate/MovieFixtures.h"
#include "tests/translate/SampleEntryFixtures.h"
#include "translate/HandleStorage.h"

namespace {

using namespace lvtest;
using lv::ParseReason;

// The offset of the box along the path of types, reading headers without judging them, so that
// a malformed box is found too; index picks among equals at the last step.
std::optional<size_t> OffsetOf(const Bytes& bytes, std::initializer_list<std::string> path,
                               size_t index = 0) {
  // The window from begin to end starts as the whole buffer and narrows to the inside of each box
  // found, so the next type is sought only among that box's children.
  size_t begin = 0, end = bytes.size();
  size_t step = 0;
  std::optional<size_t> found;
  for (const std::string& type : path) {
    // Steps before the last take the first box of their type. A path through a second 'trak'
    // therefore can't be asked for directly; a caller cuts that track out and searches its bytes.
    bool last = ++step == path.size();
    size_t seen = 0;
    found.reset();
    // A full 8-byte header must fit before it is read, so stray bytes at the end of a parent are
    // never taken for a box.
    for (size_t at = begin; at + 8 <= end;) {
      uint32_t size = Big32(bytes, at);
      std::string name(bytes.begin() + long(at) + 4, bytes.begin() + long(at) + 8);
      // The type is compared before the size is looked at, so a box with a declared size of 0, 1
      // or 7 is still found. On the last step each box of the type raises seen, and the one that
      // meets index wins.
      if (name == type && (!last || seen++ == index)) {
        found = at;
        // Children are taken to start right after the 8-byte header. That holds for plain
        // containers but not for 'stsd', whose entries follow 8 more bytes of version, flags and
        // count, so the tests add 16 to its offset instead.
        begin = at + 8;
        // A size that runs past the parent is cut to the parent's end, and one below 8 counts as a
        // bare header, which leaves an empty window.
        end = std::min<size_t>(end, at + std::max<uint32_t>(size, 8));
        break;
      }
      // A size below 8 could not carry the scan past this box, and with 0 the loop would never
      // end, so the search gives up here.
      if (size < 8) break;
      at += size;
    }
    if (!found) return std::nullopt;
  }
  return found;
}

// The outcome of one translation, kept after its handle is gone. The origins test also uses it for
// a translation that succeeds, so error may be 0.
struct Refused {
  lv::OSErr error = 0;
  lv::TranslationReport report;
};

// Translates a copy of the source held in a handle and keeps only the error and the report. The
// notices are cleared before and after, so none pass from one case to the next or on to a later
// test.
Refused TranslateReporting(const Bytes& source, lv::FourCC brand = "3gp6"_4cc) {
  RegisterPlugin();
  lvp::ClearNotices();
  Refused result;
  lv::Handle h = HandleOf(source);
  result.error = lv::TranslateMovieResource(&h, WarningTarget(), brand, false, &result.report);
  // The handle is released whatever the outcome: on failure it still holds the source, on success
  // the translated movie.
  lv::HostReleaseHandle(h);
  lvp::ClearNotices();
  return result;
}

Box Minf(std::initializer_list<Box> children) {
  return Container("minf", children);
}
Box Stbl(std::initializer_list<Box> children) {
  return Container("stbl", children);
}
// A track of this handler whose media information holds these children.
Box TrackWithInfo(const std::string& handler, std::initializer_list<Box> info,
                  const Box& header = Tkhd()) {
  // The 'hdlr' stands before the 'minf' here, so the handler type is known by the time the media
  // information is read. The origins test builds the other order by hand.
  return Trak({header, Container("mdia", {Mdhd(), Hdlr(handler, "H"), Minf(info)})});
}
// With a single track, the boxes given here have paths that begin with moov/trak[1]/mdia/minf.
Bytes MovieWithInfo(const std::string& handler, std::initializer_list<Box> info) {
  return Moov({Mvhd(), TrackWithInfo(handler, info)});
}

// One malformed movie and the failure expected for it. An offset without a value means OffsetOf
// did not find the box, which fails the test rather than skipping the check.
struct MalformedCase {
  const char* name;
  Bytes movie;
  ParseReason reason;
  std::string path;
  std::optional<size_t> offset;  // in the movie box
  uint64_t needed = 0;           // checked when not 0
  uint64_t held = 0;
  uint64_t entries = 0;
};

TEST(MalformedMovieBoxes, KeepTheirReasonPathAndOffset) {
  // Four bytes can't hold a box header. The failure names the parent, 'moov', but its offset is
  // where the stray bytes begin, which is the movie's size less 4.
  const Bytes strayBytes = Container("moov", {Mvhd(), Trak({Tkhd()})}).Raw(Bytes(4, 0)).Build();
  // Here needed carries the declared size, 7, which is less than the header that declares it.
  const Bytes headerTooSmall = Moov({Mvhd(), Trak({Tkhd().DeclaredSize(7)})});
  // In the file format a size of 0 lets a box run to the end of the file; the translator refuses
  // it under a reason of its own. The path gives 'xtra' an index, unlike 'tkhd'.
  const Bytes sizeZero = Moov({Mvhd(), Trak({Tkhd(), Box("xtra").U32(1).DeclaredSize(0)})});
  // A size field of 1 says that the real size follows the type as 64 bits. The form itself is
  // refused, even for a value as small as 24.
  const Bytes largeSize = Moov({Mvhd(), Trak({Tkhd(), Box("mdia").U64(24).DeclaredSize(1)})});
  // The 'stsz' really takes 8 + 4 + 4 + 4 = 20 bytes and is the last child, so the parent has 20
  // left for it (held) against the 99 declared (needed).
  const Bytes pastParent = MovieWithInfo(
      "vide", {Stbl({Stts(), Box("stsz").Full(0, 0).U32(4).U32(0).DeclaredSize(99)})});
  // For a box that is too short, needed is the least size accepted and held the size found, both
  // counting the header: here 8 + 4 + 4 + 4 = 20 against 24.
  const Bytes shortMvhd = Moov({Box("mvhd").Full(0, 0).U32(0).U32(0), Trak({Tkhd()})});
  // 8 + 4 + 60 = 72 bytes, where version 0 needs 92.
  const Bytes shortTkhd = Moov({Mvhd(), Trak({Box("tkhd").Full(0, 1).Zeros(60)})});
  // Version 1 has wider times and duration and needs 104 bytes. This box has 8 + 4 + 84 = 96,
  // which would be enough for version 0, so the case proves that the version is taken into
  // account.
  const Bytes shortWideTkhd = Moov({Mvhd(), Trak({Box("tkhd").Full(1, 1).Zeros(84)})});
  const Bytes shortMdhd =
      Moov({Mvhd(), Trak({Tkhd(), Container("mdia", {Box("mdhd").Full(0, 0).Zeros(12)})})});
  // 8 + 4 + 20 = 32 bytes, one less than the 33 needed, so this case sits right at the limit.
  const Bytes shortHdlr =
      Moov({Mvhd(), Trak({Tkhd(), Container("mdia", {Mdhd(), Box("hdlr").Full(0, 0).Zeros(20)})})});
  // A second kind of 'hdlr', inside 'minf' instead of 'mdia', is held to the same 33 bytes; this
  // one has 24.
  const Bytes shortDataHdlr = MovieWithInfo("vide", {Box("hdlr").Full(0, 0).Zeros(12)});
  const Bytes shortVmhd = MovieWithInfo("vide", {Box("vmhd").U16(0)});
  // The box ends after version and flags at 12 bytes. The count must be readable first, so the
  // reason is the missing 4 bytes and not the entries.
  const Bytes shortStss = MovieWithInfo("vide", {Stbl({Box("stss").Full(0, 0)})});
  // The count claims 1000 entries of 4 bytes, so the box would need 16 + 4000 = 4016 bytes, but it
  // holds two entries and 24 bytes.
  const Bytes stssBeyond =
      MovieWithInfo("vide", {Stbl({Box("stss").Full(0, 0).U32(1000).U32(0).U32(5)})});
  const Bytes shortStsd = MovieWithInfo("soun", {Stbl({Box("stsd").Full(0, 0)})});
  // Three descriptions are claimed and one is there. Entries vary in length, so the case checks
  // only the count and leaves needed and held at 0, which means unchecked.
  const Bytes stsdBeyond = MovieWithInfo(
      "soun", {Stbl({Box("stsd").Full(0, 0).U32(3).Child(SoundEntry("samr", 1, {Damr()}))})});
  // The entry is the first in its 'stsd', so it starts 16 bytes into that box, after the header,
  // version, flags and count.
  const Bytes entryPastStsd = MovieWithInfo(
      "soun",
      {Stbl({Box("stsd").Full(0, 0).U32(1).Child(SoundEntry("samr", 1, {}).DeclaredSize(200))})});
  // The first entry is sound and the second has only 8 + 40 = 48 of the 86 bytes a video
  // description needs. Its path ends in mp4v[1] although it comes second, because the index counts
  // boxes of the same type.
  const Bytes shortVideoEntry = MovieWithInfo("vide", {Stbl({Box("stsd")
                                                                 .Full(0, 0)
                                                                 .U32(2)
                                                                 .Child(VisualEntry("avc1", {}))
                                                                 .Child(Box("mp4v").Zeros(40))})});
  // 'd263' holds 8 + 4 + 1 = 13 bytes of the 15 needed. It follows the 86 fixed bytes of its video
  // description, hence the expected offset of 'stsd' + 16 + 86.
  const Bytes shortD263 =
      MovieWithInfo("vide", {Stbl({Box("stsd").Full(0, 0).U32(1).Child(
                                VisualEntry("s263", {Box("d263").Code("FFMP").U8(0)}))})});
  // The offset is that of the second 'tkhd', found with index 1, while the path has no index and
  // reads the same as for the first.
  const Bytes repeated = Moov({Mvhd(), Trak({Tkhd(), Tkhd()})});
  const Bytes repeatedStts = MovieWithInfo("vide", {Stbl({Stts(), Stts()})});
  // A missing box has no place of its own, so the path names the box that should be there and the
  // offset is that of the 'trak' that lacks it.
  const Bytes missingTkhd = Moov({Mvhd(), Trak({Container("edts", {})})});
  const Bytes missingMvhd = Moov({Trak({Tkhd()})});
  // With no 'moov' at all there is no parent to point to, and the offset is 0.
  const Bytes missingMoov = Box("free").Zeros(4).Build();
  // The 'udta' is the last child of the movie, so its 6 stray bytes are also the last 6 of the
  // whole buffer.
  const Bytes udtaStray =
      Moov({Mvhd(), Trak({Tkhd()}), Container("udta", {Box("xtra").Zeros(8)}).Raw(Bytes(6, 1))});

  // Offsets into an 'stsd' use value_or(0), so if the search fails the row carries a wrong offset,
  // and the comparison fails instead of the table throwing while it is built.
  const MalformedCase cases[] = {
      {"stray bytes after the last child", strayBytes, ParseReason::kHeaderTruncated, "moov",
       strayBytes.size() - 4, 0, 4},
      {"a size below the header", headerTooSmall, ParseReason::kSizeBelowHeader,
       "moov/trak[1]/tkhd", OffsetOf(headerTooSmall, {"moov", "trak", "tkhd"}), 7},
      {"size 0", sizeZero, ParseReason::kSizeZero, "moov/trak[1]/xtra[1]",
       OffsetOf(sizeZero, {"moov", "trak", "xtra"})},
      {"a 64-bit size", largeSize, ParseReason::kLargeSize, "moov/trak[1]/mdia",
       OffsetOf(largeSize, {"moov", "trak", "mdia"})},
      {"a size past the parent", pastParent, ParseReason::kPastParent,
       "moov/trak[1]/mdia/minf/stbl/stsz",
       OffsetOf(pastParent, {"moov", "trak", "mdia", "minf", "stbl", "stsz"}), 99, 20},
      {"a movie header too short", shortMvhd, ParseReason::kTooShort, "moov/mvhd",
       OffsetOf(shortMvhd, {"moov", "mvhd"}), 24, 20},
      {"a track header too short", shortTkhd, ParseReason::kTooShort, "moov/trak[1]/tkhd",
       OffsetOf(shortTkhd, {"moov", "trak", "tkhd"}), 92, 72},
      {"a version-1 track header too short", shortWideTkhd, ParseReason::kTooShort,
       "moov/trak[1]/tkhd", OffsetOf(shortWideTkhd, {"moov", "trak", "tkhd"}), 104, 96},
      {"a media header too short", shortMdhd, ParseReason::kTooShort, "moov/trak[1]/mdia/mdhd",
       OffsetOf(shortMdhd, {"moov", "trak", "mdia", "mdhd"}), 30, 24},
      {"a handler reference too short", shortHdlr, ParseReason::kTooShort, "moov/trak[1]/mdia/hdlr",
       OffsetOf(shortHdlr, {"moov", "trak", "mdia", "hdlr"}), 33, 32},
      {"a data handler reference too short", shortDataHdlr, ParseReason::kTooShort,
       "moov/trak[1]/mdia/minf/hdlr",
       OffsetOf(shortDataHdlr, {"moov", "trak", "mdia", "minf", "hdlr"}), 33, 24},
      {"a video media header too short", shortVmhd, ParseReason::kTooShort,
       "moov/trak[1]/mdia/minf/vmhd", OffsetOf(shortVmhd, {"moov", "trak", "mdia", "minf", "vmhd"}),
       12, 10},
      {"sync samples too short for their count", shortStss, ParseReason::kTooShort,
       "moov/trak[1]/mdia/minf/stbl/stss",
       OffsetOf(shortStss, {"moov", "trak", "mdia", "minf", "stbl", "stss"}), 16, 12},
      {"sync samples beyond the box", stssBeyond, ParseReason::kEntriesBeyondBox,
       "moov/trak[1]/mdia/minf/stbl/stss",
       OffsetOf(stssBeyond, {"moov", "trak", "mdia", "minf", "stbl", "stss"}), 4016, 24, 1000},
      {"sample descriptions too short", shortStsd, ParseReason::kTooShort,
       "moov/trak[1]/mdia/minf/stbl/stsd",
       OffsetOf(shortStsd, {"moov", "trak", "mdia", "minf", "stbl", "stsd"}), 16, 12},
      {"sample descriptions beyond the box", stsdBeyond, ParseReason::kEntriesBeyondBox,
       "moov/trak[1]/mdia/minf/stbl/stsd",
       OffsetOf(stsdBeyond, {"moov", "trak", "mdia", "minf", "stbl", "stsd"}), 0, 0, 3},
      {"a sample description past the box", entryPastStsd, ParseReason::kPastParent,
       "moov/trak[1]/mdia/minf/stbl/stsd/samr[1]",
       OffsetOf(entryPastStsd, {"moov", "trak", "mdia", "minf", "stbl", "stsd"}).value_or(0) + 16,
       200},
      {"a video sample description too short", shortVideoEntry, ParseReason::kTooShort,
       "moov/trak[1]/mdia/minf/stbl/stsd/mp4v[1]",
       OffsetOf(shortVideoEntry, {"moov", "trak", "mdia", "minf", "stbl", "stsd"}).value_or(0) +
           16 + VisualEntry("avc1", {}).Build().size(),
       86, 48},
      {"an H.263 configuration too short", shortD263, ParseReason::kTooShort,
       "moov/trak[1]/mdia/minf/stbl/stsd/s263[1]/d263",
       OffsetOf(shortD263, {"moov", "trak", "mdia", "minf", "stbl", "stsd"}).value_or(0) + 16 + 86,
       15, 13},
      {"a second track header", repeated, ParseReason::kRepeated, "moov/trak[1]/tkhd",
       OffsetOf(repeated, {"moov", "trak", "tkhd"}, 1)},
      {"a second sample table box", repeatedStts, ParseReason::kRepeated,
       "moov/trak[1]/mdia/minf/stbl/stts",
       OffsetOf(repeatedStts, {"moov", "trak", "mdia", "minf", "stbl", "stts"}, 1)},
      {"a track without its header", missingTkhd, ParseReason::kMissing, "moov/trak[1]/tkhd",
       OffsetOf(missingTkhd, {"moov", "trak"})},
      {"a movie without its header", missingMvhd, ParseReason::kMissing, "moov/mvhd", 0},
      {"no movie box", missingMoov, ParseReason::kMissing, "moov", 0},
      {"user data with stray bytes", udtaStray, ParseReason::kHeaderTruncated, "moov/udta",
       udtaStray.size() - 6, 0, 6},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Refused t = TranslateReporting(c.movie);
    // An ASSERT leaves the whole test, so the rows after a failing one are not run; the EXPECT
    // checks below let the loop go on.
    ASSERT_EQ(t.error, lv::kInvalidMovieResource);
    const lv::ParseFailure& f = t.report.failure;
    // Comparing the names rather than the enum values makes a mismatch print as words.
    EXPECT_EQ(lv::ParseReasonName(f.reason), std::string(lv::ParseReasonName(c.reason)));
    EXPECT_EQ(f.path.Text(), c.path);
    ASSERT_TRUE(c.offset.has_value());
    EXPECT_EQ(f.offset, *c.offset);
    if (c.needed) {
      EXPECT_EQ(f.needed, c.needed);
    }
    if (c.held) {
      EXPECT_EQ(f.held, c.held);
    }
    if (c.entries) {
      EXPECT_EQ(f.entries, c.entries);
    }
    EXPECT_TRUE(t.report.origins.empty()) << "a failed translation tells no origins";
    // The sentence that the importer's notice carries.
    EXPECT_NE(lv::DescribeParseFailure(f, 1000).find(c.path + " at "), std::string::npos);
  }
}

TEST(MalformedMovieBoxes, TheFirstFailureIsKept) {
  // A walk that goes on after a failure (none does) must not replace the first one.
  lv::MovieRewriter rewriter;
  // The step puts 'moov' on the rewriter's path, and Malformed takes the failure's path from
  // there, so the step must still be in scope when Malformed is called.
  lv::PathStep step(&rewriter, "moov"_4cc, 0, 0);
  EXPECT_EQ(lv::Malformed(&rewriter, ParseReason::kTooShort, 24, 20), lv::kInvalidMovieResource);
  // The second call still returns the error, so a caller stops either way, but it leaves the
  // recorded reason alone.
  EXPECT_EQ(lv::Malformed(&rewriter, ParseReason::kRepeated), lv::kInvalidMovieResource);
  EXPECT_EQ(rewriter.failure.reason, ParseReason::kTooShort);
  EXPECT_EQ(rewriter.failure.path.Text(), "moov");
}

// The engine's own check of a handler: one that does not consume exactly its box.
lv::OSErr ConsumeHalf(lv::MovieRewriter* r, lv::FourCC, uint32_t size, void*) {
  // The size passed in counts the whole box with its header, and readOffset stands at the box's
  // start. For the 16-byte 'bbbb' this moves on 8 bytes, which is the needed value the test
  // expects.
  r->readOffset += size / 2;
  return 0;
}
lv::OSErr ConsumeMore(lv::MovieRewriter* r, lv::FourCC, uint32_t size, void*) {
  // Moves 16 + 4 = 20 bytes, 4 past the end of the box. Like ConsumeHalf it returns 0, so only the
  // engine's own check can turn this into an error.
  r->readOffset += size + 4;
  return 0;
}

TEST(MalformedMovieBoxes, AHandlerThatDoesNotConsumeItsBoxIsNamed) {
  RegisterPlugin();
  struct HandlerCase {
    lv::AtomHandler handler;
    ParseReason reason;
    uint64_t needed;  // what the handler consumed
  };
  // 'aaaa' takes 12 bytes, so 'bbbb' starts at offset 12 and is 8 + 4 + 4 = 16 bytes long.
  const Bytes source = Concat({Box("aaaa").U32(1).Build(), Box("bbbb").U32(2).U32(3).Build()});
  for (const HandlerCase& c : {HandlerCase{ConsumeHalf, ParseReason::kTrailingBytes, 8},
                               HandlerCase{ConsumeMore, ParseReason::kPastParent, 20}}) {
    lv::MovieRewriter rewriter;
    rewriter.source = HandleOf(source);
    rewriter.sourceSize = uint32_t(source.size());
    rewriter.output = OutputHolding({});
    // Only 'bbbb' has a handler. 'aaaa' falls under kWalkCopyUnknown, so the rewriter needs an
    // output to copy it to even though the walk ends in an error.
    lv::AtomHandlerEntry table[] = {{"bbbb"_4cc, 0, c.handler, nullptr}};
    EXPECT_EQ(lv::WalkAtoms(&rewriter, rewriter.sourceSize, table, 1, lv::kWalkCopyUnknown),
              lv::kInvalidMovieResource);
    EXPECT_EQ(rewriter.failure.reason, c.reason);
    EXPECT_EQ(rewriter.failure.path.Text(), "bbbb[1]");
    EXPECT_EQ(rewriter.failure.offset, 12u);
    EXPECT_EQ(rewriter.failure.needed, c.needed);
    EXPECT_EQ(rewriter.failure.held, 16u);
    lv::HostReleaseHandle(rewriter.source);
  }
}

// ---- origins

TEST(TranslationReport, TellsWhereEachWrittenBoxCameFrom) {
  // The 'minf' before the 'hdlr' lands after it; the sound entry is replaced by the host's
  // description; the null media header of the text track by the host's generic one.
  const Box sound = Trak(
      {Tkhd({.id = 1}), Container("mdia", {Mdhd(),
                                           Minf({Smhd(), Stbl({Box("stsd").Full(0, 0).U32(1).Child(
                                                                   SoundEntry("samr", 1, {Damr()})),
                                                               Stts()})}),
                                           Hdlr("soun", "S")})});
  const Box text = Trak({Tkhd({.id = 2}), Container("edts", {Box("elst").Full(0, 0).U32(0)}),
                         Container("mdia", {Mdhd(), Hdlr("text", "T"), Minf({Nmhd()})})});
  const Bytes source = Moov({Mvhd(), sound, text});
  Refused t;
  {
    RegisterPlugin();
    lv::Handle h = HandleOf(source);
    // TranslateReporting can't be used here because it releases the handle, and this test must
    // read the translated bytes first.
    t.error = lv::TranslateMovieResource(&h, WarningTarget(), "3gp6"_4cc, false, &t.report);
    ASSERT_EQ(t.error, 0);
    const auto* data = reinterpret_cast<const uint8_t*>(*h);
    // The bytes are copied out because data points into the handle, which is released on the next
    // line.
    Bytes output(data, data + lv::HostHandleLength(h));
    lv::HostReleaseHandle(h);

    // Every box that came from the movie box maps back to its offset there.
    struct Mapped {
      std::vector<std::string> path;
      size_t index = 0;
    };
    const std::vector<Mapped> boxes = {
        {{"moov"}},
        {{"moov", "mvhd"}},
        {{"moov", "trak"}},
        {{"moov", "trak"}, 1},
        {{"moov", "trak", "tkhd"}},
        {{"moov", "trak", "mdia"}},
        {{"moov", "trak", "mdia", "mdhd"}},
        {{"moov", "trak", "mdia", "hdlr"}},
        {{"moov", "trak", "mdia", "minf"}},
        {{"moov", "trak", "mdia", "minf", "smhd"}},
        {{"moov", "trak", "mdia", "minf", "stbl"}},
        {{"moov", "trak", "mdia", "minf", "stbl", "stsd"}},
        {{"moov", "trak", "mdia", "minf", "stbl", "stts"}},
    };
    // OffsetOf takes an initializer list, whose length is fixed in the source, so each path length
    // needs a call of its own. The default branches read six elements: a path must have one to
    // six.
    for (const Mapped& m : boxes) {
      SCOPED_TRACE(m.path.back() + "#" + std::to_string(m.index));
      std::optional<AtomView> out;
      std::optional<size_t> in;
      switch (m.path.size()) {
        case 1:
          out = Find(output, {m.path[0]}, m.index);
          break;
        case 2:
          out = Find(output, {m.path[0], m.path[1]}, m.index);
          break;
        case 3:
          out = Find(output, {m.path[0], m.path[1], m.path[2]}, m.index);
          break;
        case 4:
          out = Find(output, {m.path[0], m.path[1], m.path[2], m.path[3]}, m.index);
          break;
        case 5:
          out = Find(output, {m.path[0], m.path[1], m.path[2], m.path[3], m.path[4]}, m.index);
          break;
        default:
          out = Find(output, {m.path[0], m.path[1], m.path[2], m.path[3], m.path[4], m.path[5]},
                     m.index);
      }
      switch (m.path.size()) {
        case 1:
          in = OffsetOf(source, {m.path[0]}, m.index);
          break;
        case 2:
          in = OffsetOf(source, {m.path[0], m.path[1]}, m.index);
          break;
        case 3:
          in = OffsetOf(source, {m.path[0], m.path[1], m.path[2]}, m.index);
          break;
        case 4:
          in = OffsetOf(source, {m.path[0], m.path[1], m.path[2], m.path[3]}, m.index);
          break;
        case 5:
          in = OffsetOf(source, {m.path[0], m.path[1], m.path[2], m.path[3], m.path[4]}, m.index);
          break;
        default:
          in = OffsetOf(source, {m.path[0], m.path[1], m.path[2], m.path[3], m.path[4], m.path[5]},
                        m.index);
      }
      ASSERT_TRUE(out && in);
      EXPECT_EQ(t.report.SourceOffsetOf(out->offset), *in);
    }
    // A box the rewriter made answers for the nearest box around it that came from the file.
    auto description = Find(output, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
    ASSERT_TRUE(description);
    // Sixteen bytes into the 'stsd' is its first entry, which the rewriter made, so the answer is
    // the offset of the source's 'stsd'.
    EXPECT_EQ(t.report.SourceOffsetOf(description->offset + 16),
              *OffsetOf(source, {"moov", "trak", "mdia", "minf", "stbl", "stsd"}));
    // The text track's null media header became the host's generic one: its 'minf' answers.
    auto textTrack = Find(output, {"moov", "trak"}, 1);
    ASSERT_TRUE(textTrack);
    // Paths pick by index only at their last step, so the second track is cut out of the output
    // and searched by itself. Offsets found in it are relative to the track, and the track's own
    // offset is added back below.
    Bytes outTrack = BytesOf(output, *textTrack);
    auto generic = Find(outTrack, {"trak", "mdia", "minf", "gmhd"});
    ASSERT_TRUE(generic);
    size_t inTrack = *OffsetOf(source, {"moov", "trak"}, 1);
    // The slice runs to the end of the source, but its first box is the text track, so the search
    // enters that one.
    Bytes sourceTrack(source.begin() + long(inTrack), source.end());
    EXPECT_EQ(t.report.SourceOffsetOf(textTrack->offset + generic->offset),
              inTrack + *OffsetOf(sourceTrack, {"trak", "mdia", "minf"}));
    // An offset beyond the output belongs to no written box, and the largest 64-bit value stands
    // for that.
    EXPECT_EQ(t.report.SourceOffsetOf(output.size() + 10), std::numeric_limits<uint64_t>::max());
  }
}

// ---- bytes left over

struct LeftoverCase {
  // Shown in the trace only; kind may be a phrase such as "stsz of one constant size", so the box
  // type must be taken from path.
  const char* kind;
  Bytes movie;
  std::vector<std::string> path;  // of the padded box, as OffsetOf takes it
  // Expected notice text, with the track's index, which OffsetOf's plain types don't have. The
  // count is text too, since notices carry strings.
  std::string pathText;
  std::string count;
};

// A movie whose track has these sample-table children.
Bytes VideoTable(std::initializer_list<Box> table) {
  return MovieWithInfo("vide", {Vmhd(), Stbl(table)});
}

TEST(LeftoverBytes, AreNotedOncePerBoxWithItsPathOffsetAndCount) {
  const std::vector<std::string> stbl = {"moov", "trak", "mdia", "minf", "stbl"};
  auto in = [&](const char* type) {
    std::vector<std::string> path = stbl;
    path.push_back(type);
    return path;
  };
  // Each box gets a few zero bytes after its last field or entry, and count is their number.
  // 'stsz' appears twice because its end is worked out in two ways: after a table of sizes, or at
  // 20 bytes when one constant size serves all samples.
  const LeftoverCase cases[] = {
      {"mvhd", Moov({Mvhd().Zeros(3), Trak({Tkhd()})}), {"moov", "mvhd"}, "moov/mvhd", "3"},
      {"tkhd",
       Moov({Mvhd(), Trak({Tkhd().Zeros(2)})}),
       {"moov", "trak", "tkhd"},
       "moov/trak[1]/tkhd",
       "2"},
      {"mdhd",
       Moov({Mvhd(), Trak({Tkhd(), Container("mdia", {Mdhd().Zeros(5)})})}),
       {"moov", "trak", "mdia", "mdhd"},
       "moov/trak[1]/mdia/mdhd",
       "5"},
      {"vmhd",
       MovieWithInfo("vide", {Vmhd().Zeros(4)}),
       {"moov", "trak", "mdia", "minf", "vmhd"},
       "moov/trak[1]/mdia/minf/vmhd",
       "4"},
      {"smhd",
       MovieWithInfo("soun", {Smhd().Zeros(1)}),
       {"moov", "trak", "mdia", "minf", "smhd"},
       "moov/trak[1]/mdia/minf/smhd",
       "1"},
      {"nmhd",
       MovieWithInfo("text", {Nmhd().Zeros(4)}),
       {"moov", "trak", "mdia", "minf", "nmhd"},
       "moov/trak[1]/mdia/minf/nmhd",
       "4"},
      {"hmhd",
       MovieWithInfo("hint", {Hmhd().Zeros(8)}),
       {"moov", "trak", "mdia", "minf", "hmhd"},
       "moov/trak[1]/mdia/minf/hmhd",
       "8"},
      {"elst",
       Moov({Mvhd(),
             Trak({Tkhd(),
                   Container(
                       "edts",
                       {Box("elst").Full(0, 0).U32(1).U32(10).U32(0).U32(0x10000).Zeros(3)})})}),
       {"moov", "trak", "edts", "elst"},
       "moov/trak[1]/edts/elst",
       "3"},
      {"stsd",
       MovieWithInfo("text",
                     {Stbl({Box("stsd").Full(0, 0).U32(1).Child(Box("tx3g").Zeros(30)).Zeros(6)})}),
       in("stsd"), "moov/trak[1]/mdia/minf/stbl/stsd", "6"},
      {"stts", VideoTable({Stts().Zeros(3)}), in("stts"), "moov/trak[1]/mdia/minf/stbl/stts", "3"},
      {"ctts", VideoTable({Ctts().Zeros(3)}), in("ctts"), "moov/trak[1]/mdia/minf/stbl/ctts", "3"},
      {"stss", VideoTable({Stss({1, 5}).Zeros(3)}), in("stss"), "moov/trak[1]/mdia/minf/stbl/stss",
       "3"},
      {"stsc", VideoTable({Box("stsc").Full(0, 0).U32(1).U32(1).U32(1).U32(1).Zeros(3)}),
       in("stsc"), "moov/trak[1]/mdia/minf/stbl/stsc", "3"},
      {"stsz", VideoTable({Box("stsz").Full(0, 0).U32(0).U32(2).U32(10).U32(10).Zeros(3)}),
       in("stsz"), "moov/trak[1]/mdia/minf/stbl/stsz", "3"},
      {"stsz of one constant size", VideoTable({Box("stsz").Full(0, 0).U32(7).U32(50).Zeros(2)}),
       in("stsz"), "moov/trak[1]/mdia/minf/stbl/stsz", "2"},
      {"stco", VideoTable({Box("stco").Full(0, 0).U32(1).U32(0).Zeros(3)}), in("stco"),
       "moov/trak[1]/mdia/minf/stbl/stco", "3"},
      {"co64", VideoTable({Box("co64").Full(0, 0).U32(1).U64(0).Zeros(3)}), in("co64"),
       "moov/trak[1]/mdia/minf/stbl/co64", "3"},
  };
  // Both runs must give the notice, since it does not depend on the caller asking for a report;
  // only the offset in it differs.
  for (bool reporting : {true, false}) {
    for (const LeftoverCase& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + (reporting ? " with a report" : " without"));
      RegisterPlugin();
      lvp::ClearNotices();
      lv::TranslationReport report;
      // Where the movie box starts in the file. It is set before the call because the notices add
      // it to their offsets.
      report.movieOffset = 1000;
      lv::Handle h = HandleOf(c.movie);
      lv::OSErr error = lv::TranslateMovieResource(&h, WarningTarget(), "3gp6"_4cc, false,
                                                   reporting ? &report : nullptr);
      lv::HostReleaseHandle(h);
      ASSERT_EQ(error, 0) << "bytes after a box's fields are passed over, never refused";
      std::vector<lvp::Notice> notices = lvp::TakeNotices();
      std::vector<lvp::Notice> leftovers;
      // Other notices may come from the same translation, so only those with this code are
      // counted.
      for (const lvp::Notice& n : notices)
        if (n.code == lv::kBytesLeftOver) leftovers.push_back(n);
      ASSERT_EQ(leftovers.size(), 1u);
      EXPECT_EQ(leftovers[0].severity, lv::kSeverityInfo);
      std::optional<size_t> offset;
      switch (c.path.size()) {
        case 2:
          offset = OffsetOf(c.movie, {c.path[0], c.path[1]});
          break;
        case 3:
          offset = OffsetOf(c.movie, {c.path[0], c.path[1], c.path[2]});
          break;
        case 4:
          offset = OffsetOf(c.movie, {c.path[0], c.path[1], c.path[2], c.path[3]});
          break;
        case 5:
          offset = OffsetOf(c.movie, {c.path[0], c.path[1], c.path[2], c.path[3], c.path[4]});
          break;
        default:
          offset =
              OffsetOf(c.movie, {c.path[0], c.path[1], c.path[2], c.path[3], c.path[4], c.path[5]});
      }
      ASSERT_TRUE(offset);
      // For the 'mvhd' case the box lies 8 bytes into the movie, so the texts are "moov/mvhd",
      // "1008" and "3" with a report, and "8" as the offset without one.
      std::string fileOffset = std::to_string(*offset + (reporting ? 1000 : 0));
      EXPECT_EQ(leftovers[0].texts, (std::vector<std::string>{c.pathText, fileOffset, c.count}));
    }
  }
}

TEST(LeftoverBytes, BoxesThatFillTheirFieldsExactlyAreNotNoted) {
  RegisterPlugin();
  lvp::ClearNotices();
  // The 'stsz' has a constant size of 9 for 3 samples and therefore no table. Its count of 3 must
  // not be taken as entries that are absent or left over.
  Translation t =
      Translate(VideoTable({Stts(), Ctts(), Stss({1}), Box("stsz").Full(0, 0).U32(9).U32(3),
                            Box("stco").Full(0, 0).U32(0)}));
  ASSERT_EQ(t.error, 0);
  for (const lvp::Notice& n : lvp::TakeNotices()) EXPECT_NE(n.code, lv::kBytesLeftOver);
}

TEST(LeftoverBytes, AtMostSixteenNoticesATranslation) {
  RegisterPlugin();
  lvp::ClearNotices();
  Box moov("moov");
  moov.Child(Mvhd());
  // Twenty tracks, each with one spare byte in its 'tkhd', would give twenty notices; the last
  // four are held back, yet the translation still succeeds.
  for (uint32_t id = 1; id <= 20; ++id) moov.Child(Trak({Tkhd({.id = id}).Zeros(1)}));
  Translation t = Translate(moov.Build());
  ASSERT_EQ(t.error, 0);
  size_t leftovers = 0;
  for (const lvp::Notice& n : lvp::TakeNotices()) leftovers += n.code == lv::kBytesLeftOver;
  EXPECT_EQ(leftovers, 16u);
}

// ---- the output's storage

TEST(HandleStorage, GrowsByTheRuleAndFailsTheWriterWhenTheHandleCannotGrow) {
  RegisterPlugin();
  lv::Handle h = nullptr;
  ASSERT_EQ(lv::HostAllocHandle(8, &h), 0);
  lv::HandleWriter writer(std::in_place, h, 8);
  // Eight bytes fill the handle exactly, so no growth happens yet.
  writer.PutBytes(Bytes(8, 1));
  EXPECT_EQ(writer.GetStorage().Capacity(), 8u);
  writer.Put8(2);  // one more: one step
  EXPECT_EQ(writer.GetStorage().Capacity(), 8u + 1024);
  EXPECT_FALSE(writer.Failed());

  // The host cannot grow the handle: the writer fails and writes nothing more.
  lvp::ArmFault(lvp::Fault::kAllocation, 1);
  // 9 + 2000 bytes exceed the capacity of 1032, so the writer has to ask the host for more, and
  // that request is the one made to fail.
  writer.PutZeros(2000);
  lvp::DisarmFault(lvp::Fault::kAllocation);
  EXPECT_TRUE(writer.Failed());
  EXPECT_EQ(writer.GetStorage().Error(), lv::kMemFullErr);
  // The failed write leaves no part behind, although 1023 bytes of room were still free.
  EXPECT_EQ(writer.Size(), 9u);
  // One byte would fit in the room left, but the failure lasts: a writer that has failed takes
  // nothing more, so an output can't have a gap in the middle.
  writer.Put8(3);
  EXPECT_EQ(writer.Size(), 9u);
  EXPECT_EQ(writer.GetStorage().Capacity(), 8u + 1024) << "nothing changes";

  // Beyond the largest handle there is no growing either.
  lv::HandleStorage storage(std::move(writer.GetStorage()));
  // The sum is done in size_t so that adding 1 to the limit can't overflow a narrower type.
  EXPECT_FALSE(storage.Reserve(size_t(lv::HandleStorage::kLargestHandle) + 1));
  EXPECT_EQ(storage.Error(), lv::kMemFullErr);
  // Release trims the handle from its capacity of 1032 to the 9 bytes written and passes it to the
  // caller, who must release it; the storage then holds none.
  lv::Handle released = storage.Release();
  EXPECT_EQ(lv::HostHandleLength(released), 9) << "handed over at the size written";
  EXPECT_EQ(storage.Get(), nullptr);
  lv::HostReleaseHandle(released);
}

TEST(HandleStorage, ARewriterAnswersTheHostsError) {
  RegisterPlugin();
  lv::MovieRewriter rewriter;
  rewriter.output = OutputHolding({1, 2, 3, 4});
  lvp::ArmFault(lvp::Fault::kAllocation, 1);
  lv::OSErr error = lv::AppendBytes(&rewriter, Bytes(5000, 7).data(), 5000);
  lvp::DisarmFault(lvp::Fault::kAllocation);
  EXPECT_EQ(error, lv::kMemFullErr);
  EXPECT_EQ(lv::OutputError(&rewriter), lv::kMemFullErr);
  lv::OpenBox box{};
  // The fault is already disarmed, so this error is the one remembered from the failed append, not
  // a new refusal by the host.
  EXPECT_EQ(lv::BeginOutputAtom(&rewriter, "free"_4cc, &box), lv::kMemFullErr);
  // The output still holds just its first four bytes, with nothing of the append or of the 'free'
  // header.
  EXPECT_EQ(WrittenBy(rewriter), (Bytes{1, 2, 3, 4}));
}

TEST(HandleStorage, ATranslationWhoseOutputCannotGrowFailsWithTheHostsError) {
  RegisterPlugin();
  // Text tracks whose null media headers grow by 64 bytes each, far beyond the first room.
  Box text = TrackWithInfo("text", {Nmhd(), Stbl({})});
  Box moov("moov");
  moov.Child(Mvhd());
  // At 64 bytes for each of 80 tracks the output outgrows the source by 5120 bytes, which makes
  // sure that a second allocation is asked for.
  for (int i = 0; i < 80; ++i) moov.Child(text);
  Bytes source = moov.Build();
  lv::Handle h = HandleOf(source);
  // Kept to check that a failed translation leaves the caller's handle in place, so the caller
  // still owns it and releases it once.
  lv::Handle original = h;
  // The first allocation is the output itself; the second its first growth.
  lvp::ArmFault(lvp::Fault::kAllocation, 2);
  // No report and no warning target are passed, so the error must reach the caller through the
  // return value alone.
  lv::OSErr error = lv::TranslateMovieResource(&h, nullptr, "3gp6"_4cc);
  lvp::DisarmFault(lvp::Fault::kAllocation);
  EXPECT_EQ(error, lv::kMemFullErr);
  EXPECT_EQ(h, original);
  lv::HostReleaseHandle(h);
}

}  // namespace
