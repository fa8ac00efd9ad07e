// Box headers under each size rule, boxes walked in a parent, full-box fields and 24-bit reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BoxReader.h"
#include "host/HostTypes.h"
#include "tests/support/BoxBuilder.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;

// The fields are what size 0 means, whether 64-bit sizes are taken, and the smallest size allowed.
// Here a size of 0 stands for a box with a header and no payload.
constexpr lv::BoxSizeRule kHeaderOnlyZero{lv::SizeZero::kHeaderOnly, true, lv::kBoxHeaderSize};
// Takes 64-bit sizes but rejects a size of 0, so a zero in the 64-bit field can be tested apart
// from a zero in the 32-bit one.
constexpr lv::BoxSizeRule kLargeNoZero{lv::SizeZero::kMalformed, true, lv::kBoxHeaderSize};

// A header with this 32-bit size field and, after the type, these bytes.
Bytes Header(uint32_t sizeField, const char (&type)[5], const Bytes& rest = {}) {
  // The size field is written as given and need not match the bytes that follow, which is what
  // lets the cases declare wrong sizes. The array's fifth character is the terminating null, left
  // out by the length of 4.
  return Concat({lvtest::Big32(sizeField), lvtest::B({type, 4}), rest});
}
Bytes LargeHeader(uint64_t size, const char (&type)[5]) {
  Bytes size64;
  // Highest byte first: 40 becomes seven zero bytes and then 0x28, giving a header of 16 bytes in
  // all.
  for (int i = 7; i >= 0; --i) size64.push_back(uint8_t(size >> (8 * i)));
  return Header(lv::kLargeSizeFollows, type, size64);
}

// n must not exceed the number of bytes, since the end iterator is not checked.
Bytes First(const Bytes& bytes, size_t n) {
  return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
}

lv::ByteCursor CursorOf(const Bytes& bytes) {
  return lv::ByteCursor(bytes.data(), bytes.size());
}

// Decoding judges the header alone. A size of 20 is accepted although just 8 bytes are given;
// whether a box fits its parent is tested with the iterator below.
TEST(DecodeBoxHeader, SizesUnderEachRule) {
  // In rows that expect a failure the last three values are placeholders and are not compared.
  const struct {
    std::string name;
    Bytes bytes;
    lv::BoxSizeRule rule;
    lv::ParseReason reason;
    uint32_t headerSize;
    uint64_t size;
    bool toEnd;
  } cases[] = {
      {"compact", Header(20, "free"), lv::kCompactBoxes, lv::ParseReason::kNone, 8, 20, false},
      {"compact under the file rule", Header(20, "free"), lv::kIsoBoxes, lv::ParseReason::kNone, 8,
       20, false},
      {"just a header", Header(8, "free"), lv::kCompactBoxes, lv::ParseReason::kNone, 8, 8, false},
      {"zero malformed", Header(0, "mdat"), lv::kCompactBoxes, lv::ParseReason::kSizeZero, 0, 0,
       false},
      {"zero to the end", Header(0, "mdat"), lv::kIsoBoxes, lv::ParseReason::kNone, 8, 0, true},
      {"zero is an empty box", Header(0, "mdat"), kHeaderOnlyZero, lv::ParseReason::kNone, 8, 8,
       false},
      {"one without 64-bit sizes", LargeHeader(40, "mdat"), lv::kCompactBoxes,
       lv::ParseReason::kLargeSize, 0, 0, false},
      {"one with a 64-bit size", LargeHeader(40, "mdat"), lv::kIsoBoxes, lv::ParseReason::kNone, 16,
       40, false},
      {"64-bit size past 32 bits", LargeHeader(uint64_t(1) << 40, "mdat"), lv::kIsoBoxes,
       lv::ParseReason::kNone, 16, uint64_t(1) << 40, false},
      {"64-bit zero is an empty box", LargeHeader(0, "mdat"), kHeaderOnlyZero,
       lv::ParseReason::kNone, 16, 16, false},
      {"64-bit zero malformed", LargeHeader(0, "mdat"), kLargeNoZero, lv::ParseReason::kSizeZero, 0,
       0, false},
      {"below a header", Header(7, "free"), lv::kIsoBoxes, lv::ParseReason::kSizeBelowHeader, 0, 0,
       false},
      {"64-bit size below its header", LargeHeader(15, "mdat"), lv::kIsoBoxes,
       lv::ParseReason::kSizeBelowHeader, 0, 0, false},
      {"64-bit size of just its header", LargeHeader(16, "mdat"), lv::kIsoBoxes,
       lv::ParseReason::kNone, 16, 16, false},
      {"below the caller's smallest", Header(85, "mp4v"), lv::kCompactBoxes.WithSmallest(86),
       lv::ParseReason::kSizeBelowHeader, 0, 0, false},
      {"at the caller's smallest", Header(86, "mp4v"), lv::kCompactBoxes.WithSmallest(86),
       lv::ParseReason::kNone, 8, 86, false},
      {"truncated size field", Bytes{0, 0, 0}, lv::kIsoBoxes, lv::ParseReason::kHeaderTruncated, 0,
       0, false},
      {"truncated type", Bytes{0, 0, 0, 8, 'f', 'r'}, lv::kIsoBoxes,
       lv::ParseReason::kHeaderTruncated, 0, 0, false},
      {"truncated 64-bit size", First(LargeHeader(40, "mdat"), 12), lv::kIsoBoxes,
       lv::ParseReason::kHeaderTruncated, 0, 0, false},
  };
  for (const auto& c : cases) {
    lv::BoxHeader header;
    ASSERT_EQ(lv::DecodeBoxHeader(c.bytes, c.rule, header), c.reason) << c.name;
    // After an expected failure there are no header fields to check.
    if (c.reason != lv::ParseReason::kNone) continue;
    EXPECT_EQ(header.headerSize, c.headerSize) << c.name;
    EXPECT_EQ(header.size, c.size) << c.name;
    // A box reaching to the end of its parent decodes with size 0 and this flag set, because the
    // decoder does not know how much room there is.
    EXPECT_EQ(header.toEnd, c.toEnd) << c.name;
    uint32_t type = 0;
    // The expected type is read back from bytes 4 to 7 of the input, so the table needs no column
    // for it.
    ASSERT_TRUE(lv::ByteCursor(c.bytes.data() + 4, 4).Read32(type)) << c.name;
    EXPECT_EQ(header.type, type) << c.name;
  }
}

