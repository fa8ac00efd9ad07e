// Reads at 64-bit offsets: through the host's handle data handler, and through a data handler
// that has only 32-bit reads.
#include <gtest/gtest.h>

#include <cstring>

#include "fragments/DataReads.h"
#include "host/HostErrors.h"
#include "tests/import3gpp/ImportFixtures.h"

namespace {

using lvtest::Bytes;

// A data handler of 32-bit reads only: 64-bit calls are not its selectors.
struct ThirtyTwoBitHandler {
  // The handler's state is static because the reads go through plain function pointers and the
  // tests pass a null handler. It outlives each test, so a test sets what it relies on first.
  static inline int reads = 0;
  static inline uint32_t lastOffset = 0;
  static inline lv::ComponentResult answer = 0;
  static lv::ComponentResult Read64(lv::DataHandler, void*, const int64_t*, uint32_t) {
    // This answer is what sends the code under test on to the 32-bit call.
    return lv::kBadSelector;
  }
  static lv::ComponentResult Read32(lv::DataHandler, void* buffer, uint32_t offset, uint32_t size) {
    ++reads;
    lastOffset = offset;
    // The buffer is filled only on success; a failing read leaves it untouched.
    if (answer == 0) std::memset(buffer, 0x5A, size);
    return answer;
  }
  static lv::ComponentResult Size64(lv::DataHandler, int64_t*) { return lv::kBadSelector; }
  static lv::ComponentResult Size32(lv::DataHandler, int32_t* size) {
    *size = 1234;
    return 0;
  }
  // Handed to the functions under test as their last argument, in place of the reads they use by
  // default.
  static constexpr lv::DataHandlerReads kReads = {&Read64, &Read32, &Size64, &Size32};
};

TEST(DataReads, ThirtyTwoBitHandlersReadBelowFourGigabytesOnly) {
  const struct {
    // Only the start has to fit in 32 bits: 0xFFFFFFFF is still passed on. Cut to 32 bits, 2^32 +
    // 16 would become 16 and read the wrong place, so it has to be refused.
    int64_t offset;
    lv::ComponentResult answer;
    lv::OSErr result;
    // Zero shows that the offset was refused before the handler was called; the kEofErr row has
    // one read because that error is the handler's own, passed on.
    int reads;
  } cases[] = {
      {0, 0, 0, 1},
      {0xFFFFFFFF, 0, 0, 1},
      {int64_t(1) << 32, 0, lv::kOffsetTooLargeErr, 0},
      {(int64_t(1) << 32) + 16, 0, lv::kOffsetTooLargeErr, 0},
      {-1, 0, lv::kParamErr, 0},
      {100, lv::kEofErr, lv::kEofErr, 1},
  };
  for (const auto& c : cases) {
    ThirtyTwoBitHandler::reads = 0;
    ThirtyTwoBitHandler::answer = c.answer;
    uint8_t buffer[4] = {};
    EXPECT_EQ(lv::ReadDataAt(nullptr, buffer, c.offset, 4, ThirtyTwoBitHandler::kReads), c.result)
        << c.offset;
    EXPECT_EQ(ThirtyTwoBitHandler::reads, c.reads) << c.offset;
    if (c.reads) {
      EXPECT_EQ(ThirtyTwoBitHandler::lastOffset, uint32_t(c.offset));
    }
  }
  int64_t size = 0;
  // The 64-bit size call is refused too, so the 1234 comes from the 32-bit one, widened.
  EXPECT_EQ(lv::DataSize(nullptr, &size, ThirtyTwoBitHandler::kReads), 0);
  EXPECT_EQ(size, 1234);
}

TEST(DataReads, TheHostsHandlerReadsAt64BitOffsets) {
  Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  lvtest::OpenData data(bytes);
  uint8_t buffer[4] = {};
  ASSERT_EQ(lv::ReadDataAt(data.get(), buffer, 5, 4), 0);
  EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{6, 7, 8, 9}));
  EXPECT_EQ(lv::ReadDataAt(data.get(), buffer, 6, 4), lv::kEofErr);
  // 2^33 cut to 32 bits is 0, where a byte could be read; the error shows that the whole offset
  // counts.
  EXPECT_EQ(lv::ReadDataAt(data.get(), buffer, int64_t(1) << 33, 1), lv::kEofErr);
  int64_t size = 0;
  EXPECT_EQ(lv::DataSize(data.get(), &size), 0);
  EXPECT_EQ(size, 9);
}

// The check gives the error that reading the whole range gives, and reads one byte.
TEST(DataReads, CheckingARangeGivesTheErrorOfReadingIt) {
  Bytes bytes(100, 0);
  lvtest::OpenData data(bytes);
  const struct {
    int64_t offset;
    // An empty range succeeds. From offset 1, UINT64_MAX bytes would wrap the end round to 0, and
    // INT64_MAX + 2 leaves the signed range; both must give the end-of-file error rather than pass
    // as a small offset.
    uint64_t length;
    lv::OSErr result;
  } cases[] = {
      {0, 100, 0},
      {99, 1, 0},
      {50, 0, 0},
      {0, 101, lv::kEofErr},
      {100, 1, lv::kEofErr},
      {1, UINT64_MAX, lv::kEofErr},
      {INT64_MAX, 2, lv::kEofErr},
      {0, uint64_t(1) << 40, lv::kEofErr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lv::CheckDataHolds(data.get(), c.offset, c.length), c.result)
        << c.offset << " + " << c.length;

  // The table test above leaves kEofErr as the answer, which would fail the last check here.
  ThirtyTwoBitHandler::reads = 0;
  ThirtyTwoBitHandler::answer = 0;
  // The range starts below 4 GB but its last byte is at 0xFFFFFF00 + 0x200 - 1 = 0x1000000FF, so
  // it is refused without a read.
  EXPECT_EQ(lv::CheckDataHolds(nullptr, 0xFFFFFF00, 0x200, ThirtyTwoBitHandler::kReads),
            lv::kOffsetTooLargeErr)
      << "the last byte lies beyond 4 GB";
  EXPECT_EQ(ThirtyTwoBitHandler::reads, 0);
  EXPECT_EQ(lv::CheckDataHolds(nullptr, 16, 0x100, ThirtyTwoBitHandler::kReads), 0);
  // The byte read is the last of the range, 16 + 256 - 1 = 271, since the end decides whether the
  // range is held.
  EXPECT_EQ(ThirtyTwoBitHandler::lastOffset, 16u + 0xFFu);
}

}  // namespace
