// The rewriting engine: the walk with its once, required and seen flags, unknown children
// copied or dropped, the structural errors, the output primitives and their growth rule, and
// the entry's handle contract.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "tests/translate/MovieFixtures.h"
#include "translate/MovieRewriter.h"

namespace {

using namespace lvtest;
using lv::kInvalidMovieResource;

// A rewriter over source bytes with an output of the given capacity, as the entry makes one.
class Engine : public testing::Test {
 protected:
  // The engine tests call the rewriter directly and not through Translate(), which registers the
  // plugin itself.
  void SetUp() override { RegisterPlugin(); }
  void TearDown() override { lv::HostReleaseHandle(rewriter.source); }
  // May be called repeatedly in one test, as the table-driven tests do. The old source has to be
  // released before the rewriter is reset, since the reset loses the only pointer to it.
  void Start(const Bytes& source, uint32_t capacity = 0) {
    lv::HostReleaseHandle(rewriter.source);
    rewriter = lv::MovieRewriter{};
    rewriter.source = HandleOf(source);
    rewriter.sourceSize = uint32_t(source.size());
    // Nothing is written yet, so the capacity is exactly the one asked for; the growth tests
    // depend on that.
    rewriter.output = OutputHolding({}, capacity);
  }
  // The walk starts over: nothing read, nothing written.
  void Rewind() {
    // Source and handler tables stay as they are, so a Visits keeps adding up across walks.
    rewriter.readOffset = 0;
    lv::TruncateOutput(&rewriter, 0);
  }
  Bytes Written() const { return WrittenBy(rewriter); }
  // Walks from readOffset to the end of the source. The table is not const because the walk sets
  // and clears kAtomSeen in its flags.
  lv::OSErr Walk(std::vector<lv::AtomHandlerEntry>& table, lv::WalkOption option) {
    return lv::WalkAtoms(&rewriter, rewriter.sourceSize, table.data(), int(table.size()), option);
  }
  lv::Handle OutputHandle() { return rewriter.output.GetStorage().Get(); }

