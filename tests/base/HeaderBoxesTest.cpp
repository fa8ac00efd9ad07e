// The header boxes against layouts built by hand, field by field, in both versions: written
// boxes equal the hand-built bytes, read boxes give back the values, fields are found where the
// layout puts them, and short boxes or counts beyond the box fail with their reason and sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/HeaderBoxes.h"
#include "tests/support/BoxBuilder.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();
constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();

// Gives the whole box as written, size and type included, so the result can be compared directly
// with what Box::Build() gives.
template <class B>
Bytes Written(const B& box) {
  lv::ByteWriter out;
  lv::WriteBox(out, box);
  return out.Take();
}

// Takes the box apart in two steps: NextBox strips the size and type, then ReadFields reads the
// fields from the payload alone. The checks are EXPECT, so after a failure the caller still gets
// the box with whatever was read, and the comparisons after it run too.
template <class B>
B ReadBack(const Bytes& file) {
  lv::ByteCursor whole(file.data(), file.size());
  lv::Box box;
  EXPECT_TRUE(lv::NextBox(whole, lv::kIsoBoxes, box));
  B read;
  lv::ParseFailure failure;
  EXPECT_TRUE(lv::ReadFields(box.payload, read, failure)) << lv::ParseReasonName(failure.reason);
  return read;
}

// Writes two times, or two of any field whose width follows the version: 8 bytes each when wide,
// otherwise 4. The narrow branch drops the upper 32 bits, so callers must pass version-0 values
// that fit, as kMax32 does. Returning the builder lets the next fields be chained on.
Box& Times(Box& b, bool wide, uint64_t first, uint64_t second) {
  return wide ? b.U64(first).U64(second) : b.U32(uint32_t(first)).U32(uint32_t(second));
}

// Writes each signed element as its two's complement bits: -0x10000 goes out as 0xFFFF0000.
Box& Matrix(Box& b, const lv::MatrixFields& m) {
  for (int32_t v : m) b.U32(uint32_t(v));
  return b;
}

// All nine elements differ, so a swapped or skipped one shows up in the bytes. The negative ones
// and 0x7FFFFFFF would expose a lost sign.
constexpr lv::MatrixFields kOddMatrix = {-0x10000, 1, 2, 3, 0x7FFFFFFF, 5, 6, 7, -0x40000000};

TEST(HeaderBoxes, MovieHeaderInBothVersions) {
  for (uint8_t version : {0, 1}) {
    bool wide = version == 1;
    lv::MovieHeaderBox h;
    h.version = version;
    h.flags = 0xABCDEF;
    // Each version gets the largest time its field can hold; kMax64 would not fit the four bytes
    // of version 0.
    h.creationTime = wide ? kMax64 : kMax32;
    h.modificationTime = 7;
    h.timeScale = kMax32;
    // 1 << 40 needs more than 32 bits, so a version-1 duration cut to four bytes would come back
    // as 0. 0x80000000 has only its top bit set, so a version-0 duration widened as a signed
    // number would come back wrong.
    h.duration = wide ? uint64_t(1) << 40 : 0x80000000;
    h.rate = -0x10000;
    h.volume = -1;
    // The last of the ten reserved bytes is set to show that they are carried through rather than
    // written as zeros. The hand-built box has nine zeros and then 0x5A.
    h.reserved[9] = 0x5A;
    h.matrix = kOddMatrix;
    h.hostTimes = {1, 2, 3, 4, 5, kMax32};
    h.nextTrackID = kMax32;
    Box b("mvhd");
    b.Full(version, 0xABCDEF);
    Times(b, wide, h.creationTime, 7).U32(kMax32);
    (wide ? b.U64(h.duration) : b.U32(uint32_t(h.duration))).U32(0xFFFF0000).U16(0xFFFF);
    b.Zeros(9).U8(0x5A);
    Matrix(b, kOddMatrix).U32(1).U32(2).U32(3).U32(4).U32(5).U32(kMax32).U32(kMax32);
    // The bytes must agree before they are read back, since the steps below read the hand-built
    // box and compare it with the fields of h.
    ASSERT_EQ(Written(h), b.Build()) << int(version);
    lv::MovieHeaderBox r = ReadBack<lv::MovieHeaderBox>(b.Build());
    EXPECT_EQ(r.duration, h.duration);
    EXPECT_EQ(r.rate, h.rate);
    EXPECT_EQ(r.volume, h.volume);
    EXPECT_EQ(r.matrix, kOddMatrix);
    EXPECT_EQ(r.hostTimes, h.hostTimes);
    // Writing the box that was read covers the fields not compared one by one above, such as the
    // times, the reserved bytes and nextTrackID.
    EXPECT_EQ(Written(r), b.Build()) << int(version);
    // Offsets count from the start of the payload, after the size and type. Version and flags take
    // 4 bytes and the two times 8 or 16, which gives 12 or 20.
    EXPECT_EQ(lv::PlaceOf(h, h.timeScale).offset, wide ? 20u : 12u);
    // In version 0 the time scale at 12 is followed by 4 bytes of its own, 4 of duration, 4 of
    // rate, 2 of volume, 10 reserved, 36 of matrix and 24 of host times: 12 + 84 = 96. Version 1
    // adds 4 bytes for each of the two times and the duration, giving 108.
    EXPECT_EQ(lv::PlaceOf(h, h.nextTrackID).offset, wide ? 108u : 96u);
  }
}

