// The handle services with an error result: making, copying and appending, also from a
// handle's own bytes while it moves; locking and the saved pin state; byte moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"

namespace {

// Runs the handle and block services through success and failure, checking the returned code, the
// length and bytes left behind, and in places the last allocation error. SetUp makes growing
// handles move before each test, so an append that kept using an old address would be exposed.
// Tests that pin or lock a handle also check when it may move again. The handles that tests create
// are released by the tests themselves.
class HandleServices : public testing::Test {
 protected:
  void SetUp() override { lvp::SetHandlesMoveOnGrow(true); }
};

std::string Contents(lv::Handle h) {
  // The length comes from the handle because its bytes have no terminating zero.
  return std::string(*h, size_t(lvp::HostHandleLength(h)));
}

TEST_F(HandleServices, MakeCopyAndAppend) {
  using Alloc = lv::OSErr (*)(int32_t, lv::Handle*);
  // Both functions have to behave alike, so they share one set of checks.
  for (Alloc alloc : {&lvp::HostAllocHandle, &lvp::HostAllocHandleAlt}) {
    lv::Handle h = nullptr;
    ASSERT_EQ(alloc(5, &h), 0);
    EXPECT_EQ(lvp::HostHandleLength(h), 5);
    lvp::HostReleaseHandle(h);
    // h still holds the released handle here, so the null expected next proves that a failed
    // allocation clears the output.
    EXPECT_EQ(alloc(-1, &h), lv::kParamErr);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(lvp::HostLastAllocError(), lv::kParamErr);
  }

  lv::Handle h = nullptr;
  ASSERT_EQ(lvp::HostHandleFromBytes("abc", 3, &h), 0);
  ASSERT_EQ(lvp::HostAppendBytes(h, "de", 2), 0);
  ASSERT_EQ(lvp::HostAppendBytesAlt(h, "f", 1), 0);
  EXPECT_EQ(Contents(h), "abcdef");

  lv::Handle copy = nullptr;
  ASSERT_EQ(lvp::HostCloneHandle(h, &copy), 0);
  EXPECT_NE(*copy, *h);
  ASSERT_EQ(lvp::HostAppendHandle(copy, h), 0);
  // Source and target are the same 12 bytes, and growing to 24 moves them. The append must read
  // from the new place and use the length from before the growth.
  ASSERT_EQ(lvp::HostAppendHandleAlt(copy, copy), 0);  // itself, while it moves
  EXPECT_EQ(Contents(copy), "abcdefabcdefabcdefabcdef");
  EXPECT_EQ(Contents(h), "abcdef");

  // bytes of the handle itself, found again after the move
  ASSERT_EQ(lvp::HostAppendBytes(h, *h + 1, 2), 0);
  EXPECT_EQ(Contents(h), "abcdefbc");

  lv::Handle alt = nullptr;
  ASSERT_EQ(lvp::HostCloneHandleAlt(h, &alt), 0);
  EXPECT_EQ(Contents(alt), "abcdefbc");
  lv::Handle fromNothing = nullptr;
  // A null source is accepted for zero bytes and still makes a real, empty handle; with a count of
  // 4 it is a parameter error.
  ASSERT_EQ(lvp::HostHandleFromBytesAlt(nullptr, 0, &fromNothing), 0);
  EXPECT_EQ(lvp::HostHandleLength(fromNothing), 0);
  for (lv::Handle each : {h, copy, alt, fromNothing}) lvp::HostReleaseHandle(each);
}

TEST_F(HandleServices, BadArguments) {
  lv::Handle h = nullptr;
  EXPECT_EQ(lvp::HostCloneHandle(nullptr, &h), lv::kNilHandleErr);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(lvp::HostHandleFromBytes(nullptr, 4, &h), lv::kParamErr);
  EXPECT_EQ(lvp::HostAppendBytes(nullptr, "a", 1), lv::kNilHandleErr);
  EXPECT_EQ(lvp::HostAppendHandle(nullptr, nullptr), lv::kNilHandleErr);
  EXPECT_EQ(lvp::HostAllocHandle(4, nullptr), lv::kParamErr);
  ASSERT_EQ(lvp::HostAllocHandle(0, &h), 0);
  // This handle is valid, so the errors come from the count and the source. Both must be found
  // before the handle grows, as the length of 0 below shows.
  EXPECT_EQ(lvp::HostAppendBytes(h, "a", -1), lv::kParamErr);
  EXPECT_EQ(lvp::HostAppendBytes(h, nullptr, 1), lv::kParamErr);
  EXPECT_EQ(lvp::HostHandleLength(h), 0);
  lvp::HostReleaseHandle(h);
}

TEST_F(HandleServices, ALockedHandleStaysInPlace) {
  lv::Handle h = lvp::HostMakeHandle(8);
  lvp::HostLockHandle(h);
  EXPECT_TRUE(lvp::HandlePinned(h));
  // Adding 65536 bytes would need a move, which the lock forbids, so the append fails and the
  // length stays 8. After unlocking, an append succeeds.
  EXPECT_EQ(lvp::HostAppendBytes(h, std::string(1 << 16, 'x').data(), 1 << 16), lv::kMemFullErr);
  EXPECT_EQ(lvp::HostHandleLength(h), 8);
  lvp::HostUnlockHandle(h);
  EXPECT_FALSE(lvp::HandlePinned(h));
  EXPECT_EQ(lvp::HostAppendBytes(h, "y", 1), 0);
  lvp::HostReleaseHandle(h);
}

TEST_F(HandleServices, RestoringUndoesThePinsSinceTheSave) {
  lv::Handle h = lvp::HostMakeHandle(8);
  // Preset to a value other than the expected state, so the save has to write it.
  lv::HandleState unpinned = 0xFF;
  ASSERT_EQ(lvp::HostSaveHandleState(h, &unpinned), 0);
  lvp::HostPinHandle(h);
  lvp::HostPinHandle(h);
  // One restore takes back both pins, so it returns to the saved state instead of undoing a single
  // pin.
  lvp::HostRestoreHandleState(h, unpinned);
  EXPECT_FALSE(lvp::HandlePinned(h));

  // pinned by its owner before: a restore leaves the owner's pin and only that
  lvp::HostPinHandle(h);
  lv::HandleState pinnedOnce = 0;
  ASSERT_EQ(lvp::HostSaveHandleState(h, &pinnedOnce), 0);
  EXPECT_NE(pinnedOnce, unpinned);
  // Pins are counted: this makes two, the restore goes back to the one that was saved, and a
  // single unpin then frees the handle.
  lvp::HostPinHandle(h);
  lvp::HostRestoreHandleState(h, pinnedOnce);
  EXPECT_TRUE(lvp::HandlePinned(h));
  lvp::HostUnpinHandle(h);
  EXPECT_FALSE(lvp::HandlePinned(h));

  lvp::HostRestoreHandleState(h, pinnedOnce);  // pins again
  EXPECT_TRUE(lvp::HandlePinned(h));
  lvp::HostRestoreHandleState(h, unpinned);
  EXPECT_FALSE(lvp::HandlePinned(h));
  EXPECT_EQ(lvp::HostSaveHandleState(nullptr, &unpinned), lv::kNilHandleErr);
  lvp::HostReleaseHandle(h);
}

TEST_F(HandleServices, BytesMoveAlsoWhenTheRangesOverlap) {
  char bytes[] = "abcdefgh";
  // Copying "abcde" two places up overlaps its own source. A plain forward loop would read bytes
  // it had already overwritten and give "abababah".
  lvp::HostMoveBytes(bytes, bytes + 2, 5);
  EXPECT_STREQ(bytes, "ababcdeh");
  lvp::HostCopyBytes(bytes + 2, bytes, 3);
  EXPECT_STREQ(bytes, "abcbcdeh");
  lvp::HostMoveBytes(bytes, bytes + 1, 0);
  EXPECT_STREQ(bytes, "abcbcdeh");
}

TEST_F(HandleServices, BlocksReportThroughTheLastError) {
  for (auto make : {&lvp::HostNewBlock, &lvp::HostNewClearedBlock, &lvp::HostAllocBlock}) {
    lv::Ptr p = make(16);
    ASSERT_NE(p, nullptr);
    // After the first pass the last error is still kParamErr from the previous one, so a
    // successful allocation must reset it.
    EXPECT_EQ(lvp::HostLastAllocError(), 0);
    lvp::HostFreeBlock(p);
    EXPECT_EQ(make(-1), nullptr);
    EXPECT_EQ(lvp::HostLastAllocError(), lv::kParamErr);
  }
  lv::Ptr cleared = lvp::HostNewClearedBlock(32);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(cleared[i], 0);
  lvp::HostFreeBlock(cleared);
}

}  // namespace