// The length depends on the size field and the rule together: size 1 adds the eight bytes of a
// 64-bit size just where the rule takes such sizes.
TEST(DecodeBoxHeader, HeaderLengthFollowsTheSizeField) {
  EXPECT_EQ(lv::BoxHeaderLength(LargeHeader(40, "mdat"), lv::kIsoBoxes), 16u);
  EXPECT_EQ(lv::BoxHeaderLength(LargeHeader(40, "mdat"), lv::kCompactBoxes), 8u)
      << "size 1 is only malformed where there are no 64-bit sizes";
  EXPECT_EQ(lv::BoxHeaderLength(Header(1000, "moov"), lv::kIsoBoxes), 8u);
  // Two bytes are too few to hold a size field, and the answer is then the plain 8-byte header.
  EXPECT_EQ(lv::BoxHeaderLength(Bytes{0, 0}, lv::kIsoBoxes), 8u);
}

TEST(NextBox, WalksChildrenWithPayloadsCutToEachBox) {
  // The children take 16, 8 and 19 bytes: a header with two 32-bit fields, a bare header, and a
  // 16-byte header with three payload bytes.
  Bytes parent = Concat({Box("ftyp").U32("3gp6"_4cc).U32(0).Build(), Box("free").Build(),
                         Box("mdat").U8(1).U8(2).U8(3).Build64()});
  lv::ByteCursor cursor = CursorOf(parent);
  lv::Box box;
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  EXPECT_EQ(box.type, "ftyp"_4cc);
  EXPECT_EQ(box.headerSize, 8u);
  EXPECT_EQ(box.size, 16u);
  EXPECT_EQ(box.payload.Size(), 8u);
  uint32_t brand = 0;
  // The payload has a cursor of its own. Reading four of its eight bytes does not disturb the
  // parent's cursor, which already stands at the next box.
  ASSERT_TRUE(box.payload.Read32(brand));
  EXPECT_EQ(brand, "3gp6"_4cc);
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  EXPECT_EQ(box.type, "free"_4cc);
  EXPECT_TRUE(box.payload.AtEnd());
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  EXPECT_EQ(box.type, "mdat"_4cc);
  EXPECT_EQ(box.headerSize, 16u);
  EXPECT_EQ(box.size, 19u);
  ASSERT_EQ(box.payload.Size(), 3u);
  EXPECT_EQ(box.payload.Current()[2], 3);
  EXPECT_TRUE(cursor.AtEnd());
  // At the end of the parent there is no further box, and the walk stops with false.
  EXPECT_FALSE(lv::NextBox(cursor, lv::kIsoBoxes, box));
}

