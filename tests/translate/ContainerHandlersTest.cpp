// The handlers from the movie atom down to the sample table, through whole translations: hidden
// tracks, handler references, media headers, the deferred media information, track header
// patches, systems-stream durations, languages and the sample-table corrections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "tests/translate/MovieFixtures.h"
#include "tests/translate/SampleEntryFixtures.h"

namespace {

using namespace lvtest;
using lv::kInvalidMovieResource;
using Types = std::vector<std::string>;

Bytes OneTrack(const Box& track) {
  return Moov({Mvhd(), track});
}
// The track header goes ahead of the media, so a test that needs another order of a track's
// children builds its track by hand.
Bytes OneMedia(const Box& media, const TrackHeader& header = {}) {
  return OneTrack(Trak({Tkhd(header), media}));
}

// The output, which must translate.
Bytes Translated(const Bytes& source, lv::FourCC brand = "3gp6"_4cc) {
  // A failure here doesn't end the calling test. The size check runs only for a translation that
  // succeeded, and the output is returned either way.
  Translation t = Translate(source, brand);
  EXPECT_EQ(t.error, 0);
  if (!t.error) ExpectConsistentSizes(t.output);
  return t.output;
}

// The bytes start with the atom's own 8-byte header, so offsets read from them count from there: 8
// is the version and flags, 12 the first field after them. A missing atom is reported as a failure
// and gives empty bytes.
Bytes AtomAt(const Bytes& output, std::initializer_list<std::string> path) {
  auto atom = Find(output, path);
  if (!atom) {
    ADD_FAILURE() << "no such atom in the output";
    return {};
  }
  return BytesOf(output, *atom);
}

// ---- malformed movies

struct Malformed {
  // Shown by the scoped trace, since all rows share the one check in the loop.
  const char* name;
  Bytes bytes;
  lv::OSErr expected;
};

// The handler reference stands before the media information, so the tables are read with the
// handler known. It is 'vide', the kind whose composition offsets stay in the output.
Box WithStbl(std::initializer_list<Box> children) {
  return Container("mdia",
                   {Mdhd(), Hdlr("vide"), Container("minf", {Container("stbl", children)})});
}
// An atom of this type made of the first size bytes of another.
Box Cut(const char (&type)[5], const Box& whole, uint32_t size) {
  // The size counts the 8-byte atom header: for 23 the first 8 bytes of the whole are skipped, 15
  // bytes of its contents are taken, and the new box puts its own header before them. The size
  // must be at least 8, as the subtraction is unsigned, and no larger than the whole atom.
  Bytes bytes = whole.Build();
  return Box(type).Raw(bytes.data() + 8, size - 8);
}

// Each row breaks one rule, so a row that starts to pass points at the rule that was lost. The
// rules are: required atoms are there, single atoms come once, children fit their parent exactly,
// and headers reach as far as the fields used.
TEST(MalformedMovies, AreRejected) {
  // A track needs no media to translate, as the edit list test below shows, so this one is enough
  // for the cases about other atoms.
  const Box track = Trak({Tkhd()});
  const Box media = Container("mdia", {Mdhd(), Hdlr("soun")});
  // Counts three entries but has two. As the first is 0 the table would be renumbered, and a walk
  // led by the count would leave the atom.
  Box stssOvercount = Box("stss").Full(0, 0).U32(3).U32(0).U32(5);
  // Starting from 1, this table needs no renumbering, yet its count must still be held against its
  // size.
  Box stssOvercountFromOne = Box("stss").Full(0, 0).U32(1000).U32(1).U32(5);
  // The cut headers end one byte short of a field that is used. In version 0 the movie header's
  // time scale fills bytes 20 to 23, so 23 bytes are too few. In version 1 the two dates before it
  // take 8 bytes each, moving it to 28 to 31. Likewise the media header's language ends at byte
  // 30, or 42 in version 1, and a track header has 92 bytes, or 104. A handler reference needs at
  // least one byte of name after its first 32.
  const Malformed cases[] = {
      {"no movie atom", Box("free").Build(), kInvalidMovieResource},
      {"nothing at all", {}, kInvalidMovieResource},
      {"a second movie atom", Concat({OneTrack(track), OneTrack(track)}), kInvalidMovieResource},
      {"no track", Moov({Mvhd()}), kInvalidMovieResource},
      {"no movie header", Moov({track}), kInvalidMovieResource},
      {"a track without header", Moov({Mvhd(), Trak({media})}), kInvalidMovieResource},
      {"a media without header", OneTrack(Trak({Tkhd(), Container("mdia", {Hdlr("soun")})})),
       kInvalidMovieResource},
      {"a child with size 1", OneTrack(Trak({Tkhd(), Box("free").U64(16).DeclaredSize(1)})),
       kInvalidMovieResource},
      {"a child with size 0", OneTrack(Trak({Tkhd(), Box("free").U32(0).DeclaredSize(0)})),
       kInvalidMovieResource},
      {"four zero bytes after a track's children", OneTrack(Trak({Tkhd()}).U32(0)),
       kInvalidMovieResource},
      {"a child larger than its track",
       OneTrack(Trak({Tkhd(), Box("free").U32(0).DeclaredSize(40)})), kInvalidMovieResource},
      {"two track headers", Moov({Mvhd(), Trak({Tkhd(), Tkhd()})}), kInvalidMovieResource},
      {"two edit lists containers",
       Moov({Mvhd(), Trak({Tkhd(), Container("edts", {}), Container("edts", {})})}),
       kInvalidMovieResource},
      {"two edit lists",
       Moov({Mvhd(), Trak({Tkhd(), Container("edts", {Box("elst").U32(0), Box("elst").U32(0)})})}),
       kInvalidMovieResource},
      {"two media", Moov({Mvhd(), Trak({Tkhd(), media, media})}), kInvalidMovieResource},
      {"two media headers", OneMedia(Container("mdia", {Mdhd(), Mdhd()})), kInvalidMovieResource},
      {"two handler references", OneMedia(Container("mdia", {Mdhd(), Hdlr("soun"), Hdlr("soun")})),
       kInvalidMovieResource},
      {"two media information atoms",
       OneMedia(
           Container("mdia", {Mdhd(), Hdlr("soun"), Container("minf", {}), Container("minf", {})})),
       kInvalidMovieResource},
      {"two video media headers",
       OneMedia(Container("mdia", {Mdhd(), Hdlr("vide"), Container("minf", {Vmhd(), Vmhd()})})),
       kInvalidMovieResource},
      {"two hint media headers",
       OneMedia(Container("mdia", {Mdhd(), Hdlr("hint"), Container("minf", {Hmhd(), Hmhd()})})),
       kInvalidMovieResource},
      {"two null media headers",
       OneMedia(Container("mdia", {Mdhd(), Hdlr("odsm"), Container("minf", {Nmhd(), Nmhd()})})),
       kInvalidMovieResource},
      {"two sample tables",
       OneMedia(
           Container("mdia", {Mdhd(), Hdlr("soun"),
                              Container("minf", {Container("stbl", {}), Container("stbl", {})})})),
       kInvalidMovieResource},
      {"two data handler references",
       OneMedia(Container("mdia",
                          {Mdhd(), Hdlr("soun"), Container("minf", {Hdlr("alis"), Hdlr("alis")})})),
       kInvalidMovieResource},
      {"two metadata atoms", Moov({Mvhd(), track, Box("meta"), Box("meta")}),
       kInvalidMovieResource},
      {"two decode time tables", OneMedia(WithStbl({Stts(), Stts()})), kInvalidMovieResource},
      {"two sync sample tables", OneMedia(WithStbl({Stss({}), Stss({})})), kInvalidMovieResource},
      {"two composition offset tables", OneMedia(WithStbl({Ctts(), Ctts()})),
       kInvalidMovieResource},
      {"two chunk offset tables", OneMedia(WithStbl({Box("stco").U32(0), Box("stco").U32(0)})),
       kInvalidMovieResource},
      // headers too short for the fields that are read or patched
      {"a movie header of 23 bytes", Moov({Cut("mvhd", Mvhd(), 23), track}), kInvalidMovieResource},
      {"a version 1 movie header of 31 bytes", Moov({Cut("mvhd", Mvhd(600, 1), 31), track}),
       kInvalidMovieResource},
      {"a track header of 91 bytes", Moov({Mvhd(), Trak({Cut("tkhd", Tkhd(), 91)})}),
       kInvalidMovieResource},
      {"a version 1 track header of 103 bytes",
       Moov({Mvhd(), Trak({Cut("tkhd", Tkhd({.version = 1}), 103)})}), kInvalidMovieResource},
      {"a media header of 29 bytes",
       OneMedia(Container("mdia", {Cut("mdhd", Mdhd(), 29), Hdlr("soun")})), kInvalidMovieResource},
      {"a version 1 media header of 41 bytes",
       OneMedia(Container("mdia", {Cut("mdhd", Mdhd({.version = 1}), 41), Hdlr("soun")})),
       kInvalidMovieResource},
      {"a handler reference of 32 bytes",
       OneMedia(Container("mdia", {Mdhd(), Cut("hdlr", Hdlr("soun"), 32)})), kInvalidMovieResource},
      {"a data handler reference of 32 bytes",
       OneMedia(Container(
           "mdia", {Mdhd(), Hdlr("soun"), Container("minf", {Cut("hdlr", Hdlr("alis"), 32)})})),
       kInvalidMovieResource},
      {"a video media header of 11 bytes",
       OneMedia(
           Container("mdia", {Mdhd(), Hdlr("vide"), Container("minf", {Cut("vmhd", Vmhd(), 11)})})),
       kInvalidMovieResource},
      {"a sync sample table of 15 bytes", OneMedia(WithStbl({Cut("stss", Stss({}), 15)})),
       kInvalidMovieResource},
      {"a sync sample table counting more entries than it has, from 0",
       OneMedia(WithStbl({stssOvercount})), kInvalidMovieResource},
      {"a sync sample table counting more entries than it has, from 1",
       OneMedia(WithStbl({stssOvercountFromOne})), kInvalidMovieResource},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Translate(c.bytes).error, c.expected);
  }
}