TEST(HeaderBoxes, TrackHeaderInBothVersions) {
  for (uint8_t version : {0, 1}) {
    bool wide = version == 1;
    lv::TrackHeaderBox h;
    h.version = version;
    // The two flags together are the 3 that the hand-built box carries.
    h.flags = lv::TrackHeaderBox::kEnabled | lv::TrackHeaderBox::kInMovie;
    h.creationTime = 1;
    h.modificationTime = 2;
    h.trackID = kMax32;
    h.duration = wide ? kMax64 : kMax32;
    // A negative layer checks the sign of a 16-bit field: -2 is 0xFFFE in the bytes and must read
    // back as -2.
    h.layer = -2;
    h.alternateGroup = 3;
    h.volume = 0x100;
    h.matrix = kOddMatrix;
    // Width and height are 16.16 fixed point, so 176 sits in the upper half. The height has every
    // bit set and must stay unsigned when read.
    h.width = 176u << 16;
    h.height = 0xFFFFFFFF;
    Box b("tkhd");
    b.Full(version, 3);
    Times(b, wide, 1, 2).U32(kMax32).U32(0);
    (wide ? b.U64(kMax64) : b.U32(kMax32)).Zeros(8).U16(0xFFFE).U16(3).U16(0x100).U16(0);
    Matrix(b, kOddMatrix).U32(176u << 16).U32(0xFFFFFFFF);
    ASSERT_EQ(Written(h), b.Build()) << int(version);
    lv::TrackHeaderBox r = ReadBack<lv::TrackHeaderBox>(b.Build());
    EXPECT_EQ(r.trackID, kMax32);
    EXPECT_EQ(r.duration, h.duration);
    EXPECT_EQ(r.layer, -2);
    EXPECT_EQ(r.height, 0xFFFFFFFFu);
    EXPECT_EQ(Written(r), b.Build());
    // Version 0: 4 for version and flags, 8 for the times, 4 for the track ID, 4 reserved, 4 for
    // the duration, 8 reserved, four 16-bit fields and 36 for the matrix make 76. The three wide
    // fields add 12.
    EXPECT_EQ(lv::PlaceOf(h, h.width).offset, wide ? 88u : 76u);
    // The version takes the first byte of the leading 32-bit word and the flags the other three,
    // hence offset 1 and width 3.
    EXPECT_EQ(lv::PlaceOf(h, h.flags).offset, 1u);
    EXPECT_EQ(lv::PlaceOf(h, h.flags).width, 3u);
  }
}