  lv::MovieRewriter rewriter{};
};

// Records the types handed to it and copies the atom.
struct Visits {
  std::vector<std::string> types;
};
// On entry readOffset is at the atom's header. CopyAtomBytes moves it past the atom, which the
// walk demands of every handler.
lv::OSErr RecordAndCopy(lv::MovieRewriter* r, lv::FourCC type, uint32_t size, void* context) {
  char name[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
  static_cast<Visits*>(context)->types.push_back(name);
  return lv::CopyAtomBytes(r, size, nullptr, nullptr);
}
// Reports success but leaves readOffset at the atom.
lv::OSErr ConsumeNothing(lv::MovieRewriter*, lv::FourCC, uint32_t, void*) {
  return 0;
}
// The walk has to hand this code back unchanged.
lv::OSErr Fail(lv::MovieRewriter*, lv::FourCC, uint32_t, void*) {
  return -12345;
}

// kA and kB take 12 bytes each and kC takes 14 (8 of header, 6 of payload). The literal offsets 12
// and 20 in the tests below come from these sizes.
const Bytes kA = Box("aaaa").U32(1).Build();
const Bytes kB = Box("bbbb").U32(2).Build();
const Bytes kC = Box("cccc").Zeros(6).Build();

TEST_F(Engine, UnknownChildrenAreCopiedInPlaceOrDroppedByTheOption) {
  Visits visits;
  Bytes source = Concat({kA, kB, kC, kB});
  std::vector<lv::AtomHandlerEntry> table = {{"bbbb"_4cc, 0, RecordAndCopy, &visits}};
  Start(source);
  ASSERT_EQ(Walk(table, lv::kWalkCopyUnknown), 0);
  EXPECT_EQ(Written(), source);
  // Only the listed type reaches the handler; kA and kC were copied by the walk itself, between
  // the handler's atoms.
  EXPECT_EQ(visits.types, (std::vector<std::string>{"bbbb", "bbbb"}));
  EXPECT_EQ(rewriter.readOffset, source.size());

  Rewind();
  ASSERT_EQ(Walk(table, lv::kWalkSkipUnknown), 0);
  EXPECT_EQ(Written(), Concat({kB, kB}));
}

TEST_F(Engine, OnceRequiredAndSeenFlags) {
  Visits visits;
  Start(Concat({kA, kB, kB}));
  std::vector<lv::AtomHandlerEntry> once = {{"bbbb"_4cc, lv::kAtomOnce, RecordAndCopy, &visits}};
  // The second bbbb breaks the once rule.
  EXPECT_EQ(Walk(once, lv::kWalkCopyUnknown), kInvalidMovieResource);

  Rewind();
  std::vector<lv::AtomHandlerEntry> required = {
      {"cccc"_4cc, lv::kAtomRequired, RecordAndCopy, &visits}};
  // No cccc is in the source, which shows only when the walk reaches its end.
  EXPECT_EQ(Walk(required, lv::kWalkCopyUnknown), kInvalidMovieResource);

  // The seen flag is the walk's own: a second walk over nothing does not inherit it.
  Rewind();
  std::vector<lv::AtomHandlerEntry> a = {
      {"aaaa"_4cc, lv::kAtomOnce | lv::kAtomRequired, RecordAndCopy, &visits}};
  ASSERT_EQ(Walk(a, lv::kWalkSkipUnknown), 0);
  EXPECT_TRUE(a[0].flags & lv::kAtomSeen);
  // The first walk ended at 36, so this limit leaves nothing to read. The walk has to clear the
  // old seen flag first; otherwise the leftover flag would satisfy the required check and the
  // result would be 0.
  EXPECT_EQ(lv::WalkAtoms(&rewriter, rewriter.readOffset, a.data(), 1, lv::kWalkSkipUnknown),
            kInvalidMovieResource);
  EXPECT_FALSE(a[0].flags & lv::kAtomSeen);
}

TEST_F(Engine, AHandlerErrorStopsTheWalkAtOnce) {
  Visits visits;
  Start(Concat({kA, kB, kA}));
  // The table lists the types in the opposite order to the source, since entries are found by type
  // and not by position.
  std::vector<lv::AtomHandlerEntry> table = {{"bbbb"_4cc, 0, Fail, nullptr},
                                             {"aaaa"_4cc, 0, RecordAndCopy, &visits}};
  EXPECT_EQ(Walk(table, lv::kWalkCopyUnknown), -12345);
  // A single visit shows that the aaaa after the failing bbbb was not reached.
  EXPECT_EQ(visits.types, std::vector<std::string>{"aaaa"});
}

TEST_F(Engine, AHandlerThatLeavesItsAtomUnreadStopsTheWalk) {
  Start(Concat({kB, kA}));
  std::vector<lv::AtomHandlerEntry> table = {{"bbbb"_4cc, 0, ConsumeNothing, nullptr}};
  // The handler returned 0, so the walk has to notice by itself that readOffset has not moved past
  // the atom.
  EXPECT_EQ(Walk(table, lv::kWalkCopyUnknown), kInvalidMovieResource);
}

struct MalformedWalk {
  const char* name;
  Bytes bytes;
};

// DeclaredSize replaces the size in the header and leaves the real bytes alone: the bbbb that
// claims 13 has 12 left. Sizes 0 and 1 are refused and not read as special forms, and four zero
// bytes do not count as an end marker.
TEST_F(Engine, StructuralFaultsOfTheChildren) {
  const MalformedWalk cases[] = {
      {"size 0 (to the end)", Concat({kA, Box("bbbb").U32(2).DeclaredSize(0).Build()})},
      {"size 1 (64-bit size)", Box("bbbb").U64(24).U32(2).DeclaredSize(1).Build()},
      {"size 7", Box("bbbb").U32(2).DeclaredSize(7).Build()},
      {"larger than what remains", Concat({kA, Box("bbbb").U32(2).DeclaredSize(13).Build()})},
      {"four trailing zero bytes", Concat({kA, Bytes(4, 0)})},
      {"seven trailing bytes", Concat({kA, Bytes(7, 1)})},
  };
  for (const MalformedWalk& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.bytes);
    // No case holds a cccc, so the handler is not called and the error must come from the walk's
    // own checks.
    std::vector<lv::AtomHandlerEntry> table = {{"cccc"_4cc, 0, ConsumeNothing, nullptr}};
    EXPECT_EQ(Walk(table, lv::kWalkCopyUnknown), kInvalidMovieResource);
  }
}

TEST_F(Engine, ReadAtomHeaderLooksWithoutConsuming) {
  Start(Concat({kA, kC}));
  lv::FourCC type = 0;
  uint32_t size = 0;
  ASSERT_EQ(lv::ReadAtomHeader(&rewriter, rewriter.sourceSize, &type, &size), 0);
  EXPECT_EQ(type, "aaaa"_4cc);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(rewriter.readOffset, 0u);
  // Both results are optional.
  EXPECT_EQ(lv::ReadAtomHeader(&rewriter, rewriter.sourceSize, nullptr, nullptr), 0);
  // against a limit inside the atom
  EXPECT_EQ(lv::ReadAtomHeader(&rewriter, 11, &type, &size), kInvalidMovieResource);
  // Seven bytes cannot hold the 8-byte header, while the limit of 11 above holds the header but
  // not the 12-byte atom.
  EXPECT_EQ(lv::ReadAtomHeader(&rewriter, 7, &type, &size), kInvalidMovieResource);
  // The limit is a position in the source and not a length: from 12, the 14 bytes of cccc end
  // exactly at 26.
  rewriter.readOffset = 12;
  ASSERT_EQ(lv::ReadAtomHeader(&rewriter, rewriter.sourceSize, &type, nullptr), 0);
  EXPECT_EQ(type, "cccc"_4cc);
}

// Rewrites its atom with four more bytes of payload.
lv::OSErr CopyAndGrow(lv::MovieRewriter* r, lv::FourCC type, uint32_t size, void*) {
  // The final size is unknown here; start remembers where the atom began so that FinishOutputAtom
  // can fill it in.
  lv::OpenBox start{};
  if (lv::OSErr error = lv::BeginOutputAtom(r, type, &start)) return error;
  // Takes the payload only, 8 bytes past the header, because BeginOutputAtom has already written a
  // header.
  if (lv::OSErr error = lv::AppendHandleBytes(r, r->source, r->readOffset + 8, size - 8)) {
    return error;
  }
  const uint8_t more[4] = {9, 9, 9, 9};
  if (lv::OSErr error = lv::AppendBytes(r, more, sizeof more)) return error;
  // Has to follow the last append, since the size covers what has been written up to now.
  lv::FinishOutputAtom(r, start);
  // AppendHandleBytes does not move readOffset, so the handler steps over its atom itself, or the
  // walk would fail.
  r->readOffset += size;
  return 0;
}

TEST_F(Engine, AContainerCountsItsRewrittenChildren) {
  Bytes container = Container("wrap", {Box("aaaa").U32(1), Box("bbbb").U32(2)}).Build();
  // The container is 8 + 12 + 12 = 32 bytes and so is the capacity. The four extra bytes therefore
  // make the output grow while the container is still open, and its size must land in the right
  // place afterwards.
  Start(container, uint32_t(container.size()));
  lv::AtomHandlerEntry table[] = {{"aaaa"_4cc, 0, CopyAndGrow, nullptr}};
  ASSERT_EQ(lv::RewriteContainer(&rewriter, "newt"_4cc, uint32_t(container.size()), table, 1,
                                 lv::kWalkCopyUnknown),
            0);
  Bytes out = Written();
  ASSERT_EQ(out.size(), container.size() + 4);
  EXPECT_EQ(Big32(out, 0), container.size() + 4);
  EXPECT_EQ(Big32(out, 4), "newt"_4cc);  // the type passed in
  EXPECT_EQ(TypesOf(ChildrenOf(out, {"newt", 0, uint32_t(out.size())})),
            (std::vector<std::string>{"aaaa", "bbbb"}));
  // aaaa starts after the container's header and is now 8 + 4 + 4 = 16 bytes.
  EXPECT_EQ(BytesOf(out, {"aaaa", 8, 16}), Box("aaaa").U32(1).U32(0x09090909).Build());
  EXPECT_EQ(rewriter.readOffset, container.size());
}

struct Growth {
  uint32_t capacity;
  uint32_t written;
  uint32_t reserved;
  uint32_t capacityAfter;
};

// The step is added to the old capacity, not to the bytes written: with 95 of 100 used, 10 more
// give 100 + 1024 = 1124. A request above 1024 gets its own size and a step on top, 100 + 5000 +
// 1024 = 6124.
TEST_F(Engine, OutputGrowsInStepsOfAtLeast1024Bytes) {
  const Growth cases[] = {
      {100, 100, 10, 1124},    // 10 bytes more: one step
      {100, 100, 1024, 1124},  // exactly one step
      {100, 100, 5000, 6124},  // 5000 bytes more: 5000 + 1024
      {100, 90, 10, 100},      // fits: no growth
      {100, 95, 10, 1124},
  };
  for (const Growth& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << "/" << c.written << " + " << c.reserved);
    Start({}, c.capacity);
    ASSERT_EQ(lv::AppendBytes(&rewriter, Bytes(c.written, 0).data(), c.written), 0);
    // Filling the output up to its capacity must not grow it, or the expected numbers would start
    // from another base.
    ASSERT_EQ(rewriter.output.GetStorage().Capacity(), c.capacity);
    char* position = nullptr;
    ASSERT_EQ(lv::ReserveOutput(&rewriter, c.reserved, &position), 0);
    EXPECT_EQ(rewriter.output.GetStorage().Capacity(), c.capacityAfter);
    // While the output is being written, the handle is as long as the capacity and not as the
    // bytes written.
    EXPECT_EQ(lv::HostHandleLength(OutputHandle()), int32_t(c.capacityAfter));
    EXPECT_EQ(lv::WriteOffset(&rewriter), c.written) << "reserving writes nothing";
    // The position has to point into the block as it is after growing, so the handle is
    // dereferenced again here.
    EXPECT_EQ(position, *OutputHandle() + c.written);
  }
}