// ---- tracks the host must not see

struct TrackKind {
  const char* handler;
  lv::FourCC brand;
  // The atom type expected in the output for the track under test. A hidden track is renamed to
  // 'truk' and stays where it was.
  const char* trackType;
};

// Only 'text' depends on the brand: it is hidden under 3gp4 and isom and stays visible under the
// other brands listed. 'meta' and 'sbtl' are hidden even under 3gp6, where 'text' is not.
TEST(HiddenTracks, FollowTheHandlerTypeAndForTextTheBrand) {
  const TrackKind cases[] = {
      {"soun", "3gp4"_4cc, "trak"}, {"vide", "3gp4"_4cc, "trak"}, {"hint", "3gp4"_4cc, "trak"},
      {"odsm", "3gp4"_4cc, "trak"}, {"sdsm", "isom"_4cc, "trak"}, {"meta", "3gp6"_4cc, "truk"},
      {"sbtl", "3gp6"_4cc, "truk"}, {"text", "3gp4"_4cc, "truk"}, {"text", "isom"_4cc, "truk"},
      {"text", "3gp5"_4cc, "trak"}, {"text", "mmp4"_4cc, "trak"}, {"text", "kddi"_4cc, "trak"},
      {"text", "3g2a"_4cc, "trak"}, {"text", "3gp6"_4cc, "trak"},
  };
  for (const TrackKind& c : cases) {
    SCOPED_TRACE(testing::Message() << c.handler << " in " << NameOf(c.brand));
    // This track stays 'trak' in every row, which shows that the renaming touches only the track
    // whose handler calls for it.
    Box sound = Trak({Tkhd(), Mdia("soun", {Stts()})});
    Box track = Trak({Tkhd(), Container("mdia", {Mdhd(), Hdlr(c.handler, "Some handler")})});
    Bytes source = Moov({Mvhd(), sound, track});
    Bytes out = Translated(source, c.brand);
    Types moov = TypesOf(ChildrenOf(out, *Find(out, {"moov"})));
    EXPECT_EQ(moov, (Types{"mvhd", "trak", c.trackType}));
  }
}