TEST(HeaderBoxes, MediaHeaderHandlerAndMediaInformationHeaders) {
  for (uint8_t version : {0, 1}) {
    bool wide = version == 1;
    lv::MediaHeaderBox h;
    h.version = version;
    h.timeScale = 8000;
    h.duration = wide ? kMax64 : 0;
    // Three letters of five bits each, counted from 'a' as 1: 5 << 10 | 14 << 5 | 7 is 0x15C7.
    h.language = 0x15C7;  // 'eng'
    h.quality = 0xFFFF;
    Box b("mdhd");
    b.Full(version, 0);
    Times(b, wide, 0, 0).U32(8000);
    (wide ? b.U64(kMax64) : b.U32(0)).U16(0x15C7).U16(0xFFFF);
    ASSERT_EQ(Written(h), b.Build());
    EXPECT_EQ(ReadBack<lv::MediaHeaderBox>(b.Build()).language, 0x15C7);
    EXPECT_EQ(lv::PlaceOf(h, h.language).offset, wide ? 32u : 20u);
  }
  lv::HandlerBox hdlr;
  hdlr.componentType = "mhlr"_4cc;
  hdlr.handlerType = lv::handler::kSoun;
  hdlr.componentFlags = 1;
  // The name has no length field. It is what remains of the payload after the fixed 24 bytes, and
  // its final zero counts as part of it when read back.
  hdlr.name = {'S', 'o', 0};
  Bytes hdlrBytes = Box("hdlr")
                        .Full(0, 0)
                        .Code("mhlr")
                        .Code("soun")
                        .U32(0)
                        .U32(1)
                        .U32(0)
                        .Text("So")
                        .U8(0)
                        .Build();
  EXPECT_EQ(Written(hdlr), hdlrBytes);
  EXPECT_EQ(ReadBack<lv::HandlerBox>(hdlrBytes).name, hdlr.name);
  EXPECT_EQ(lv::PlaceOf(hdlr, hdlr.componentFlags).offset, 16u);
  EXPECT_EQ(lv::PlaceOf(hdlr, hdlr.name).offset, 24u);

  // Only opColor is set here. The expected flags of 1 and graphics mode of 0 come from the box's
  // defaults, as do the 0x40 and the zeros of the 'gmin' box below.
  lv::VideoMediaHeaderBox vmhd;
  vmhd.opColor = {1, 2, 0xFFFF};
  EXPECT_EQ(Written(vmhd), Box("vmhd").Full(0, 1).U16(0).U16(1).U16(2).U16(0xFFFF).Build());
  lv::SoundMediaHeaderBox smhd;
  smhd.balance = -256;
  EXPECT_EQ(Written(smhd), Box("smhd").Full(0, 0).U16(0xFF00).U16(0).Build());
  EXPECT_EQ(Written(lv::NullMediaHeaderBox{}), Box("nmhd").Full(0, 0).Build());
  lv::GenericMediaInfoBox gmin;
  EXPECT_EQ(Written(gmin), Box("gmin").Full(0, 0).U16(0x40).Zeros(6).U16(0).U16(0).Build());
}

TEST(HeaderBoxes, EditListEntriesKeepTheirSignInBothVersions) {
  for (uint8_t version : {0, 1}) {
    bool wide = version == 1;
    lv::EditListBox elst;
    elst.version = version;
    // The same bits must be read differently by field. In version 0 the media time -1 and the
    // duration kMax32 are both 0xFFFFFFFF: the first has to be widened with its sign and the
    // second without it. The rate stays 32 bits wide in both versions, so -0x8000 is 0xFFFF8000 in
    // each.
    elst.entries = {{1000, -1, 0x10000},
                    {wide ? kMax64 : kMax32, wide ? (int64_t(1) << 40) : 5, -0x8000}};
    Box plain("elst");
    plain.Full(version, 0).U32(2);
    (wide ? plain.U64(1000).U64(kMax64) : plain.U32(1000).U32(kMax32)).U32(0x10000);
    (wide ? plain.U64(kMax64).U64(uint64_t(1) << 40) : plain.U32(kMax32).U32(5)).U32(0xFFFF8000);
    ASSERT_EQ(Written(elst), plain.Build()) << int(version);
    lv::EditListBox r = ReadBack<lv::EditListBox>(plain.Build());
    EXPECT_EQ(r.entries, elst.entries) << int(version);
  }
}