TEST_F(Engine, AppendsSurviveTheOutputMoving) {
  // With room for 4 bytes, wxyz fills the output and the next append has to grow it.
  Start(Concat({kA, kB}), 4);
  ASSERT_EQ(lv::AppendBytes(&rewriter, "wxyz", 4), 0);
  // Bytes of the output itself, appended while it grows (and moves).
  ASSERT_EQ(lv::AppendBytes(&rewriter, *OutputHandle(), 4), 0);
  // Starting at 99 shows that both are really set: in becomes the atom's offset in the source, out
  // the offset of its copy, after the 8 bytes already written.
  uint32_t in = 99, out = 99;
  ASSERT_EQ(lv::CopyAtomBytes(&rewriter, 12, &in, &out), 0);
  EXPECT_EQ(in, 0u);
  EXPECT_EQ(out, 8u);
  // Offset 12 + 8 is the payload of kB, the bytes 0, 0, 0, 2 in the expected output.
  ASSERT_EQ(lv::AppendHandleBytes(&rewriter, rewriter.source, 12 + 8, 4), 0);
  ASSERT_EQ(lv::AppendHandleBytes(&rewriter, OutputHandle(), 0, 2), 0);
  Bytes expected = {'w', 'x', 'y', 'z', 'w', 'x', 'y', 'z'};
  expected.insert(expected.end(), kA.begin(), kA.end());
  expected.insert(expected.end(), {0, 0, 0, 2, 'w', 'x'});
  EXPECT_EQ(Written(), expected);
  EXPECT_EQ(rewriter.readOffset, 12u);

  // The source has 24 bytes, so 20 + 5 runs one past its end.
  EXPECT_EQ(lv::AppendHandleBytes(&rewriter, rewriter.source, 20, 5), lv::kParamErr);
  // Only 12 bytes remain after readOffset; the refused copy must leave readOffset alone.
  EXPECT_EQ(lv::CopyAtomBytes(&rewriter, 13, nullptr, nullptr), kInvalidMovieResource);
  EXPECT_EQ(rewriter.readOffset, 12u);
}