TEST(HiddenTracks, KeepTheirSizeAndTranslatedContents) {
  // The hidden track comes first, so an error in its new size would also upset the sound track
  // behind it.
  Box meta = Trak({Tkhd(), Container("mdia", {Mdhd(), Hdlr("meta", "Timed metadata"),
                                              Container("minf", {Hmhd()})})});
  Box sound = Trak({Tkhd(), Mdia("soun", {Ctts()})});
  Bytes out = Translated(Moov({Mvhd(), meta, sound}));
  auto hidden = Find(out, {"moov", "truk"});
  ASSERT_TRUE(hidden);
  // the hint media header became the 4 bytes longer generic header
  EXPECT_EQ(hidden->size, meta.Build().size() + 4);
  // Takes the whole hidden atom with its header, so that it can be searched like an output of its
  // own.
  Bytes inner(out.begin() + long(hidden->offset),
              out.begin() + long(hidden->offset + hidden->size));
  // Bytes 4 to 7 of an atom are its type, after the 32-bit size. Naming the copy 'trak' again lets
  // the usual paths be used on it.
  inner[4] = 't', inner[5] = 'r', inner[6] = 'a', inner[7] = 'k';
  EXPECT_EQ(Big32(AtomAt(inner, {"trak", "mdia", "hdlr"}), 12), "mhlr"_4cc);
  EXPECT_TRUE(Find(inner, {"trak", "mdia", "minf", "gmhd"}));
  // the sound track after it is translated as ever
  EXPECT_FALSE(Find(out, {"moov", "trak", "mdia", "minf", "stbl", "ctts"}));
  // The only 'trak' left in the movie is the sound track, so this path can't reach the hidden one.
  EXPECT_EQ(AtomAt(out, {"moov", "trak", "tkhd"}), Tkhd({.flags = 0xF}).Build());
}