TEST(HeaderBoxes, FieldsThatDoNotFitFailWithTheirReasonAndSizes) {
  // The size needed follows the version that was read: 4 + 4 * 4 + 2 * 2 = 24 bytes for version 0
  // and 36 for version 1. The first payload holds 22 bytes. The second holds 24, enough for
  // version 0 but not for the version 1 it declares. With only two bytes the size given is that of
  // version 0.
  const struct {
    std::string name;
    Bytes payload;
    lv::ParseReason reason;
    uint64_t needed;
    uint64_t entries;
  } cases[] = {
      {"a media header without its quality", Box("mdhd").Full(0, 0).Zeros(18).Build(),
       lv::ParseReason::kTooShort, 24, 0},
      {"a version-1 media header in version-0 bytes", Box("mdhd").Full(1, 0).Zeros(20).Build(),
       lv::ParseReason::kTooShort, 36, 0},
      {"no version at all", Box("mdhd").Zeros(2).Build(), lv::ParseReason::kTooShort, 24, 0},
  };
  for (const auto& c : cases) {
    // The payload starts after the 8 bytes of size and type.
    lv::ByteCursor payload(c.payload.data() + 8, c.payload.size() - 8);
    lv::MediaHeaderBox mdhd;
    lv::ParseFailure failure;
    EXPECT_FALSE(lv::ReadFields(payload, mdhd, failure)) << c.name;
    EXPECT_EQ(failure.reason, c.reason) << c.name;
    EXPECT_EQ(failure.needed, c.needed) << c.name;
    EXPECT_EQ(failure.held, payload.Size()) << c.name;
  }
  // The fields before the shortfall are read.
  Bytes cut = Box("mdhd").Full(0, 0).U32(1).U32(2).U32(600).U32(1200).U16(0x15C7).Build();
  // Only the last field, the 16-bit quality, is absent: the payload has 22 of its 24 bytes.
  lv::ByteCursor payload(cut.data() + 8, cut.size() - 8);
  lv::MediaHeaderBox mdhd;
  lv::ParseFailure failure;
  EXPECT_FALSE(lv::ReadFields(payload, mdhd, failure));
  EXPECT_EQ(mdhd.timeScale, 600u);
  EXPECT_EQ(mdhd.language, 0x15C7);

  // The payload holds 28 bytes: 4 of version and flags, 4 of count and 20 of entries. The needed
  // size is the 8 fixed bytes plus count times entry size, 50,331,752 for version 0 and 83,886,248
  // for version 1.
  for (uint8_t version : {0, 1}) {
    Bytes elst = Box("elst").Full(version, 0).U32(4'194'312).Zeros(20).Build();
    lv::ByteCursor entries(elst.data() + 8, elst.size() - 8);
    lv::EditListBox list;
    EXPECT_FALSE(lv::ReadFields(entries, list, failure));
    EXPECT_EQ(failure.reason, lv::ParseReason::kEntriesBeyondBox);
    EXPECT_EQ(failure.entries, 4'194'312u);
    EXPECT_EQ(failure.needed, 8 + 4'194'312ull * (version ? 20 : 12));
    EXPECT_EQ(failure.held, 28u);
    // One entry would fit in the 20 bytes present, yet a count beyond the box gives no entries at
    // all rather than a partial list.
    EXPECT_TRUE(list.entries.empty());
  }
}

}  // namespace