TEST(NextBox, ABoxToTheEndTakesTheRestOfItsParent) {
  // The first box is 12 bytes. The second declares size 0 and has an 8-byte header with three
  // bytes after it, so it has to come out as 11.
  Bytes parent = Concat({Box("free").U32(7).Build(), Header(0, "mdat", {9, 9, 9})});
  lv::ByteCursor cursor = CursorOf(parent);
  lv::Box box;
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  EXPECT_EQ(box.type, "mdat"_4cc);
  // Here the open-ended size has been replaced by the real one, unlike in DecodeBoxHeader, where
  // it stays 0.
  EXPECT_EQ(box.size, 11u);
  EXPECT_EQ(box.payload.Size(), 3u);
  EXPECT_TRUE(cursor.AtEnd());
}

// Each malformed child follows a good box of 8 + 3 = 11 bytes, so the offset reported for it must
// be 11. Sizes just over the room are covered (13 in 12 bytes, 17 in 16), as is one so large that
// adding it to an offset would wrap. The last row is also too big for its parent, yet expects the
// payload limit as its reason, so that limit takes precedence.
TEST(BoxIterator, AMalformedChildGivesItsReasonAndStaysWhereItIs) {
  const struct {
    std::string name;
    Bytes bytes;
    lv::BoxSizeRule rule;
    lv::ParseReason reason;
  } cases[] = {
      {"runs past its parent", Box("moov").Zeros(4).DeclaredSize(13).Build(), lv::kIsoBoxes,
       lv::ParseReason::kPastParent},
      {"64-bit size past its parent", Concat({LargeHeader(17, "mdat")}), lv::kIsoBoxes,
       lv::ParseReason::kPastParent},
      {"64-bit size past any offset", LargeHeader(UINT64_MAX, "mdat"), lv::kIsoBoxes,
       lv::ParseReason::kPastParent},
      {"size 0 where it is malformed", Header(0, "moov", {1, 2}), lv::kCompactBoxes,
       lv::ParseReason::kSizeZero},
      {"size 1 where there are no 64-bit sizes", LargeHeader(16, "moov"), lv::kCompactBoxes,
       lv::ParseReason::kLargeSize},
      {"size below a header", Box("moov").Zeros(4).DeclaredSize(4).Build(), lv::kIsoBoxes,
       lv::ParseReason::kSizeBelowHeader},
      {"a header cut short", Bytes{0, 0, 0, 8, 'm', 'o', 'o'}, lv::kIsoBoxes,
       lv::ParseReason::kHeaderTruncated},
      {"a payload larger than the rule takes", LargeHeader(uint64_t(1) << 33, "mdat"),
       lv::BoxSizeRule{lv::SizeZero::kMalformed, true, 8, UINT32_MAX},
       lv::ParseReason::kPayloadTooLarge},
  };
  for (const auto& c : cases) {
    Bytes parent = Concat({Box("free").Zeros(3).Build(), c.bytes});
    lv::BoxIterator children(CursorOf(parent), c.rule);
    lv::Box box;
    ASSERT_TRUE(children.Next(box)) << c.name;
    EXPECT_EQ(box.offset, 0u) << c.name;
    EXPECT_FALSE(children.Next(box)) << c.name;
    EXPECT_EQ(children.Fault().reason, c.reason) << c.name;
    EXPECT_EQ(children.Fault().offset, 11u) << c.name;
    // The room is what the parent has left from the malformed child on; as that child comes last,
    // it equals the child's own byte count.
    EXPECT_EQ(children.Fault().room, c.bytes.size()) << c.name;
    EXPECT_EQ(children.Rest().Position(), 11u) << c.name;
    EXPECT_FALSE(children.Next(box)) << c.name;  // it stays at the malformed child
    // The same bytes on their own: NextBox must fail too and leave the cursor at the start, not
    // behind a partly read header.
    lv::ByteCursor cursor = CursorOf(c.bytes);
    EXPECT_FALSE(lv::NextBox(cursor, c.rule, box)) << c.name;
    EXPECT_EQ(cursor.Position(), 0u) << c.name;
  }
  lv::BoxIterator empty(lv::ByteCursor(), lv::kIsoBoxes);
  lv::Box box;
  EXPECT_FALSE(empty.Next(box));
  // Next returns false both at the end and at a fault. The reason tells them apart, and kNone
  // means the children simply ran out.
  EXPECT_EQ(empty.Fault().reason, lv::ParseReason::kNone);
}

