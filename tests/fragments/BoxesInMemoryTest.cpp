// The child boxes of a payload in memory: what the iterator produces, where it stops and with
// which error, and what the search and the count report over malformed children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/FragmentBoxes.h"
#include "host/HostErrors.h"
#include "tests/support/BoxBuilder.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;

// The defaulted comparison lets a whole walk be checked against a list of expected children at
// once.
struct Child {
  lv::FourCC type;
  size_t payloadSize;
  bool operator==(const Child&) const = default;
};

// *reason: why the walk stopped.
std::vector<Child> Walk(const Bytes& parent, lv::OSErr* error, lv::ParseReason* reason) {
  // The iterator works on the parent's own bytes, which must therefore outlive the walk.
  lv::MFH_BoxIterator children({parent.data(), parent.size()});
  std::vector<Child> seen;
  lv::FourCC type = 0;
  lv::MFH_Bytes payload;
  while (lv::MFH_NextBox(&children, &type, &payload, error)) {
    // A payload is a view into the parent, not a copy, and must lie within it. An empty last child
    // may point exactly at the parent's end, which is why the bounds are inclusive.
    EXPECT_GE(payload.data(), parent.data());
    EXPECT_LE(payload.data() + payload.size(), parent.data() + parent.size());
    seen.push_back({type, payload.size()});
  }
  *reason = children.Fault().reason;
  return seen;
}

// Writes a bare header with any size, including those no well-formed box has, such as 0 or 7. The
// array of 5 admits only literals of four letters and their terminating zero.
Bytes SizeField(uint32_t size, const char (&type)[5]) {
  return Bytes{uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size),
               uint8_t(type[0]),    uint8_t(type[1]),    uint8_t(type[2]),   uint8_t(type[3])};
}

// A 32-bit size of 1 sends the reader to the 64-bit size after the type, so this header is 16
// bytes long and any size from 1 to 15 is too small for it.
Bytes LargeSize(uint64_t size, const char (&type)[5]) {
  Bytes out = SizeField(1, type);
  for (int i = 7; i >= 0; --i) out.push_back(uint8_t(size >> (8 * i)));
  return out;
}