TEST_F(Engine, OutputAtomsGetTheirSizeWhenFinished) {
  Start({});
  lv::OpenBox outer{}, inner{};
  ASSERT_EQ(lv::BeginOutputAtom(&rewriter, "outr"_4cc, &outer), 0);
  ASSERT_EQ(lv::BeginOutputAtom(&rewriter, "innr"_4cc, &inner), 0);
  ASSERT_EQ(lv::AppendBytes(&rewriter, "abc", 3), 0);
  // The inner atom is closed first, so the outer size takes in all of it: 8 + 3 = 11 bytes inside
  // 8 + 11 = 19.
  lv::FinishOutputAtom(&rewriter, inner);
  lv::FinishOutputAtom(&rewriter, outer);
  EXPECT_EQ(outer.start, 0u);
  EXPECT_EQ(inner.start, 8u);
  EXPECT_EQ(Written(), Container("outr", {Box("innr").Text("abc")}).Build());
}

TEST_F(Engine, SkipAtomDropsTheAtom) {
  Start(Concat({kA, kB}));
  lv::AtomHandlerEntry table[] = {{"aaaa"_4cc, 0, lv::SkipAtom, nullptr}};
  // An entry in the table goes before the option: aaaa is dropped although unknown atoms are
  // copied.
  ASSERT_EQ(lv::WalkAtoms(&rewriter, rewriter.sourceSize, table, 1, lv::kWalkCopyUnknown), 0);
  EXPECT_EQ(Written(), kB);
}