// ---- handler references

TEST(HandlerReferences, GetTheHostsComponentTypesAndFlags) {
  // In the atom, offset 12 holds the component type, 16 the handler type and 24 the flags. The
  // component type tells a media's handler ('mhlr') from a data handler ('dhlr'), and it follows
  // from where the atom stands: the handler in the media information gets 'dhlr'.
  for (const char* handler : {"soun", "vide", "hint", "odsm"}) {
    SCOPED_TRACE(handler);
    Box media = Container("mdia", {Mdhd(), Hdlr(handler, Bytes{0}, 0x100),
                                   Container("minf", {Hdlr("alis", Bytes{0}, 0x200)})});
    Bytes out = Translated(OneMedia(media));
    Bytes reference = AtomAt(out, {"moov", "trak", "mdia", "hdlr"});
    EXPECT_EQ(Big32(reference, 12), "mhlr"_4cc);
    EXPECT_EQ(Big32(reference, 16), CodeOf(handler));
    bool soundOrVideo = std::string(handler) == "soun" || std::string(handler) == "vide";
    // Handlers other than sound and video get bit 0 added to the flags they had: 0x100 becomes
    // 0x101.
    EXPECT_EQ(Big32(reference, 24), soundOrVideo ? 0x100u : 0x101u);
    Bytes data = AtomAt(out, {"moov", "trak", "mdia", "minf", "hdlr"});
    EXPECT_EQ(Big32(data, 12), "dhlr"_4cc);
    EXPECT_EQ(Big32(data, 24), 0x200u) << "a data handler's flags stay";
  }
}

struct NameCase {
  const char* name;
  // Offset 32 is where the name starts: 8 bytes of atom header, 4 of version and flags, and five
  // 32-bit fields.
  Bytes field;     // bytes from offset 32 in the file
  Bytes expected;  // the same bytes in the output
};

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// A zero-terminated name is moved up by one byte and its length put in front. The terminator's
// place is used up by the move, so the atom never changes size: 'ab', 0, 'xyz' becomes 2, 'ab',
// 'xyz', six bytes both times.
TEST(HandlerReferences, NamesBecomeLengthPrefixed) {
  Bytes longName(300, 'n');
  // The length byte can say 255 at most. Of the 301 bytes, the first becomes the length and the
  // next 255 hold the start of the name. The 45 after them stay as they were: 44 letters and the
  // terminator.
  Bytes longExpected = Concat({{255}, Bytes(255, 'n'), Bytes(44, 'n'), {0}});
  const NameCase cases[] = {
      {"12 bytes and a zero in 45 bytes", Concat({Text("VideoHandler"), {0}}),
       Concat({{12}, Text("VideoHandler")})},
      {"empty", {0}, {0}},
      {"zero and padding", {0, 0, 0}, {0, 0, 0}},
      {"already length-prefixed, filling the atom", Concat({{5}, Text("Sound")}),
       Concat({{5}, Text("Sound")})},
      {"unterminated: the last byte gives way to the length", Text("abcdef"),
       Concat({{5}, Text("abcde")})},
      {"bytes after the terminator stay", Concat({Text("ab"), {0}, Text("xyz")}),
       Concat({{2}, Text("ab"), Text("xyz")})},
      {"200 bytes", Concat({Bytes(200, 'm'), {0}}), Concat({{200}, Bytes(200, 'm')})},
      {"300 bytes are cut to 255", Concat({longName, {0}}), longExpected},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The same rewriting applies to the media's handler reference and to the data handler's in the
    // media information.
    for (bool inMediaInformation : {false, true}) {
      Box media = inMediaInformation
                      ? Container("mdia", {Mdhd(), Hdlr("soun"),
                                           Container("minf", {Hdlr("alis", c.field)})})
                      : Container("mdia", {Mdhd(), Hdlr("soun", c.field)});
      Bytes out = Translated(OneMedia(media));
      Bytes reference = inMediaInformation ? AtomAt(out, {"moov", "trak", "mdia", "minf", "hdlr"})
                                           : AtomAt(out, {"moov", "trak", "mdia", "hdlr"});
      // Besides checking that the atom kept its size, this stops the test before the slice below
      // could start past the end of a shorter atom.
      ASSERT_EQ(reference.size(), 32 + c.field.size());
      EXPECT_EQ(Bytes(reference.begin() + 32, reference.end()), c.expected);
    }
  }
}