TEST(BoxIterator, ProducesChildrenUntilTheEndOrTheFirstMalformedOne) {
  const Bytes mfhd = Box("mfhd").Full(0, 0).U32(7).Build();
  const Bytes free = Box("free").Zeros(3).Build();
  // In each malformed case the children before the bad one are still produced. The 'traf' that
  // runs past its parent declares 13 bytes where 12 remain, too many by one. The last case has a
  // payload of exactly 2^32 bytes, the first size that 32 bits cannot hold. It also lies far
  // beyond its parent, yet the reason is kPayloadTooLarge, so that limit takes precedence over the
  // parent's end.
  const struct {
    std::string name;
    Bytes parent;
    std::vector<Child> children;
    lv::OSErr error;
    lv::ParseReason reason = lv::ParseReason::kNone;
  } cases[] = {
      {"Empty", {}, {}, 0},
      {"TwoChildren", Concat({mfhd, free}), {{"mfhd"_4cc, 8}, {"free"_4cc, 3}}, 0},
      {"SizeZeroIsAnEmptyBox",
       Concat({SizeField(0, "skip"), mfhd}),
       {{"skip"_4cc, 0}, {"mfhd"_4cc, 8}},
       0},
      {"LargeSize",
       Concat({Box("traf").Zeros(5).Build64(), free}),
       {{"traf"_4cc, 5}, {"free"_4cc, 3}},
       0},
      {"LargeSizeZeroIsAnEmptyBox",
       Concat({LargeSize(0, "skip"), free}),
       {{"skip"_4cc, 0}, {"free"_4cc, 3}},
       0},
      {"RunsPastItsParent",
       Concat({mfhd, Box("traf").Zeros(4).DeclaredSize(13).Build()}),
       {{"mfhd"_4cc, 8}},
       lv::kInvalidMovieResource,
       lv::ParseReason::kPastParent},
      {"HeaderCutShort",
       Concat({free, Bytes{0, 0, 0}}),
       {{"free"_4cc, 3}},
       lv::kInvalidMovieResource,
       lv::ParseReason::kHeaderTruncated},
      {"SizeBelowItsHeader",
       Concat({free, SizeField(7, "traf"), Bytes(8, 0)}),
       {{"free"_4cc, 3}},
       lv::kInvalidMovieResource,
       lv::ParseReason::kSizeBelowHeader},
      {"LargeSizeBelowItsHeader",
       Concat({LargeSize(15, "traf"), Bytes(8, 0)}),
       {},
       lv::kInvalidMovieResource,
       lv::ParseReason::kSizeBelowHeader},
      {"LargeSizeCutShort",
       Concat({free, SizeField(1, "traf"), Bytes{0, 0}}),
       {{"free"_4cc, 3}},
       lv::kInvalidMovieResource,
       lv::ParseReason::kHeaderTruncated},
      {"PayloadBeyond32Bits",
       LargeSize((uint64_t(1) << 32) + 16, "mdat"),
       {},
       lv::kInvalidMovieResource,
       lv::ParseReason::kPayloadTooLarge},
  };
  for (const auto& c : cases) {
    // Neither 0 nor an expected code, so a walk that ends well must store its 0 rather than leave
    // the variable alone.
    lv::OSErr error = 1;
    lv::ParseReason reason{};
    EXPECT_EQ(Walk(c.parent, &error, &reason), c.children) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
}

// A failed read keeps the data handler's code; a malformed box is -2002 for every reason.
TEST(BoxError, EachReasonGivesTheCodeOfTheFragmentImport) {
  using lv::ParseReason;
  const struct {
    ParseReason reason;
    lv::OSErr code;
  } cases[] = {
      {ParseReason::kNone, 0},
      {ParseReason::kReadFailed, lv::kEofErr},
      {ParseReason::kHeaderTruncated, lv::kInvalidMovieResource},
      {ParseReason::kSizeBelowHeader, lv::kInvalidMovieResource},
      {ParseReason::kSizeZero, lv::kInvalidMovieResource},
      {ParseReason::kLargeSize, lv::kInvalidMovieResource},
      {ParseReason::kPastParent, lv::kInvalidMovieResource},
      {ParseReason::kPayloadTooLarge, lv::kInvalidMovieResource},
      {ParseReason::kTooShort, lv::kInvalidMovieResource},
      {ParseReason::kEntriesBeyondBox, lv::kInvalidMovieResource},
      {ParseReason::kWrongVersion, lv::kInvalidMovieResource},
      {ParseReason::kRepeated, lv::kInvalidMovieResource},
      {ParseReason::kMissing, lv::kInvalidMovieResource},
      {ParseReason::kTrailingBytes, lv::kInvalidMovieResource},
      {ParseReason::kBadValue, lv::kInvalidMovieResource},
  };
  // Every reason is given the same read error, which only kReadFailed passes on. For kNone the
  // result is 0 even though an error was handed in, and the malformed reasons replace it with
  // their own code.
  for (const auto& c : cases)
    EXPECT_EQ(lv::MFH_BoxError(c.reason, lv::kEofErr), c.code) << lv::ParseReasonName(c.reason);
}

TEST(BoxIterator, OutArgumentsMayBeAbsent) {
  // The second child is an empty box of 8 bytes ending exactly at the parent's end: it must be
  // counted, and the walk must then stop.
  const Bytes parent = Concat({Box("mfhd").U32(1).Build(), Box("traf").Build()});
  lv::MFH_BoxIterator children({parent.data(), parent.size()});
  int produced = 0;
  while (lv::MFH_NextBox(&children, nullptr, nullptr, nullptr)) ++produced;
  EXPECT_EQ(produced, 2);
}

TEST(FindBox, FindsTheFirstChildOfTheTypeOrAnyChildForTypeZero) {
  // The payload sizes 4, 2 and 1 tell the three children apart, so the size alone shows which one
  // was found. The first 'traf' holds 0, 2 in big-endian order, hence the 2 at index 1.
  const Bytes parent =
      Concat({Box("mfhd").U32(1).Build(), Box("traf").U16(2).Build(), Box("traf").U8(3).Build()});
  lv::MFH_Bytes payload;
  ASSERT_TRUE(lv::MFH_FindBox({parent.data(), parent.size()}, "traf"_4cc, &payload));
  ASSERT_EQ(payload.size(), 2u);
  EXPECT_EQ(payload[1], 2);
  // Type 0 matches any type, so the search ends at the very first child, the 'mfhd' with its 4
  // bytes.
  ASSERT_TRUE(lv::MFH_FindBox({parent.data(), parent.size()}, 0, &payload));
  EXPECT_EQ(payload.size(), 4u);
  EXPECT_FALSE(lv::MFH_FindBox({parent.data(), parent.size()}, "tfhd"_4cc, &payload));
}

TEST(FindBox, StopsAtAChildThatRunsPastItsParent) {
  // The 'tfhd' lies inside the declared size of the broken 'traf' and must not be reached.
  const Bytes tfhd = Box("tfhd").U32(1).Build();
  // The 'traf' is really 8 bytes long and the 'tfhd' 12, so the parent has 20 bytes while the
  // 'traf' claims 24. Looking for the next child straight after the 'traf' header would wrongly
  // find the 'tfhd'.
  const Bytes parent = Concat({Box("traf").DeclaredSize(8 + 12 + 4).Build(), tfhd});
  lv::MFH_Bytes payload;
  EXPECT_FALSE(lv::MFH_FindBox({parent.data(), parent.size()}, "tfhd"_4cc, &payload));
  // Asking for the broken box itself fails as well: its 24 declared bytes do not fit the 16 left
  // here, and a child is matched only once its size has been accepted.
  EXPECT_FALSE(lv::MFH_FindBox({parent.data(), parent.size() - 4}, "traf"_4cc, &payload));
}

TEST(CountBoxes, CountsChildrenOfTheTypeBeforeTheFirstMalformedOne) {
  const Bytes trak = Box("trak").Zeros(2).Build();
  const Bytes mvex = Box("mvex").Build();
  const Bytes whole = Concat({trak, mvex, trak, trak});
  EXPECT_EQ(lv::MFH_CountBoxes({whole.data(), whole.size()}, "trak"_4cc), 3u);
  EXPECT_EQ(lv::MFH_CountBoxes({whole.data(), whole.size()}, 0), 4u);
  // The middle box declares 100 bytes where 18 remain. The count stops there without an error, so
  // the intact 'trak' after it is not counted and the result is 1 rather than 2.
  const Bytes broken = Concat({trak, Box("trak").DeclaredSize(100).Build(), trak});
  EXPECT_EQ(lv::MFH_CountBoxes({broken.data(), broken.size()}, "trak"_4cc), 1u);
}

// Only the header is judged here. The bytes end with it, and a payload of 2^40 - 16 bytes is
// accepted, although the iterator refuses payloads beyond 32 bits. Sizes of 2 and 9 fail because
// they are smaller than their own headers of 8 and 16 bytes, while 0 stands for an empty box in
// both forms.
TEST(ParseBoxHeader, ReportsHeaderSizeAndDeclaredPayload) {
  const struct {
    std::string name;
    Bytes bytes;
    bool parsed;
    uint32_t headerSize;
    uint64_t payloadSize;
  } cases[] = {
      {"Compact", SizeField(20, "moof"), true, 8, 12},
      {"Zero", SizeField(0, "moof"), true, 8, 0},
      {"Large", LargeSize(uint64_t(1) << 40, "mdat"), true, 16, (uint64_t(1) << 40) - 16},
      {"LargeZero", LargeSize(0, "mdat"), true, 16, 0},
      {"BelowHeader", SizeField(2, "moof"), false, 0, 0},
      {"LargeBelowHeader", LargeSize(9, "mdat"), false, 0, 0},
      {"Short", Bytes{0, 0, 0, 8, 'm'}, false, 0, 0},
  };
  for (const auto& c : cases) {
    lv::BoxHeader header;
    ASSERT_EQ(lv::MFH_ParseBoxHeader({c.bytes.data(), c.bytes.size()}, &header), c.parsed)
        << c.name;
    // After a refusal the header's contents are not checked, so the zeros in those rows promise
    // nothing about them.
    if (!c.parsed) continue;
    EXPECT_EQ(header.headerSize, c.headerSize) << c.name;
    EXPECT_EQ(header.PayloadSize(), c.payloadSize) << c.name;
  }
}

}  // namespace
