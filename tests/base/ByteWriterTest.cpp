// Big-endian puts, boxes whose sizes are patched when they close, 64-bit headers, and what the
// reader makes of what the writer wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "base/ByteWriter.h"
#include "host/HostTypes.h"
#include "tests/support/BoxBuilder.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;

// Copies the writer's bytes into the type the expected values have, so that a mismatch compares
// and prints as a whole.
Bytes Written(const lv::ByteWriter& w) {
  return Bytes(w.Bytes().begin(), w.Bytes().end());
}

TEST(ByteWriter, PutsAreBigEndian) {
  lv::ByteWriter w;
  // The bytes count upwards across the widths, so a swapped, missing or extra byte shows at its
  // place.
  w.Put8(0x01).Put16(0x0203).Put24(0x040506).Put32(0x0708090A).Put64(0x0B0C0D0E0F101112);
  // The full-box header here is the version and the 24-bit flags, four bytes without size or type.
  w.PutBytes(Bytes{0xAA}).PutZeros(2).PutFullBoxHeader(1, 0x000102);
  EXPECT_EQ(Written(w), (Bytes{1,  2,  3,  4,  5,  6,    7, 8, 9, 10, 11, 12, 13,
                               14, 15, 16, 17, 18, 0xAA, 0, 0, 1, 0,  1,  2}));
  std::vector<uint8_t> appended;
  lv::AppendBig16(appended, 0x0102);
  lv::AppendBig24(appended, 0x030405);
  lv::AppendBig32(appended, 0x06070809);
  lv::AppendBig64(appended, 0x0A0B0C0D0E0F1011);
  EXPECT_EQ(appended, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST(ByteWriter, ClosingABoxPatchesItsSizeAndNestedBoxesCloseFirst) {
  lv::ByteWriter w;
  lv::ByteWriter::OpenBox moov = w.Open("moov"_4cc);
  lv::ByteWriter::OpenBox mvhd = w.Open("mvhd"_4cc);
  w.PutFullBoxHeader(0, 0).Put32(600);
  // Inner boxes are closed before the one around them: mvhd takes 16 bytes and udta 8, so moov
  // closes at 8 + 16 + 8 = 32.
  w.Close(mvhd);
  lv::ByteWriter::OpenBox udta = w.Open("udta"_4cc);
  w.Close(udta);
  w.Close(moov);
  EXPECT_EQ(Written(w),
            Box("moov").Children({Box("mvhd").Full(0, 0).U32(600), Box("udta")}).Build());
}

TEST(ByteWriter, ABoxOpenedLargeKeepsItsSixteenByteHeader) {
  lv::ByteWriter w;
  // The second argument is the payload's size without the header, so the four bytes put next are
  // exactly what the header announces.
  w.PutBoxHeader("ftyp"_4cc, 4).Put32("3gp6"_4cc);
  // Two payload bytes would fit a compact header. The large form is kept all the same, and closing
  // writes a size of 18 into the 64-bit field.
  lv::ByteWriter::OpenBox mdat = w.Open("mdat"_4cc, lv::BoxSizeForm::kLarge);
  w.Put8(7).Put8(8);
  w.Close(mdat);
  Bytes expected =
      lvtest::Concat({Box("ftyp").U32("3gp6"_4cc).Build(), Box("mdat").U8(7).U8(8).Build64()});
  EXPECT_EQ(Written(w), expected);

  // Read back by the reader of files.
  lv::ByteCursor cursor(w.Bytes());
  lv::Box box;
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  EXPECT_EQ(box.type, "mdat"_4cc);
  EXPECT_EQ(box.headerSize, 16u);
  EXPECT_EQ(box.payload.Size(), 2u);
  EXPECT_TRUE(cursor.AtEnd());
}

// A compact header holds up to 0xFFFFFFFF, its own 8 bytes included, so the largest payload is
// 0xFFFFFFF7. One byte more forces the 16-byte header, and the size becomes 0xFFFFFFF8 + 16 =
// 0x100000008.
TEST(EncodeBoxHeader, SixtyFourBitsWhenTheSizeOutgrowsThirtyTwoOrWhenAsked) {
  const struct {
    const char* name;
    uint64_t payloadSize;
    lv::BoxSizeForm form;
    uint32_t length;
    uint64_t size;
  } cases[] = {
      {"empty", 0, lv::BoxSizeForm::kCompact, 8, 8},
      {"largest compact", 0xFFFFFFF7u, lv::BoxSizeForm::kCompact, 8, 0xFFFFFFFFu},
      {"one byte more", 0xFFFFFFF8u, lv::BoxSizeForm::kCompact, 16, 0x100000008u},
      {"far past 32 bits", uint64_t(5) << 32, lv::BoxSizeForm::kCompact, 16,
       (uint64_t(5) << 32) + 16},
      {"asked for", 3, lv::BoxSizeForm::kLarge, 16, 19},
  };
  for (const auto& c : cases) {
    lv::EncodedBoxHeader header = lv::EncodeBoxHeader("mdat"_4cc, c.payloadSize, c.form);
    ASSERT_EQ(header.length, c.length) << c.name;
    lv::BoxHeader decoded;
    // Only the header is decoded, which is why sizes of several gigabytes can be tested without
    // any payload.
    ASSERT_EQ(lv::DecodeBoxHeader(header.Bytes(), lv::kIsoBoxes, decoded), lv::ParseReason::kNone)
        << c.name;
    EXPECT_EQ(decoded.type, "mdat"_4cc) << c.name;
    EXPECT_EQ(decoded.headerSize, c.length) << c.name;
    EXPECT_EQ(decoded.size, c.size) << c.name;
    EXPECT_EQ(decoded.PayloadSize(), c.payloadSize) << c.name;

    // Starts with a byte already in the vector to show that the header is added behind existing
    // content.
    std::vector<uint8_t> appended{0xEE};
    lv::AppendBoxHeader(appended, "mdat"_4cc, c.payloadSize, c.form);
    EXPECT_EQ(Bytes(appended.begin() + 1, appended.end()),
              Bytes(header.Bytes().begin(), header.Bytes().end()))
        << c.name;
  }
}

TEST(ByteWriter, StoresAtAnOffsetStayInsideTheirBytes) {
  lv::ByteWriter w;
  w.PutZeros(6);
  // The arguments are offset, width and value; 2 + 4 ends exactly at the sixth byte.
  EXPECT_TRUE(w.PutAt(2, 4, 0x01020304));
  EXPECT_FALSE(w.PutAt(3, 4, 0xFFFFFFFF)) << "one byte past the end";
  EXPECT_FALSE(w.PutAt(7, 1, 0xFF)) << "offset past the end";
  EXPECT_FALSE(w.PutAt(0, 0, 0xFF)) << "no width";
  EXPECT_FALSE(w.PutAt(0, 9, 0xFF)) << "wider than 64 bits";
  // The refused stores must have written nothing, not even the part that would have fitted.
  EXPECT_EQ(Written(w), (Bytes{0, 0, 1, 2, 3, 4}));

  uint8_t fixed[10] = {};
  lv::StoreBig16(fixed, 0x0102);
  lv::StoreBig24(fixed + 2, 0x030405);
  lv::StoreBig32(fixed + 5, 0x06070809);
  // The last of the ten bytes, stored by offset and width instead of by a fixed-width call.
  EXPECT_TRUE(lv::StoreBigAt(fixed, 9, 1, 0x0A));
  EXPECT_EQ(Bytes(fixed, fixed + 10), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  uint8_t wide[8] = {};
  lv::StoreBig64(wide, 0x0102030405060708);
  EXPECT_EQ(Bytes(wide, wide + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ByteWriter, TakingTheBytesLeavesTheWriterEmpty) {
  lv::ByteWriter w;
  w.Put32(1);
  // Take hands over the written bytes, and the writer then counts from zero again.
  std::vector<uint8_t> taken = w.Take();
  EXPECT_EQ(taken, (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(w.Size(), 0u);
}

}  // namespace