// ---- media information

TEST(MediaInformation, BeforeTheHandlerReferenceComesAfterIt) {
  // The null media header needs the handler type: it becomes the text header only if the
  // handler was known when it was rewritten.
  Box minf = Container("minf", {Nmhd(), Container("stbl", {Ctts()})});
  // The media information is held back until the handler reference has been read, while 'xtra'
  // goes out at once. That gives the order mdhd, xtra, hdlr, minf.
  Box media = Container("mdia", {Mdhd(), minf, Box("xtra").U8(1), Hdlr("text")});
  Bytes out = Translated(OneMedia(media), "3gp6"_4cc);
  EXPECT_EQ(TypesOf(ChildrenOf(out, *Find(out, {"moov", "trak", "mdia"}))),
            (Types{"mdhd", "xtra", "hdlr", "minf"}));
  EXPECT_EQ(TypesOf(ChildrenOf(out, *Find(out, {"moov", "trak", "mdia", "minf"}))),
            (Types{"gmhd", "stbl"}));
  // 76 bytes is the generic header of 32 with the 44-byte text atom in it.
  EXPECT_EQ(Find(out, {"moov", "trak", "mdia", "minf", "gmhd"})->size, 76u);
  // Dropping the composition offsets depends on the handler too, so this also shows that the
  // held-back atom was translated with the handler known.
  EXPECT_FALSE(Find(out, {"moov", "trak", "mdia", "minf", "stbl", "ctts"}));
}

TEST(MediaInformation, WithoutAHandlerReferenceIsDropped) {
  // No handler reference ever comes, so the held-back media information is never written. That is
  // no error: the rest of the media is translated.
  Box media = Container("mdia", {Mdhd(), Container("minf", {Vmhd()}), Box("xtra")});
  Bytes out = Translated(OneMedia(media));
  EXPECT_EQ(TypesOf(ChildrenOf(out, *Find(out, {"moov", "trak", "mdia"}))),
            (Types{"mdhd", "xtra"}));
}

TEST(MediaInformation, VideoMediaHeaderFlagsGetBitZero) {
  // The bit is added to what is there: 0 becomes 1, 1 stays, and 0x10 becomes 0x11.
  for (uint32_t flags : {0u, 1u, 0x10u}) {
    Box media = Container("mdia", {Mdhd(), Hdlr("vide"), Container("minf", {Vmhd(flags)})});
    Bytes out = Translated(OneMedia(media));
    EXPECT_EQ(AtomAt(out, {"moov", "trak", "mdia", "minf", "vmhd"}), Vmhd(flags | 1).Build());
  }
}

// 24 bytes: 8 of atom header, 4 of version and flags, and six 16-bit fields.
const Bytes kGenericInfo =
    Box("gmin").Full(0, 0).U16(0x40).U16(0x8000).U16(0x8000).U16(0x8000).U16(0).U16(0).Build();
// This and the text header are built from the constant above. Constants of one file are
// initialized in the order they are defined, so that one must stay first.
const Bytes kGenericHeader = Box("gmhd").Raw(kGenericInfo).Build();
// The text atom adds 44 bytes, an 8-byte header and nine 32-bit words, to the 32 of the plain
// generic header.
const Bytes kTextHeader = Box("gmhd")
                              .Raw(kGenericInfo)
                              .Child(Box("text")
                                         .U32(0x00010000)
                                         .U32(0)
                                         .U32(0)
                                         .U32(0)
                                         .U32(0x00010000)
                                         .U32(0)
                                         .U32(0)
                                         .U32(0)
                                         .U32(0x40000000))
                              .Build();

struct MediaHeaderCase {
  const char* handler;
  Box header;
  Bytes expected;
};