TEST(ParseFailure, TellsThePathTheOffsetAndTheReasonWithItsSizes) {
  lv::ParseFailure failure;
  failure.reason = lv::ParseReason::kEntriesBeyondBox;
  for (const char* type : {"moov", "trak", "mdia", "minf", "stbl", "stsz"}) {
    // Puts the first character in the highest byte, the order in which the _4cc literals compare.
    uint32_t code = uint32_t(type[0]) << 24 | uint32_t(type[1]) << 16 | uint32_t(type[2]) << 8 |
                    uint32_t(type[3]);
    // An index of 0 prints the type alone, while 2 prints as trak[2].
    failure.path.Push(code, code == "trak"_4cc ? 2 : 0);
  }
  failure.offset = 8'000;
  failure.entries = 4'194'312;
  // Four bytes for each entry make 16,777,248, which is 16 MB and 32 bytes and prints as 16 MB.
  // The 7,000 bytes held are about 6.8 KB and print as 7 KB.
  failure.needed = 4'194'312ull * 4;
  failure.held = 7'000;
  // The second argument is added to the failure's offset: 8,000 + 412 gives the 8,412 in the text.
  EXPECT_EQ(lv::DescribeParseFailure(failure, 412),
            "moov/trak[2]/mdia/minf/stbl/stsz at 8,412: 4,194,312 entries need 16 MB, the box "
            "holds 7 KB");
  // Counts round to the nearest unit with halves going up: 1535 is 1 KB and 1536 is 2 KB. A count
  // that would round to 1,024 KB moves to the next unit, so 1048064 reads 1 MB. The largest 64-bit
  // value checks that rounding up does not overflow.
  const struct {
    uint64_t bytes;
    const char* text;
  } counts[] = {{0, "0 bytes"},        {1, "1 byte"},     {1023, "1,023 bytes"},
                {1024, "1 KB"},        {1535, "1 KB"},    {1536, "2 KB"},
                {1048063, "1,023 KB"}, {1048064, "1 MB"}, {uint64_t(3) << 30, "3 GB"},
                {UINT64_MAX, "16 EB"}};
  for (const auto& c : counts) EXPECT_EQ(lv::ByteCountText(c.bytes), c.text) << c.bytes;
}

TEST(FullBox, VersionAndFlagsAndTheFieldsAfterThem) {
  // After the box header come version and flags in bytes 0 to 3 of the payload, the 24-bit field
  // at 4 and the 64-bit field at 7.
  Bytes payload = Box("tkhd").Full(1, 0x000007).U24(0xABCDEF).U64(uint64_t(1) << 33).Build();
  lv::ByteCursor cursor = CursorOf(payload);
  lv::Box box;
  ASSERT_TRUE(lv::NextBox(cursor, lv::kIsoBoxes, box));
  uint8_t version = 0;
  uint32_t flags = 0, field24 = 0;
  ASSERT_TRUE(lv::ReadFullBoxHeader(box.payload, version, flags));
  EXPECT_EQ(version, 1);
  EXPECT_EQ(flags, 7u);
  ASSERT_TRUE(box.payload.Read24(field24));
  EXPECT_EQ(field24, 0xABCDEFu);
  uint64_t wide = 0;
  // The offset counts from the start of the payload, not from the cursor, which has already moved
  // to 7 by now. The next read goes back to offset 4 for the same reason.
  ASSERT_TRUE(lv::ReadFieldAt(box.payload, 7, 8, wide));
  EXPECT_EQ(wide, uint64_t(1) << 33);
  ASSERT_TRUE(lv::ReadFieldAt(box.payload, 4, 3, wide));
  EXPECT_EQ(wide, 0xABCDEFu);

  const Bytes threeBytes{1, 0, 0};
  lv::ByteCursor shortFull = CursorOf(threeBytes);
  EXPECT_FALSE(lv::ReadFullBoxHeader(shortFull, version, flags));
  // A failed read consumes nothing, not even the version byte that was there.
  EXPECT_EQ(shortFull.Position(), 0u);
  EXPECT_TRUE(shortFull.Skip(1));
  EXPECT_FALSE(shortFull.Read24(field24)) << "two bytes left";
  EXPECT_EQ(shortFull.Position(), 1u);
}

TEST(FullBox, FieldsOfAFixedLayoutAreCheckedAgainstItsEnd) {
  Bytes bytes{1, 2, 3, 4, 5};
  uint64_t value = 0;
  EXPECT_FALSE(lv::ReadFieldAt(CursorOf(bytes), 3, 3, value)) << "past the end";
  EXPECT_FALSE(lv::ReadFieldAt(CursorOf(bytes), 6, 1, value)) << "offset past the end";
  EXPECT_FALSE(lv::ReadFieldAt(CursorOf(bytes), 0, 0, value)) << "no width";
  // Nine bytes are supplied, so the width alone can be the cause of the refusal.
  EXPECT_FALSE(lv::ReadFieldAt(CursorOf(Bytes(9)), 0, 9, value)) << "wider than 64 bits";
  // Offset 3 with width 2 ends exactly at the fifth byte, the last field that fits.
  ASSERT_TRUE(lv::ReadFieldAt(CursorOf(bytes), 3, 2, value));
  EXPECT_EQ(value, 0x0405u);
}

}  // namespace