// ---- the entry

const Box kMinimalTrack = Trak({Tkhd({.flags = 3})});  // flags the rewriter leaves alone

TEST(TranslateMovieResource, AMinimalMovieTranslatesAndOtherTopLevelAtomsGo) {
  Bytes moov = Moov({Mvhd(), kMinimalTrack});
  Translation t = Translate(Concat({Box("free").Zeros(3).Build(), moov, Box("skip").Build()}));
  ASSERT_EQ(t.error, 0);
  // Equality with moov shows both that the atoms around it are gone and that nothing inside it
  // changed.
  EXPECT_EQ(t.output, moov);
}

TEST(TranslateMovieResource, UnknownChildrenStayInTheirPlace) {
  Box tref = Container("tref", {Box("dpnd").U32(2)});
  Translation t = Translate(Moov({Mvhd(), Trak({Tkhd(), tref, Box("xtra").U16(7)})}));
  ASSERT_EQ(t.error, 0);
  auto trak = Find(t.output, {"moov", "trak"});
  ASSERT_TRUE(trak);
  EXPECT_EQ(TypesOf(ChildrenOf(t.output, *trak)),
            (std::vector<std::string>{"tkhd", "tref", "xtra"}));
  EXPECT_EQ(BytesOf(t.output, *Find(t.output, {"moov", "trak", "tref"})), tref.Build());
}

TEST(TranslateMovieResource, ANullHandleIsABadArgument) {
  lv::Handle none = nullptr;
  EXPECT_EQ(lv::TranslateMovieResource(&none, nullptr, "3gp6"_4cc), lv::kParamErr);
  // The pointer to the handle may itself be null, as well as the handle it points to.
  EXPECT_EQ(lv::TranslateMovieResource(nullptr, nullptr, "3gp6"_4cc), lv::kParamErr);
}

TEST(TranslateMovieResource, ASecondMovieHeaderOrTrackIsAllowed) {
  Translation t = Translate(Moov({Mvhd(600), Mvhd(1000), kMinimalTrack, kMinimalTrack}));
  ASSERT_EQ(t.error, 0);
  // Neither type is limited to one per movie, and both copies keep their order.
  EXPECT_EQ(TypesOf(ChildrenOf(t.output, *Find(t.output, {"moov"}))),
            (std::vector<std::string>{"mvhd", "mvhd", "trak", "trak"}));
}

TEST(TranslateMovieResource, GrowthDuringTheTranslationKeepsEverySizeRight) {
  // Each null media header of a text track becomes 64 bytes longer, beyond the first capacity.
  Box text =
      Trak({Tkhd(), Container("mdia", {Mdhd(), Hdlr("text"),
                                       Container("minf", {Nmhd(), Container("stbl", {})})})});
  Bytes source = Moov({Mvhd(), text, text, text});
  Translation t = Translate(source, "3gp6"_4cc);
  ASSERT_EQ(t.error, 0);
  // The brand is one that keeps text tracks, so only the three null media headers add bytes, 192
  // in all.
  EXPECT_EQ(t.output.size(), source.size() + 3 * 64);
  // Each growth has to reach the sizes of minf, mdia, trak and moov, all still open when the
  // output moves.
  ExpectConsistentSizes(t.output);
}

}  // namespace
