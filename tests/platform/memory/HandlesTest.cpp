// Handles: double indirection, growth that moves them, pinning that never does.
#include <gtest/gtest.h>

#include <cstring>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"

namespace {

// Follows a handle's master pointer through growing, shrinking and pinning, then checks zeroed
// allocations and rejected sizes. SetUp turns on moving at every growth, so that the address
// comparisons do not depend on what the allocator happens to do. An address saved from *h is valid
// only until the next growth unless the handle is pinned.
class Handles : public testing::Test {
 protected:
  void SetUp() override { lvp::SetHandlesMoveOnGrow(true); }
};

TEST_F(Handles, GrowthMovesTheDataAndKeepsItsBytes) {
  lv::Handle h = lvp::HostMakeHandle(4);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "abcd", 4);
  // Kept only to compare addresses; after the resize it must not be read through.
  char* before = *h;
  ASSERT_EQ(lvp::HostResizeHandle(h, 4000), 0);
  EXPECT_NE(*h, before);  // a stale pointer into the handle would now be caught
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  EXPECT_EQ(lvp::HostHandleLength(h), 4000);
  ASSERT_EQ(lvp::HostResizeHandle(h, 2), 0);  // shrinking stays in place
  EXPECT_EQ(lvp::HostHandleLength(h), 2);
  lvp::HostReleaseHandle(h);
}

TEST_F(Handles, APinnedHandleNeverMoves) {
  lv::Handle h = lvp::HostMakeZeroedHandle(16);
  lvp::HostPinHandle(h);
  char* pinned = *h;
  // Shrinking keeps the block's room, so going back to 16 needs no move and is allowed while
  // pinned.
  EXPECT_EQ(lvp::HostResizeHandle(h, 8), 0);
  EXPECT_EQ(lvp::HostResizeHandle(h, 16), 0);  // within what it had
  EXPECT_EQ(*h, pinned);
  EXPECT_EQ(lvp::HostResizeHandle(h, 1 << 20), lv::kMemFullErr);
  EXPECT_EQ(*h, pinned);
  EXPECT_EQ(lvp::HostHandleLength(h), 16);
  lvp::HostUnpinHandle(h);
  // The size refused above now succeeds, so the pin was the reason for the failure.
  EXPECT_EQ(lvp::HostResizeHandle(h, 1 << 20), 0);
  lvp::HostReleaseHandle(h);
}

TEST_F(Handles, ZeroedAllocationsAndBadSizes) {
  lv::Handle h = lvp::HostMakeZeroedHandle(64);
  ASSERT_NE(h, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ((*h)[i], 0);
  lvp::HostReleaseHandle(h);

  EXPECT_EQ(lvp::HostMakeHandle(-1), nullptr);
  EXPECT_EQ(lvp::HostLastAllocError(), lv::kParamErr);
  // A size of zero gives a handle that is not null, which tells an empty allocation from a failed
  // one. It also resets the error left by the call above.
  lv::Handle empty = lvp::HostMakeHandle(0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(lvp::HostLastAllocError(), 0);
  EXPECT_EQ(lvp::HostHandleLength(empty), 0);
  EXPECT_EQ(lvp::HostResizeHandle(empty, -5), lv::kParamErr);
  lvp::HostReleaseHandle(empty);
  lvp::HostReleaseHandle(nullptr);  // accepted

  // Starts at a value that is not success, so the call has to write 0.
  lv::OSErr error = 1;
  lv::Ptr block = lvp::HostNewClearedBlockWithFlags(32, 1, &error);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(block[31], 0);
  lvp::HostFreeBlock(block);
  EXPECT_EQ(lvp::HostNewClearedBlockWithFlags(-1, 1, &error), nullptr);
  EXPECT_EQ(error, lv::kParamErr);
}

}  // namespace