// A hint media header is replaced whatever the handler is. A null media header is replaced only
// under 'hint' and 'text', and only 'text' gets the additional text atom. Under 'odsm' and 'soun'
// it is copied.
TEST(MediaInformation, HintAndNullHeadersBecomeTheGenericHeader) {
  ASSERT_EQ(kGenericHeader.size(), 32u);
  ASSERT_EQ(kTextHeader.size(), 76u);
  const MediaHeaderCase cases[] = {
      {"hint", Hmhd(), kGenericHeader}, {"soun", Hmhd(), kGenericHeader},
      {"vide", Hmhd(), kGenericHeader}, {"hint", Nmhd(), kGenericHeader},
      {"text", Nmhd(), kTextHeader},    {"odsm", Nmhd(), Nmhd().Build()},
      {"soun", Nmhd(), Nmhd().Build()},
  };
  for (const MediaHeaderCase& c : cases) {
    SCOPED_TRACE(c.handler);
    // The sound header behind the replaced one shows that the next child is still found and copied
    // when the first changes size.
    Box media = Container("mdia", {Mdhd(), Hdlr(c.handler), Container("minf", {c.header, Smhd()})});
    Bytes out = Translated(OneMedia(media), "3gp6"_4cc);
    auto minf = Find(out, {"moov", "trak", "mdia", "minf"});
    ASSERT_TRUE(minf);
    std::vector<AtomView> children = ChildrenOf(out, *minf);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(BytesOf(out, children[0]), c.expected);
    EXPECT_EQ(children[1].type, "smhd");
  }
}

// ---- track headers

struct FlagsCase {
  uint32_t in;
  uint32_t out;
};

// If bit 0 is the only one of the low four that is set, bits 1 to 3 are added; higher bits play no
// part and stay, so 0x101 becomes 0x10F. Values such as 3 and 5 already say where the track is
// shown and are kept, and a disabled track stays at 0.
TEST(TrackHeaders, AnEnabledOnlyTrackIsShownEverywhere) {
  const FlagsCase cases[] = {{1, 0xF}, {3, 3}, {0, 0}, {0x101, 0x10F}, {5, 5}, {0xF, 0xF}};
  for (const FlagsCase& c : cases) {
    for (uint8_t version : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "flags " << c.in << " version " << int(version));
      // The duration and size are not zero so that comparing the whole atom also shows they were
      // left alone. Width and height are 16.16 fixed point: 0x00B00000 is 176 and 0x00900000 is
      // 144.
      TrackHeader header{.flags = c.in,
                         .duration = 5,
                         .width = 0x00B00000,
                         .height = 0x00900000,
                         .version = version};
      Bytes out = Translated(OneMedia(Mdia("soun", {}), header));
      TrackHeader expected = header;
      expected.flags = c.out;
      EXPECT_EQ(AtomAt(out, {"moov", "trak", "tkhd"}), Tkhd(expected).Build());
    }
  }
}

TEST(TrackHeaders, TakeTheSizeOfTheVideoSampleDescription) {
  Box d263 = Box("d263").Text("ffmp").U8(0).U8(10).U8(0);
  Box entry = VisualEntry("s263", {d263}, {.width = 176, .height = 144});
  Box stsd = Box("stsd").Full(0, 0).U32(1).Child(entry);
  // With flags of 3 the rewriting of enabled-only tracks stays out of this test. The 320 by 240
  // given here must give way to the entry's 176 by 144.
  TrackHeader header{.flags = 3, .width = 320 << 16, .height = 240 << 16};
  Bytes out = Translated(OneMedia(Mdia("vide", {stsd}), header));
  Bytes trackHeader = AtomAt(out, {"moov", "trak", "tkhd"});
  // Width and height are the last two fields of the 92-byte version 0 header, at 84 and 88.
  EXPECT_EQ(Big32(trackHeader, 84), 176u << 16);
  EXPECT_EQ(Big32(trackHeader, 88), 144u << 16);
}

// ---- systems streams

struct DurationCase {
  // Units per second. The track header's duration is counted in the movie's scale, the media
  // header's in the media's own.
  uint32_t movieScale;
  uint32_t mediaScale;
  uint64_t trackDuration, mediaDuration;
  uint64_t trackAfter, mediaAfter;
};

