// Malformed resources are refused with -2002, and the movie is left as it was: no track of the
// build stays, half built or whole. The build keeps why, for the importer to take once: the
// reason, the box's path and offset in the resource, and the sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "base/ParseFailure.h"
#include "tests/platform/resource/ResourceFixtures.h"

namespace {

using namespace restest;
using enum lv::ParseReason;

// Where a failure lies: the nth box of a type in the resource, found by its four characters
// (which the fixtures' payloads hold nowhere else), or from its end; `plus` bytes on. No type:
// the start of the resource.
struct At {
  // The four characters of a box's type, or null to count from the start of the resource, as the
  // cases with a broken or absent first header do.
  const char* type = nullptr;
  // Counts matches from 1 through the whole resource, not within a track: in a resource of two
  // tracks with the same tables, {"stsc", 2} is the second track's table.
  int nth = 1;
  // Signed, so that together with `fromEnd` it can point back into the box: -2 from the end of
  // "trak" is where two stray bytes begin.
  int64_t plus = 0;
  bool fromEnd = false;
};

// Turns an At into the absolute offset that the build is expected to report. It searches the raw
// bytes for the type and reads no box structure, so it also works on resources whose sizes are
// broken. A type that isn't found is recorded as a test failure and gives 0.
uint64_t OffsetOf(const Bytes& resource, const At& at) {
  if (!at.type) return uint64_t(at.plus);
  auto found = resource.begin();
  for (int n = 0; n < at.nth; ++n) {
    // Steps off the previous match; without this the search would return the same box for each n.
    if (n) ++found;
    found = std::search(found, resource.end(), at.type, at.type + 4);
    if (found == resource.end()) ADD_FAILURE() << "no box " << at.type << " #" << at.nth;
    // ADD_FAILURE records the failure but does not leave the function, so the return has to be
    // separate; going on would step past the end or read a size that isn't there.
    if (found == resource.end()) return 0;
  }
  // The search lands on the type, which follows the 32-bit size, so the box starts 4 bytes
  // earlier.
  uint64_t start = uint64_t(found - resource.begin()) - 4;
  // The declared size, big-endian. The bytes are widened before the shift, as a first byte of 0x80
  // or more would not fit a signed int once shifted by 24.
  uint64_t size = uint64_t(resource[start]) << 24 | uint64_t(resource[start + 1]) << 16 |
                  uint64_t(resource[start + 2]) << 8 | resource[start + 3];
  // With `fromEnd` the declared size is trusted to tell where the box ends, so it suits only boxes
  // whose size field is right.
  return (at.fromEnd ? start + size : start) + uint64_t(at.plus);
}

// What the build keeps: needed and held count the bytes of the box's payload (of the whole box,
// and from its start to its parent's end, for a box passing its parent), or `needed` is the
// value found.
struct Why {
  lv::ParseReason reason;
  // Slash-separated types from the top of the resource. The index in brackets counts from 1 among
  // boxes of that type in the parent, as in trak[2], and has nothing to do with the track ID.
  const char* path;
  At at;
  // Zero where the reason has no size or value to tell, as for a missing or repeated box; a bad
  // value of zero reads the same here.
  uint64_t needed = 0;
  uint64_t held = 0;
  // The entry count that the table declares, given only with kEntriesBeyondBox.
  uint64_t entries = 0;
};

// One malformed resource and the failure expected from it. The first two members after the name
// are what the build is fed and what it must keep; the last two make the reader itself fail, which
// a resource's bytes alone cannot do.
struct Case {
  const char* name;
  // A function rather than the bytes, so that the resource is put together when a test asks for it
  // and not while the table is initialised.
  std::function<Bytes()> resource;
  Why why;
  lv::OSErr readerFails = 0;  // answered from read number failFrom on
  size_t failFrom = 2;
};

// The ID goes into the track header alone. Two tracks made with ID 4 are still trak[1] and trak[2]
// in a path.
Box Sound(uint32_t id, const Tables& t) {
  return Trak(Tkhd(id), SoundMedia(t));
}
// A good track, then one whose tables are changed by `change`.
Bytes SecondTrackWith(const std::function<void(Tables&)>& change) {
  // The unchanged tables describe three samples in two chunks with one description; the values
  // expected in the cases below follow from these counts.
  Tables t = SmallTables();
  change(t);
  // The fault sits in the second track so that a whole track has been read before it, which must
  // not stay either. A table present in both tracks is therefore found as number 2, while one that
  // only `change` adds, such as ctts or stss, is number 1.
  return Moov(Mvhd(600), {Sound(1, SmallTables()), Sound(2, t)});
}
Bytes OneTrack(const Box& trak) {
  return Moov(Mvhd(600), {trak});
}
// Holds just the given boxes in the given order, so a case can leave a table out or repeat one.
Box StblWith(std::initializer_list<Box> children) {
  return Box("stbl").Children(children);
}
Box SoundStsd() {
  return Stsd({SoundEntry("samr", 1, 8000)});
}
// For faults that show before the tables are compared with each other: the boxes given need not
// make a playable track, only be good up to the fault.
Bytes OneTrackWithTables(std::initializer_list<Box> children) {
  return OneTrack(Trak(Tkhd(1), Media("soun", 8000, StblWith(children))));
}
// A box header of 8 bytes declaring `size`.
Bytes HeaderDeclaring(uint32_t size, const char (&type)[5]) {
  // Taking the type as an array of 5 admits four characters and the closing null; a type of
  // another length does not compile.
  return lvtest::Concat({lvtest::Big32(size), lvtest::B(type)});
}

// A row reads: name, resource, then the failure as reason, path, place, needed, held and entries,
// with trailing zeros left out. The name becomes part of the test's name, so it must be unique and
// made of letters, digits and underscores.
const Case kCases[] = {
    // The top of the resource, read through the caller's reader.
    {"Empty", [] { return Bytes{}; }, {kMissing, "moov", {}}},
    {"HalfAHeader",
     [] {
       // Five bytes where a header takes 8. The type is incomplete, so the path stays empty and
       // only the bytes held are told.
       return Bytes{0, 0, 0, 9, 'm'};
     },
     {kHeaderTruncated, "", {}, 0, 5}},
    {"NoMovieBox", [] { return Box("free").Zeros(20).Build(); }, {kMissing, "moov", {}}},
    {"BoxBeforeTheMoviePassesTheEnd",
     [] { return Box("free").DeclaredSize(400).Build(); },
     {kPastParent, "free", {"free"}, 400, 8}},
    {"MovieBoxSizeBelowItsHeader",
     [] { return HeaderDeclaring(4, "moov"); },
     {kSizeBelowHeader, "moov", {"moov"}, 4}},
    {"MovieBoxBeyondThirtyTwoBitOffsets",
     [] {
       // The movie box starts at 16, after a free box of 8 + 8 bytes. None of its payload is
       // there, yet the reason is the size itself and not the end of the resource.
       return lvtest::Concat({Box("free").Zeros(8).Build(), HeaderDeclaring(0xFFFFFFFF, "moov")});
     },
     {kPayloadTooLarge, "moov", {"moov"}, 0xFFFFFFFF}},
    {"ReaderEndsEarlyAfterDeliveringTheLastByte",
     [] { return Moov(Mvhd(600), {Sound(1, SmallTables())}); },
     {kReadFailed, "moov", {"moov"}},
     lv::kEofErr,
     3},

    // Boxes inside the movie box, walked by the one iterator.
    {"ChildWithSixtyFourBitSize",
     [] {
       // A 32-bit size of 1 announces a 64-bit size after the type. That 1 is the value reported,
       // and the box holds 8 + 8 + 4 = 20 bytes to the end of the track.
       Bytes wide = Box("udta").U32(0).Build64();
       return OneTrack(Box("trak").Child(Tkhd(1)).Child(SoundMedia()).Raw(wide));
     },
     {kLargeSize, "moov/trak[1]/udta", {"udta"}, 1, 20}},
    {"ChildOfSizeZero",
     [] { return OneTrack(Trak(Tkhd(1), SoundMedia(), {Box("free").DeclaredSize(0)})); },
     {kSizeZero, "moov/trak[1]/free[1]", {"free"}, 0, 8}},
    {"ChildBelowItsHeader",
     [] {
       // A size of 7 cannot even cover the 8 bytes of size and type. The box is the last in its
       // track, so 8 bytes are held up to the parent's end.
       return OneTrack(
           Box("trak").Child(Tkhd(1)).Child(SoundMedia()).Raw(HeaderDeclaring(7, "free")));
     },
     {kSizeBelowHeader, "moov/trak[1]/free[1]", {"free"}, 7, 8}},
    {"ChildPassingItsContainer",
     [] { return OneTrack(Trak(Tkhd(1), SoundMedia(), {Box("udta").DeclaredSize(400)})); },
     {kPastParent, "moov/trak[1]/udta", {"udta"}, 400, 8}},
    {"StrayBytesAfterTheLastChild",
     // The bytes have no type: the failure is the track's, where they are.
     [] { return OneTrack(Box("trak").Child(Tkhd(1)).Child(SoundMedia()).U16(0)); },
     {kHeaderTruncated, "moov/trak[1]", {"trak", 1, -2, true}, 0, 2}},
    {"UserDataWithTrailingGarbage",
     [] { return OneTrack(Trak(Tkhd(1), SoundMedia(), {Box("udta").U32(0x01020304)})); },
     {kHeaderTruncated, "moov/trak[1]/udta", {"udta", 1, 8}, 0, 4}},

    // Boxes that are missing or repeated.
    {"NoMovieHeader",
     [] { return Box("moov").Child(Sound(1, SmallTables())).Build(); },
     {kMissing, "moov/mvhd", {"moov"}}},
    {"NoTrackHeader",
     [] { return OneTrack(Box("trak").Child(SoundMedia())); },
     {kMissing, "moov/trak[1]/tkhd", {"trak"}}},
    {"NoMedia",
     [] { return OneTrack(Box("trak").Child(Tkhd(1))); },
     {kMissing, "moov/trak[1]/mdia", {"trak"}}},
    {"NoMediaHeader",
     [] { return OneTrack(Trak(Tkhd(1), Box("mdia").Child(Hdlr("mhlr", "soun")))); },
     {kMissing, "moov/trak[1]/mdia/mdhd", {"mdia"}}},
    {"NoHandler",
     [] { return OneTrack(Trak(Tkhd(1), Box("mdia").Child(Mdhd(600)))); },
     {kMissing, "moov/trak[1]/mdia/hdlr", {"mdia"}}},
    {"NoDurationsForTheSamples",
     [] {
       // One sample of 100 bytes, which makes the durations necessary; the missing table is
       // reported at the start of the box that should hold it.
       return OneTrackWithTables({SoundStsd(), Box("stsz").Full(0, 0).U32(100).U32(1)});
     },
     {kMissing, "moov/trak[1]/mdia/minf/stbl/stts", {"stbl"}}},
    {"SampleToChunkWithoutChunkOffsets",
     [] {
       // Durations, sizes and sample-to-chunk agree on one sample in chunk 1, so the only thing
       // lacking is where that chunk lies.
       return OneTrackWithTables({SoundStsd(), Box("stts").Full(0, 0).U32(1).U32(1).U32(5),
                                  Box("stsz").Full(0, 0).U32(100).U32(1),
                                  Box("stsc").Full(0, 0).U32(1).U32(1).U32(1).U32(1)});
     },
     {kMissing, "moov/trak[1]/mdia/minf/stbl/stco", {"stbl"}}},
    {"TwoTrackHeaders",
     [] {
       // The failure lies at the second header; the first one is good by itself.
       return OneTrack(Box("trak").Children({Tkhd(1), Tkhd(1), SoundMedia()}));
     },
     {kRepeated, "moov/trak[1]/tkhd", {"tkhd", 2}}},
    {"TwoMovieUserData",
     [] {
       return Moov(Mvhd(600), {Sound(1, SmallTables()), Box("udta"), Box("udta")});
     },
     {kRepeated, "moov/udta", {"udta", 2}}},
    {"BothChunkOffsetTables",
     [] {
       // The two types hold the same table in different widths, so the second counts as a repeat
       // although its type is new. Both are empty, which leaves no entry to object to.
       return OneTrackWithTables(
           {SoundStsd(), Box("stco").Full(0, 0).U32(0), Box("co64").Full(0, 0).U32(0)});
     },
     {kRepeated, "moov/trak[1]/mdia/minf/stbl/co64", {"co64"}}},

    // Fields that the box is too short for.
    {"TruncatedTrackHeader",
     // Version 0 reads 84 bytes through the height.
     [] { return OneTrack(Trak(Box("tkhd").Full(0, 1).U32(0).U32(0).U32(1), SoundMedia())); },
     {kTooShort, "moov/trak[1]/tkhd", {"tkhd"}, 84, 16}},
    {"MovieHeaderEndingInItsMatrix",
     // Version 1 reads 84 bytes through the matrix.
     [] {
       // Through the volume the payload takes 4 + 8 + 8 + 4 + 8 + 4 + 2 = 38 bytes. The 10
       // reserved bytes and 32 of the matrix's 36 bring it to 80, one matrix value short of 84.
       Box mvhd = Box("mvhd").Full(1, 0).U64(0).U64(0).U32(600).U64(0).U32(0x10000).U16(0x100);
       return Moov(mvhd.Zeros(10 + 32), {Sound(1, SmallTables())});
     },
     {kTooShort, "moov/mvhd", {"mvhd"}, 84, 80}},
    {"ShortLoadSettings",
     [] { return OneTrack(Trak(Tkhd(1), SoundMedia(), {Box("load").U32(0)})); },
     {kTooShort, "moov/trak[1]/load", {"load"}, 16, 4}},
    {"ReferenceListNotOfWholeIds",
     [] { return OneTrack(Trak(Tkhd(1), SoundMedia(), {Box("tref").Child(Box("dpnd").U16(1))})); },
     {kTooShort, "moov/trak[1]/tref/dpnd[1]", {"dpnd"}, 4, 2}},
    {"DescriptionShorterThanAnEntryHeader",
     [] {
       // The zeros at the end let the count pass: two entries need at least 8 + 16 * 2 = 40 bytes
       // and the payload has 8 + 12 + 24 = 44. That leaves the first entry, with 4 bytes of
       // payload, as the fault.
       Box stsd = Box("stsd").Full(0, 0).U32(2).Child(Box("samr").U32(0)).Zeros(24);
       return OneTrackWithTables({stsd});
     },
     {kTooShort, "moov/trak[1]/mdia/minf/stbl/stsd/samr[1]", {"samr"}, 8, 4}},
    {"VideoDescriptionShorterThanItsFixedPart",
     [] {
       // The entry is long enough for the common header of 8 bytes, so the refusal comes from the
       // 78 bytes that a video entry needs.
       Box stsd = Box("stsd").Full(0, 0).U32(1).Child(Box("mp4v").Zeros(60));
       return OneTrack(Trak(Tkhd(1), Media("vide", 600, StblWith({stsd}))));
     },
     {kTooShort, "moov/trak[1]/mdia/minf/stbl/stsd/mp4v[1]", {"mp4v"}, 78, 60}},
    {"DataReferenceEntryWithoutFlags",
     [] {
       // The four zeros belong to the dref, not to the entry. They make up the 8 + 12 bytes that
       // one entry requires, so the count passes and the empty "url " box is what fails.
       Box dref = Box("dref").Full(0, 0).U32(1).Child(Box("url ")).Zeros(4);
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, Stbl(SoundStsd(), SmallTables()),
                                           Box("dinf").Child(dref))));
     },
     {kTooShort, "moov/trak[1]/mdia/minf/dinf/dref/url [1]", {"url "}, 4, 0}},

    // Entry counts beyond their box: 8 bytes of version, flags and count, then the entries.
    {"SizeCountBeyondTheBox",
     [] {
       // A common size of 0 means that a size per sample follows. The entries alone would take 4 *
       // 0x40000000 bytes, which is 0 in 32 bits, so the sum has to be made in 64 bits or the
       // table would seem to fit.
       return OneTrackWithTables(
           {SoundStsd(), Box("stsz").Full(0, 0).U32(0).U32(0x40000000).U32(100)});
     },
     {kEntriesBeyondBox,
      "moov/trak[1]/mdia/minf/stbl/stsz",
      {"stsz"},
      12 + 4 * 0x40000000ull,
      16,
      0x40000000}},
    {"SizeCountOfTheSecondTrackBeyondItsBox",
     [] {
       // The same fault without a count near the 32-bit limit: 4012 bytes needed, 16 held. It also
       // shows that path and offset name the second track's table.
       Box stsz = Box("stsz").Full(0, 0).U32(0).U32(1000).U32(100);
       Box trak = Trak(Tkhd(2), Media("soun", 8000, StblWith({SoundStsd(), stsz})));
       return Moov(Mvhd(600), {Sound(1, SmallTables()), trak});
     },
     {kEntriesBeyondBox, "moov/trak[2]/mdia/minf/stbl/stsz", {"stsz", 2}, 12 + 4 * 1000, 16, 1000}},
    {"ChunkOffsetCountBeyondTheBox",
     [] {
       // In 32 bits 8 + 4 * 0xFFFFFFFF wraps to 4, which would fit into the 12 bytes held.
       return OneTrackWithTables({SoundStsd(), Box("stco").Full(0, 0).U32(0xFFFFFFFF).U32(8)});
     },
     {kEntriesBeyondBox,
      "moov/trak[1]/mdia/minf/stbl/stco",
      {"stco"},
      8 + 4 * 0xFFFFFFFFull,
      12,
      0xFFFFFFFF}},
    {"WideChunkOffsetCountBeyondTheBox",
     [] {
       // Each offset takes 8 bytes here, so two need 24 with the header; counted at 4 bytes each
       // they would just fit the 16 held.
       return OneTrackWithTables({SoundStsd(), Box("co64").Full(0, 0).U32(2).U64(8)});
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/stbl/co64", {"co64"}, 8 + 16, 16, 2}},
    {"DurationCountBeyondTheBox",
     [] {
       // Entries are pairs of count and duration, 8 bytes each, and 8 * 0x20000000 is again 0 in
       // 32 bits.
       return OneTrackWithTables(
           {SoundStsd(), Box("stts").Full(0, 0).U32(0x20000000).U32(1).U32(1)});
     },
     {kEntriesBeyondBox,
      "moov/trak[1]/mdia/minf/stbl/stts",
      {"stts"},
      8 + 8 * 0x20000000ull,
      16,
      0x20000000}},
    {"CompositionOffsetCountBeyondTheBox",
     [] {
       // Version 1 is accepted for this table, so the refusal is for the count: 32 bytes needed,
       // 16 held.
       return OneTrackWithTables({SoundStsd(), Box("ctts").Full(1, 0).U32(3).U32(1).U32(1)});
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/stbl/ctts", {"ctts"}, 8 + 24, 16, 3}},
    {"SyncCountBeyondTheBox",
     [] {
       return OneTrackWithTables({SoundStsd(), Box("stss").Full(0, 0).U32(3).U32(1)});
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/stbl/stss", {"stss"}, 8 + 12, 12, 3}},
    {"SampleToChunkCountBeyondTheBox",
     [] {
       // An entry is three values, 12 bytes. The first is complete and the second is wholly
       // absent: 32 bytes needed, 20 held.
       return OneTrackWithTables({SoundStsd(), Box("stsc").Full(0, 0).U32(2).U32(1).U32(1).U32(1)});
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/stbl/stsc", {"stsc"}, 8 + 24, 20, 2}},
    {"CompactSizeCountBeyondTheBox",
     // 4 bits a size: 9 sizes take 5 bytes after the 12 of the header.
     [] {
       // One byte short, 17 against 16: the four bytes held are enough for eight sizes, and the
       // ninth takes a byte of its own.
       return OneTrackWithTables({SoundStsd(), Box("stz2").Full(0, 0).U24(0).U8(4).U32(9).U32(0)});
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/stbl/stz2", {"stz2"}, 12 + 5, 16, 9}},
    {"DescriptionCountBeyondTheBox",
     // 16 bytes at least an entry; the one entry there takes 36.
     [] {
       Box stsd = Box("stsd").Full(0, 0).U32(1000).Child(SoundEntry("samr", 1, 8000));
       return OneTrackWithTables({stsd});
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/stbl/stsd", {"stsd"}, 8 + 16 * 1000, 44, 1000}},
    {"FewerDescriptionsThanTheirCount",
     [] {
       // The count passes at first, since two entries need at least 8 + 16 * 2 = 40 bytes and 44
       // are held. Only after the one entry has been walked is nothing left, so the need is told
       // as those 44 bytes and 16 more.
       Box stsd = Box("stsd").Full(0, 0).U32(2).Child(SoundEntry("samr", 1, 8000));
       return OneTrackWithTables({stsd});
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/stbl/stsd", {"stsd"}, 44 + 16, 44, 2}},
    {"EditCountBeyondTheBox",
     [] {
       // A version 0 edit takes 12 bytes, so 50 of them need 608 with the header, where one edit
       // makes 20.
       Box edts = Box("edts").Child(Box("elst").Full(0, 0).U32(50).U32(600).U32(0).U32(0x10000));
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {edts}));
     },
     {kEntriesBeyondBox, "moov/trak[1]/edts/elst", {"elst"}, 8 + 12 * 50, 20, 50}},
    {"DataReferenceCountBeyondTheBox",
     [] {
       // Twelve bytes is the least an entry can take, a header and its version and flags, which is
       // what the one self reference here has.
       Box dinf = Box("dinf").Child(Box("dref").Full(0, 0).U32(9).Child(SelfReference()));
       return OneTrack(Trak(Tkhd(1), Media("soun", 8000, Stbl(SoundStsd(), SmallTables()), dinf)));
     },
     {kEntriesBeyondBox, "moov/trak[1]/mdia/minf/dinf/dref", {"dref"}, 8 + 12 * 9, 20, 9}},

    // Versions the builder does not read.
    {"MediaHeaderVersionTwo",
     [] {
       // For a wrong version the value reported as needed is the version found.
       return OneTrack(
           Trak(Tkhd(1), Box("mdia").Children({Mdhd(600, 0, 0, 2), Hdlr("mhlr", "soun")})));
     },
     {kWrongVersion, "moov/trak[1]/mdia/mdhd", {"mdhd"}, 2}},
    {"EditListVersionTwo",
     [] {
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {Elst({{600, 0, 0x10000}}, 2)}));
     },
     {kWrongVersion, "moov/trak[1]/edts/elst", {"elst"}, 2}},
    {"DurationsVersionOne",
     [] {
       return OneTrackWithTables({SoundStsd(), Box("stts").Full(1, 0).U32(0)});
     },
     {kWrongVersion, "moov/trak[1]/mdia/minf/stbl/stts", {"stts"}, 1}},

    // Values that cannot be used.
    {"MovieTimeScaleZero",
     [] { return Moov(Mvhd(0), {Sound(1, SmallTables())}); },
     {kBadValue, "moov/mvhd", {"mvhd"}, 0}},
    {"MediaTimeScaleBeyondThirtyOneBits",
     [] {
       // 2^31, the first value that a signed 32-bit time scale cannot hold.
       return OneTrack(
           Trak(Tkhd(1), Box("mdia").Children({Mdhd(0x80000000), Hdlr("mhlr", "soun")})));
     },
     {kBadValue, "moov/trak[1]/mdia/mdhd", {"mdhd"}, 0x80000000}},
    {"MediaTimeScaleZero",
     [] {
       return OneTrack(Trak(Tkhd(1), Box("mdia").Children({Mdhd(0), Hdlr("mhlr", "soun")})));
     },
     {kBadValue, "moov/trak[1]/mdia/mdhd", {"mdhd"}, 0}},
    {"HandlerTypeZero",
     [] {
       // The first code is in place, so the value refused is the handler type after it.
       return OneTrack(Trak(
           Tkhd(1), Box("mdia").Children({Mdhd(600), Box("hdlr").Full(0, 0).Code("mhlr").U32(0)})));
     },
     {kBadValue, "moov/trak[1]/mdia/hdlr", {"hdlr"}, 0}},
    {"TrackIdZero",
     [] { return OneTrack(Sound(0, SmallTables())); },
     {kBadValue, "moov/trak[1]/tkhd", {"tkhd"}, 0}},
    {"TrackIdTwice",
     [] {
       // Either track is good alone. The clash shows only at the second header, which is where the
       // failure lies.
       return Moov(Mvhd(600), {Sound(4, SmallTables()), Sound(4, SmallTables())});
     },
     {kBadValue, "moov/trak[2]/tkhd", {"tkhd", 2}, 4}},
    {"EditMediaTimeBelowMinusOne",
     [] {
       // -1 is the lowest value with a meaning, an empty edit. The -2 is reported with its sign
       // carried to 64 bits.
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {Elst({{600, -2, 0x10000}})}));
     },
     {kBadValue, "moov/trak[1]/edts/elst", {"elst"}, uint64_t(-2)}},
    {"EditDurationBeyondSixtyThreeBits",
     [] {
       // The version 1 duration field is 64 bits wide, and -1 sets all of them; durations are kept
       // signed, so the top bit cannot be used.
       return OneTrack(Trak(Tkhd(1), SoundMedia(), {Elst({{-1, 0, 0x10000}}, 1)}));
     },
     {kBadValue, "moov/trak[1]/edts/elst", {"elst"}, UINT64_MAX}},
    {"CompactSizesOfThreeBits",
     [] { return SecondTrackWith([](Tables& t) { t.compactBits = 3; }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stz2", {"stz2"}, 3}},
    {"VideoColourTablePassingTheEntry",
     // The video description service does not tell what the table needs.
     [] {
       // 6 + 2 + 66 + 2 + 2 = 78 bytes, exactly the fixed part. A table ID of 0 says that a colour
       // table follows in the entry, which has no byte left for it.
       Box entry = Box("mp4v").Zeros(6).U16(1).Zeros(66).U16(24).U16(0);  // table ID 0, no table
       return OneTrack(Trak(Tkhd(1), Media("vide", 600, StblWith({Stsd({entry})}))));
     },
     {kBadValue, "moov/trak[1]/mdia/minf/stbl/stsd/mp4v[1]", {"mp4v"}, 0}},

    // Tables that disagree: the value found, in the table where the disagreement shows.
    {"SampleToChunkStartsAfterChunkOne",
     [] { return SecondTrackWith([](Tables& t) {
            // An entry is first chunk, samples per chunk, description. Starting at chunk 2 leaves
            // chunk 1 without samples, and that 2 is the value reported.
            t.stsc = {{2, 3, 1}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stsc", {"stsc", 2}, 2}},
    {"SampleToChunkNamesAChunkThatIsNotThere",
     // The samples it places add up; the third entry's chunks are not there.
     [] { return SecondTrackWith([](Tables& t) {
            // Chunks 1 and 2 place 2 + 1 = 3 samples, all there are, so comparing totals alone
            // would not notice the entry for chunk 3.
            t.stsc = {{1, 2, 1}, {2, 1, 1}, {3, 5, 1}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stsc", {"stsc", 2}, 3}},
    {"SampleToChunkGoesBack",
     [] { return SecondTrackWith([](Tables& t) {
            // First chunks must rise from entry to entry: repeating chunk 1 is refused just as a
            // lower number would be.
            t.stsc = {{1, 2, 1}, {1, 1, 1}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stsc", {"stsc", 2}, 1}},
    {"SampleToChunkNamesAMissingDescription",
     [] { return SecondTrackWith([](Tables& t) {
            // Chunks and samples add up; the value reported is description 2, where the track has
            // one.
            t.stsc = {{1, 2, 1}, {2, 1, 2}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stsc", {"stsc", 2}, 2}},
    {"SampleToChunkPlacesTooManySamples",
     [] { return SecondTrackWith([](Tables& t) {
            // The last entry holds for all chunks after it, so two samples in each of two chunks
            // place 4 where there are 3.
            t.stsc = {{1, 2, 1}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stsc", {"stsc", 2}, 4}},
    {"SampleToChunkPlacesTooFewSamples",
     [] { return SecondTrackWith([](Tables& t) {
            // The same rule the other way: one sample in each of two chunks places 2 of the 3.
            t.stsc = {{1, 1, 1}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stsc", {"stsc", 2}, 2}},
    {"SamplesButNoChunks",
     [] {
       // No entries and no chunks agree with each other, and the fault is against the sizes: 0 of
       // 3 samples placed.
       return SecondTrackWith([](Tables& t) {
         t.stsc = {};
         t.chunkOffsets = {};
       });
     },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stsc", {"stsc", 2}, 0}},
    {"DurationsForFewerSamples",
     [] { return SecondTrackWith([](Tables& t) {
            // The value reported is the number of samples that the table covers, 2 of 3, and not
            // the duration of 5.
            t.stts = {{2, 5}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stts", {"stts", 2}, 2}},
    {"DurationsForMoreSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.stts = {{4, 5}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stts", {"stts", 2}, 4}},
    {"CompositionOffsetsForFewerSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.ctts = {{{2, 5}}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/ctts", {"ctts"}, 2}},
    {"SyncSampleZero",
     [] { return SecondTrackWith([](Tables& t) {
            // Sample numbers start at 1, so 0 names no sample.
            t.stss = {{0, 2}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stss", {"stss"}, 0}},
    {"SyncSamplePastTheLast",
     [] { return SecondTrackWith([](Tables& t) {
            t.stss = {{1, 4}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stss", {"stss"}, 4}},
    {"SyncSamplesGoBack",
     [] { return SecondTrackWith([](Tables& t) {
            // Both numbers are in range; the value reported is the 1, the first to be lower than
            // the one before.
            t.stss = {{3, 1}};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/stss", {"stss"}, 1}},
    {"DependencyFlagsForFewerSamples",
     [] { return SecondTrackWith([](Tables& t) {
            // This table has no count of its own: it holds a byte per sample, so its length is
            // compared with the sample count.
            t.sdtp = Bytes{0, 0};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/sdtp", {"sdtp"}, 2}},
    {"DependencyFlagsForMoreSamples",
     [] { return SecondTrackWith([](Tables& t) {
            t.sdtp = Bytes{0, 0, 0, 0};
          }); },
     {kBadValue, "moov/trak[2]/mdia/minf/stbl/sdtp", {"sdtp"}, 4}},
    {"SampleBytesBeyondSixtyFourBitOffsets",
     // Each table holds its values; the media cannot hold where the second sample ends.
     [] {
       // The first chunk starts 150 bytes below the largest 64-bit value, which needs the wide
       // offset table. No single table is wrong, so the path ends at their container and no value
       // is told.
       Tables t = SmallTables();
       t.co64 = true;
       t.chunkOffsets = {UINT64_MAX - 150, 1000};
       return Moov(Mvhd(600), {Sound(1, t)});
     },
     {kBadValue, "moov/trak[1]/mdia/minf/stbl", {"stbl"}, 0}},
};

// Found by GoogleTest through the type's namespace when it prints a parameter; without it a
// failing test would show the bytes of the struct instead of the case's name.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Builds through a reader that fails as the case asks. The parameterised tests all go through
// here, since a build straight from the bytes would leave out the reader's error.
Build BuildCase(lv::Movie movie, const Case& c, const Bytes& resource) {
  ByteSource source{resource};
  source.failWith = c.readerFails;
  source.failFrom = c.failFrom;
  return BuildInto(movie, source);
}

// Instantiated under the prefix "Resources/", so the plain tests below that share the name
// Malformed form a suite of their own and take no parameter.
class Malformed : public testing::TestWithParam<Case> {};

// The movie already has a track and a scale, so anything that the failed build adds, replaces or
// removes shows.
TEST_P(Malformed, IsRefusedAndLeavesTheMovieAsItWas) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::TrackRecord* before = movie->NewTrackWithID(1, 0, 0, 0);
  // Neither the default scale nor one that the resources carry, so a scale written by the build
  // could not pass for the old one.
  ASSERT_EQ(movie->SetScale(90000), 0);
  Build result = BuildCase(movie.get(), GetParam(), GetParam().resource());
  EXPECT_EQ(result.error, lv::kInvalidMovieResource);
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kInvalidMovieResource);
  EXPECT_EQ(result.note, 0);
  ASSERT_EQ(movie->TrackCount(), 1u);
  // Compares the record's address: the very track from before is still there, not a new one in its
  // place.
  EXPECT_EQ(movie->IndexedTrack(1), before);
  EXPECT_EQ(movie->Scale(), 90000);
  EXPECT_TRUE(movie->UserData().Items().empty());
}

// An empty movie takes its scale from the resource's header, where one with tracks keeps its own.
// The header's values must therefore not stay behind after a failure that comes later.
TEST_P(Malformed, IsRefusedByAnEmptyMovieTooAndLeavesItEmpty) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  Build result = BuildCase(movie.get(), GetParam(), GetParam().resource());
  EXPECT_EQ(result.error, lv::kInvalidMovieResource);
  EXPECT_EQ(movie->TrackCount(), 0u);
  EXPECT_EQ(movie->Scale(), lvp::kDefaultMovieTimeScale);
  EXPECT_TRUE(lvp::IsIdentity(movie->Matrix()));
  EXPECT_EQ(movie->Bounds().right, 0);
}

// Compares each part of the kept failure with the case, then checks that taking it used it up.
TEST_P(Malformed, KeepsWhyForTheImporterToTakeOnce) {
  const Case& c = GetParam();
  // Made once, so that the offset is looked up in the very bytes that were built from.
  Bytes resource = c.resource();
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(BuildCase(movie.get(), c, resource).error, lv::kInvalidMovieResource);
  lv::ParseFailure failure;
  ASSERT_TRUE(lvp::HostTakeMovieBuildFailure(&failure));
  // Compares names so that a mismatch prints words and not numbers; the std::string makes it a
  // comparison of characters rather than of pointers.
  EXPECT_EQ(lv::ParseReasonName(failure.reason), std::string(lv::ParseReasonName(c.why.reason)));
  EXPECT_EQ(failure.path.Text(), c.why.path);
  EXPECT_EQ(failure.offset, OffsetOf(resource, c.why.at));
  EXPECT_EQ(failure.needed, c.why.needed);
  EXPECT_EQ(failure.held, c.why.held);
  EXPECT_EQ(failure.entries, c.why.entries);
  EXPECT_FALSE(lvp::HostTakeMovieBuildFailure(&failure));
}

// Names each instance after its case instead of by index, so a case can be run or reported by name
// and keeps it when rows are added.
INSTANTIATE_TEST_SUITE_P(Resources, Malformed, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Keeps the table complete as reasons are added. The list is written by hand and nothing ties it
// to the enum, so a new reason has to be entered here as well as given a case.
TEST(Malformed, EveryReasonTheBuilderGivesHasACase) {
  for (lv::ParseReason reason :
       {kHeaderTruncated, kSizeBelowHeader, kSizeZero, kLargeSize, kPastParent, kPayloadTooLarge,
        kTooShort, kEntriesBeyondBox, kWrongVersion, kRepeated, kMissing, kBadValue, kReadFailed}) {
    EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases), [reason](const Case& c) {
      return c.why.reason == reason;
    })) << lv::ParseReasonName(reason);
  }
}

TEST(Malformed, AFaultAfterTheLastTrackTakesEveryTrackOut) {
  // The movie's own user data comes last; its fault still leaves no track.
  Box udta = Box("udta").U16(7);
  // The user data's 2 bytes are too few for a box header, and it stands after both tracks, so they
  // have been read by then. The scale of 1000 differs from the default and would show if it were
  // left.
  Bytes resource = Moov(Mvhd(1000), {Sound(1, SmallTables()), Sound(2, SmallTables()), udta});
  lvp::MovieOwner movie = lvp::MakeMovie();
  EXPECT_EQ(BuildInto(movie.get(), resource).error, lv::kInvalidMovieResource);
  EXPECT_EQ(movie->TrackCount(), 0u);
  EXPECT_EQ(movie->Scale(), lvp::kDefaultMovieTimeScale);
}

// A failure belongs to the build that found it: the next build forgets it, and another thread
// never sees it.
TEST(BuildFailure, ASuccessfulBuildLeavesNoneToTake) {
  // The first failure is deliberately not taken, so that the good build has something to forget.
  // That build goes into another movie: what is kept does not depend on the movie.
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(0), {})).error, lv::kInvalidMovieResource);
  lvp::MovieOwner good = lvp::MakeMovie();
  ASSERT_EQ(BuildInto(good.get(), Moov(Mvhd(600), {Sound(1, SmallTables())})).error, 0);
  lv::ParseFailure failure;
  EXPECT_FALSE(lvp::HostTakeMovieBuildFailure(&failure));
  EXPECT_FALSE(failure);
}

// Takes from another thread first and from the building thread afterwards, so it also shows that
// the vain attempt does not use the failure up.
TEST(BuildFailure, IsKeptForTheThreadThatBuilt) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(0), {})).error, lv::kInvalidMovieResource);
  // Starts as true so that the check below passes only if the thread has run and stored false.
  bool elsewhere = true;
  // The join comes before `elsewhere` is read, so the two threads never touch it at the same time.
  std::thread([&elsewhere] { elsewhere = lvp::HostTakeMovieBuildFailure(nullptr); }).join();
  EXPECT_FALSE(elsewhere);
  lv::ParseFailure failure;
  EXPECT_TRUE(lvp::HostTakeMovieBuildFailure(&failure));
  EXPECT_EQ(failure.reason, kBadValue);
}

}  // namespace