// If either duration is zero, both are replaced by the shortest pair that agrees: 1 in the coarser
// scale, the ratio of the scales in the finer. So 600 and 90000 give 1 and 150, and 600 and 1000
// give 1 and 2, as 1.67 is not cut down to 1. With a movie scale of 0 there is no ratio, and each
// zero becomes 1 by itself. The last row's track duration has only zeros in its low 32 bits, so it
// shows that all 64 are looked at.
TEST(SystemsStreams, GetNonzeroDurations) {
  const DurationCase cases[] = {
      {600, 1200, 0, 0, 1, 2},
      {600, 300, 0, 0, 2, 1},
      {600, 600, 0, 0, 1, 1},
      {0, 1000, 0, 5, 1, 5},
      {0, 1000, 7, 0, 7, 1},
      {600, 1200, 10, 20, 10, 20},
      {600, 1200, 10, 0, 1, 2},
      {600, 1200, 0, 20, 1, 2},
      {600, 1000, 0, 0, 1, 2},
      {1000, 600, 0, 0, 2, 1},
      {600, 90000, 0, 0, 1, 150},
      {600, 1200, uint64_t(1) << 32, 3, uint64_t(1) << 32, 3},  // version 1 only
  };
  for (const DurationCase& c : cases) {
    for (uint8_t version : {0, 1}) {
      // Version 0 headers have 32-bit durations and can't hold this one.
      if (c.trackDuration >> 32 && version == 0) continue;
      for (const char* handler : {"odsm", "sdsm"}) {
        SCOPED_TRACE(testing::Message()
                     << handler << " " << c.movieScale << "/" << c.mediaScale << " durations "
                     << c.trackDuration << "," << c.mediaDuration << " version " << int(version));
        MediaHeader mediaHeader{
            .timeScale = c.mediaScale, .duration = c.mediaDuration, .version = version};
        TrackHeader trackHeader{.duration = c.trackDuration, .version = version};
        Box media = Container("mdia", {Mdhd(mediaHeader), Hdlr(handler)});
        Bytes out =
            Translated(Moov({Mvhd(c.movieScale, version), Trak({Tkhd(trackHeader), media})}));
        trackHeader.duration = c.trackAfter;
        // These tracks go through the rule for enabled-only tracks as well, so the expected header
        // has the wider flags.
        trackHeader.flags = 0xF;
        mediaHeader.duration = c.mediaAfter;
        EXPECT_EQ(AtomAt(out, {"moov", "trak", "tkhd"}), Tkhd(trackHeader).Build());
        EXPECT_EQ(AtomAt(out, {"moov", "trak", "mdia", "mdhd"}), Mdhd(mediaHeader).Build());
      }
    }
  }
}

TEST(SystemsStreams, TheLastMovieHeaderAndAnyOrderOfTrackChildren) {
  MediaHeader mediaHeader{.timeScale = 1200};
  // the media before the track header, and a second movie header whose scale counts
  Box track = Trak({Container("mdia", {Mdhd(mediaHeader), Hdlr("odsm")}), Tkhd()});
  // With the last header's 1200 against the media's 1200 both durations become 1. Had the first
  // header's 600 been used, the media's would be 2. The durations can't be settled while the
  // track's children are still being read, since the media comes before the track header here.
  Bytes out = Translated(Moov({Mvhd(600), Mvhd(1200), track}));
  // In version 0 the duration is at offset 28 of the track header and at 24 of the media header.
  EXPECT_EQ(Big32(AtomAt(out, {"moov", "trak", "tkhd"}), 28), 1u);
  EXPECT_EQ(Big32(AtomAt(out, {"moov", "trak", "mdia", "mdhd"}), 24), 1u);
}

// The limit of the rule above: a sound track's zero durations are left alone.
TEST(SystemsStreams, OtherMediaKeepZeroDurations) {
  Bytes out = Translated(OneMedia(Mdia("soun", {})));
  EXPECT_EQ(Big32(AtomAt(out, {"moov", "trak", "tkhd"}), 28), 0u);
  EXPECT_EQ(Big32(AtomAt(out, {"moov", "trak", "mdia", "mdhd"}), 24), 0u);
}

// ---- sample tables

struct SyncCase {
  const char* name;
  std::vector<uint32_t> in;
  std::vector<uint32_t> out;
};

// The first entry alone decides. If it is 0, every counted entry goes up by one, otherwise none
// does, which is why 3, 0 comes out unchanged.
TEST(SampleTables, SyncSamplesCountedFromZeroCountFromOne) {
  const SyncCase cases[] = {
      {"from 0", {0, 5, 10}, {1, 6, 11}},
      {"from 1", {1, 5, 10}, {1, 5, 10}},
      {"empty", {}, {}},
      {"only 0", {0}, {1}},
      {"a later 0 alone does not count", {3, 0}, {3, 0}},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = Translated(OneMedia(Mdia("vide", {Stss(c.in)})));
    EXPECT_EQ(AtomAt(out, {"moov", "trak", "mdia", "minf", "stbl", "stss"}), Stss(c.out).Build());
  }
  // bytes after the counted entries stay as they are
  Box padded = Stss({0, 4}).U32(0);
  // The extra zero would have become 1 if the renumbering ran to the end of the atom and not just
  // over the two counted entries. A table longer than its count is accepted, while a shorter one
  // is rejected.
  Bytes out = Translated(OneMedia(Mdia("vide", {padded})));
  EXPECT_EQ(AtomAt(out, {"moov", "trak", "mdia", "minf", "stbl", "stss"}),
            Stss({1, 5}).U32(0).Build());
}

TEST(SampleTables, CompositionOffsetsStayInVideoOnly) {
  for (const char* handler : {"vide", "soun", "hint", "odsm"}) {
    SCOPED_TRACE(handler);
    Box media =
        Container("mdia", {Mdhd(), Hdlr(handler),
                           Container("minf", {Container("stbl", {Stts(), Ctts(), Stss({1})})})});
    Bytes out = Translated(OneMedia(media));
    // The sync table behind the dropped offsets must still be there, so leaving out one child
    // doesn't disturb the next.
    Types expected =
        std::string(handler) == "vide" ? Types{"stts", "ctts", "stss"} : Types{"stts", "stss"};
    EXPECT_EQ(TypesOf(ChildrenOf(out, *Find(out, {"moov", "trak", "mdia", "minf", "stbl"}))),
              expected);
    if (std::string(handler) == "vide") {
      EXPECT_EQ(AtomAt(out, {"moov", "trak", "mdia", "minf", "stbl", "ctts"}), Ctts().Build());
    }
  }
}

TEST(SampleTables, TheOtherTablesAndUnknownChildrenAreCopied) {
  // The list leaves out the tables that get corrected, stss and ctts. The co64 offset doesn't fit
  // in 32 bits, and it stands beside an stco without being taken for a second chunk offset table.
  std::initializer_list<Box> tables = {
      Stts(),
      Box("stsz").Full(0, 0).U32(0).U32(2).U32(10).U32(20),
      Box("stsc").Full(0, 0).U32(1).U32(1).U32(2).U32(1),
      Box("stco").Full(0, 0).U32(1).U32(48),
      Box("co64").Full(0, 0).U32(1).U64(uint64_t(1) << 33),
      Box("sdtp").Full(0, 0).U8(0x20).U8(0x10),
      Box("sgpd").Full(1, 0).U32(0),
  };
  Box stbl = Container("stbl", tables);
  Bytes out =
      Translated(OneMedia(Container("mdia", {Mdhd(), Hdlr("soun"), Container("minf", {stbl})})));
  // Comparing the whole container covers the order of the children and its own size too.
  EXPECT_EQ(AtomAt(out, {"moov", "trak", "mdia", "minf", "stbl"}), stbl.Build());
}

TEST(MovieAtoms, EditsAreCopiedAndMetadataDropped) {
  // The track has no media, which is allowed. A single metadata atom is dropped quietly, whereas
  // two of them make the movie invalid.
  Box edits = Container("edts", {Box("elst").Full(0, 0).U32(1).U32(600).U32(0).U32(0x10000)});
  Bytes out = Translated(Moov({Mvhd(), Box("meta").Full(0, 0), Trak({Tkhd(), edits})}));
  EXPECT_EQ(TypesOf(ChildrenOf(out, *Find(out, {"moov"}))), (Types{"mvhd", "trak"}));
  EXPECT_EQ(AtomAt(out, {"moov", "trak", "edts"}), edits.Build());
}

// ---- languages

struct LanguageCase {
  uint16_t in;
  uint16_t out;
};

// Packed ISO 639-2/T codes go through the host's language mapping.
TEST(MediaLanguages, PackedIsoCodesBecomeHostCodesAndOthersStay) {
  // A packed code holds three letters of 5 bits, a being 1: 'eng' is 5, 14, 7, so 0x1400 + 0x1C0 +
  // 7 = 0x15C7. The first letter makes it at least 0x400, so 0x3FF is the highest value that can't
  // be one and is kept as a host code. 0x8123 has the top bit set, which no three letters can
  // give.
  const LanguageCase cases[] = {
      {0x15C7, 0},                                         // 'eng': English
      {0x6B5A, 0x7FFF},                                    // 'zzz' maps to nothing: unspecified
      {0, 0},                                              // host codes stay
      {11, 11},         {0x3FF, 0x3FF}, {0x7FFF, 0x7FFF},  // unspecified
      {0x8123, 0x8123},                                    // not a packed code
  };
  for (const LanguageCase& c : cases) {
    // The language is at offset 28 in version 0 and at 40 in version 1, where the dates and the
    // duration are 64 bits wide.
    for (uint8_t version : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.in << " version " << int(version));
      MediaHeader header{.language = c.in, .version = version};
      Bytes out = Translated(OneMedia(Container("mdia", {Mdhd(header), Hdlr("soun")})));
      header.language = c.out;
      EXPECT_EQ(AtomAt(out, {"moov", "trak", "mdia", "mdhd"}), Mdhd(header).Build());
    }
  }
}

}  // namespace
