// The simulated download of files: what has arrived tick by tick, sizes, reads that wait for
// their data, and what stays local.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "host/HostErrors.h"
#include "platform/data/SimulatedDownload.h"
#include "tests/platform/data/DataTestHelpers.h"
#include "tests/support/FakeDownloadClock.h"

namespace lvtest {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// The clock starts away from zero, so a count taken from tick 0 instead of from the opening would
// show up as wrong sizes.
constexpr uint32_t kOpenTick = 1000;
// Rates are in bytes per second and a second has 60 ticks: 600 / 60 = 10 bytes a tick.
constexpr int64_t kTenBytesATick = 600;
constexpr size_t kFileSize = 1000;

using FakeClock = FakeDownloadClock;

struct ArrivalCase {
  int64_t rate;
  uint32_t ticks;
  int64_t arrived;
};

// The expected count is rate * ticks / 60 rounded down, so 30 B/s for 3 ticks gives 90 / 60 = 1.
// With kInt64Max, one tick still gives the plain quotient, while at two ticks the product no
// longer fits in 64 bits and the count is expected to be the maximum itself.
constexpr ArrivalCase kArrivals[] = {
    {kTenBytesATick, 0, 0},
    {kTenBytesATick, 1, 10},
    {kTenBytesATick, 7, 70},
    {30, 1, 0},  // half a byte a tick: whole bytes only
    {30, 2, 1},
    {30, 3, 1},
    {1, 59, 0},
    {1, 60, 1},
    {kInt64Max, 1, kInt64Max / 60},
    {kInt64Max, 2, kInt64Max},  // more than a 64-bit count could say
    {0, 100, 0},                // a stopped download
};

// ArrivedAfter takes elapsed ticks, so these cases need no clock.
TEST(DownloadScheduleTest, WholeBytesArriveAtTheEndOfEachTick) {
  for (const ArrivalCase& c : kArrivals) {
    SCOPED_TRACE(testing::Message() << c.rate << " B/s after " << c.ticks << " ticks");
    EXPECT_EQ(lvp::SimulatedDownload(c.rate, 0).ArrivedAfter(c.ticks), c.arrived);
  }
}

// The tick a reader waits for is the first one by which its bytes are there.
TEST(DownloadScheduleTest, TicksUntilIsTheFirstTickWithTheBytes) {
  // The rates run from 60 ticks a byte to just over 100 bytes a tick. At 600 B/s, 11 bytes need 2
  // ticks: 20 have come by then, but only 10 a tick earlier.
  for (int64_t rate : {int64_t(1), int64_t(30), int64_t(59), kTenBytesATick, int64_t(6001)}) {
    lvp::SimulatedDownload download(rate, 0);
    for (int64_t end : {1, 2, 9, 10, 11, 99, 100, 101, 4097}) {
      SCOPED_TRACE(testing::Message() << end << " bytes at " << rate << " B/s");
      uint32_t ticks = download.TicksUntil(end);
      // This must stop the test, because with 0 ticks the unsigned ticks - 1 below would wrap to
      // the largest tick count.
      ASSERT_GT(ticks, 0u);
      EXPECT_GE(download.ArrivedAfter(ticks), end);
      EXPECT_LT(download.ArrivedAfter(ticks - 1), end);
    }
  }
  // Nothing to wait for takes no ticks. The waits after it are too long to count, or endless at
  // rate 0, and are capped at the largest 32-bit signed value: 2^40 bytes at 1 B/s would take 60 *
  // 2^40 ticks.
  EXPECT_EQ(lvp::SimulatedDownload(1, 0).TicksUntil(0), 0u);
  EXPECT_EQ(lvp::SimulatedDownload(1, 0).TicksUntil(int64_t(1) << 40),
            uint32_t(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(lvp::SimulatedDownload(1, 0).TicksUntil(kInt64Max),
            uint32_t(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(lvp::SimulatedDownload(0, 0).TicksUntil(1),
            uint32_t(std::numeric_limits<int32_t>::max()));
}

// From 0xFFFFFFF0 to 0x10 is 0x20 = 32 ticks in unsigned arithmetic, hence 320 bytes. 400 bytes
// need 40 ticks, so the wait moves the fake clock on to 0xFFFFFFF0 + 0x28, which wraps to 0x18.
TEST(DownloadScheduleTest, CountsAcrossTheWrapOfTheTickCounter) {
  FakeClock clock(0xFFFFFFF0u);
  lvp::SetDownloadClock(&clock);
  lvp::SimulatedDownload download(kTenBytesATick, clock.now);
  clock.now = 0x10;
  EXPECT_EQ(download.Arrived(kFileSize), 320);
  download.WaitFor(400);
  EXPECT_EQ(clock.now, 0x18u);
  // The installed clock is a local of this test, so it has to be taken out before it goes out of
  // scope. The checks above are EXPECTs, which lets a failing run get here too.
  lvp::SetDownloadClock(nullptr);
}

// A fake clock and a rate for one test; the host's clock and local files again after it.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override { lvp::SetDownloadClock(&clock_); }
  // Rate, clock and observer are global and would reach into the next test. The clock is a member
  // of this fixture, and an observer may refer to locals of a test that has already returned.
  void TearDown() override {
    lvp::SetSimulatedDownloadRate(0);
    lvp::SetDownloadClock(nullptr);
    lvp::SetDownloadWaitObserver(nullptr);
  }

  // The rate stays set after the return, so later openings in the same test download as well until
  // it is changed. The checks are EXPECTs because an ASSERT cannot be used in a function that
  // returns a value.
  OpenHandler OpenFile(int64_t rate) {
    EXPECT_EQ(lvp::SetSimulatedDownloadRate(rate), 0);
    OpenHandler dh = Open(file_.get(), "alis"_4cc);
    EXPECT_TRUE(dh);
    return dh;
  }

  // The 64-bit size, checked against the 32-bit one.
  template <class Wide, class Narrow>
  static int64_t SizeOf(lv::DataHandler dh, Wide wide, Narrow narrow) {
    // Starting from -1 makes a call that reports success without storing a size fail the checks.
    int64_t size = -1;
    EXPECT_EQ(wide(dh, &size), 0);
    int32_t size32 = -1;
    EXPECT_EQ(narrow(dh, &size32), 0);
    EXPECT_EQ(size32, size);
    return size;
  }
  static int64_t Available(lv::DataHandler dh) {
    return SizeOf(dh, lvp::HostDataGetAvailableSize64, lvp::HostDataGetAvailableSize);
  }
  static int64_t FileSize(lv::DataHandler dh) {
    return SizeOf(dh, lvp::HostDataGetFileSize64, lvp::HostDataGetFileSize);
  }

  // Members are initialised in this order, and file_ needs both dir_ and bytes_ to write its file,
  // so it has to come last.
  FakeClock clock_{kOpenTick};
  TempDir dir_;
  std::vector<uint8_t> bytes_ = Pattern(kFileSize);
  OwnedHandle file_ = FileAlias(dir_.Write("arriving.bin", bytes_));
};

// The file size is the full 1000 from the first tick on. The available size stops there too: after
// 250 ticks it is 1000, not 2500.
TEST_F(DownloadTest, TheWholeSizeIsKnownAndTheAvailableSizeGrowsToIt) {
  OpenHandler dh = OpenFile(kTenBytesATick);
  const struct {
    uint32_t afterTicks;
    int64_t available;
  } steps[] = {{0, 0}, {1, 10}, {5, 50}, {99, 990}, {100, 1000}, {250, 1000}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.afterTicks);
    clock_.now = kOpenTick + step.afterTicks;
    EXPECT_EQ(Available(dh.get()), step.available);
    EXPECT_EQ(FileSize(dh.get()), int64_t(kFileSize));
  }
}

struct WaitedRead {
  const char* name;
  int64_t offset;
  uint32_t size;
  lv::ComponentResult expected;
  // Counted from the opening over all the reads so far, not from the start of this read.
  uint32_t tickAfter;  // ticks after opening
};

// One handler read after read, each from where the one before left the clock.
constexpr WaitedRead kWaitedReads[] = {
    {"waits until its last byte has come", 0, 100, 0, 10},
    {"what has come is read at once", 20, 80, 0, 10},
    {"one byte more is one tick more", 95, 11, 0, 11},
    {"past the end fails at once", kFileSize - 4, 8, lv::kEofErr, 11},
    {"the end of the file", kFileSize - 1, 1, 0, 100},
    {"everything, all there", 0, kFileSize, 0, 100},
};

// A read waits for the tick that brings its last byte: 95 + 11 = 106 bytes need tick 11. The read
// at 996 of 8 bytes would end at 1004, beyond the file, and fails with the clock still at 11
// instead of waiting for the end.
TEST_F(DownloadTest, ReadsWaitForTheirBytesAndThenReadThem) {
  OpenHandler dh = OpenFile(kTenBytesATick);
  for (const WaitedRead& c : kWaitedReads) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> buffer(kFileSize, 0xAA);
    EXPECT_EQ(lvp::HostDataRead64(dh.get(), buffer.data(), &c.offset, c.size), c.expected);
    EXPECT_EQ(clock_.now, kOpenTick + c.tickAfter);
    // The failing row must be left out: its range reaches past the end of bytes_, so comparing it
    // would read outside the vector.
    if (c.expected == 0) {
      EXPECT_EQ(0, std::memcmp(buffer.data(), bytes_.data() + c.offset, c.size));
    }
    EXPECT_EQ(Available(dh.get()), std::min<int64_t>(10 * c.tickAfter, kFileSize));
  }
}

// Each call ends 50 bytes further on than the one before, at 50, 100 and 150, so each has to wait
// 5 more ticks.
TEST_F(DownloadTest, EveryWayOfReadingWaits) {
  OpenHandler dh = OpenFile(kTenBytesATick);
  char buffer[10] = {};
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, 40, 10), 0);
  EXPECT_EQ(clock_.now, kOpenTick + 5);
  int64_t offset = 90;
  // With a buffer the scheduled range is read before the call returns; the test after this one
  // passes none and nothing waits.
  ASSERT_EQ(lvp::HostDataScheduleRange64(dh.get(), buffer, &offset, 10, 0), 0);
  EXPECT_EQ(clock_.now, kOpenTick + 10);
  EXPECT_EQ(0, std::memcmp(buffer, bytes_.data() + 90, 10));
  // The handle starts with bytes 90 to 99, which differ from those at 140, so the comparison
  // passes only if the call has replaced them.
  OwnedHandle target(lvp::NewHandleFromBytes(buffer, 10));
  ASSERT_EQ(lvp::HostDataGetData(dh.get(), target.get(), 0, 140, 10), 0);
  EXPECT_EQ(clock_.now, kOpenTick + 15);
  EXPECT_EQ(0, std::memcmp(*target, bytes_.data() + 140, 10));
}

// The whole file is asked for at once; the data come at their own pace all the same.
TEST_F(DownloadTest, SchedulingTheWholeFileIsAHintThatWaitsForNothing) {
  OpenHandler dh = OpenFile(kTenBytesATick);
  int64_t start = 0;
  EXPECT_EQ(lvp::HostDataScheduleRange64(dh.get(), nullptr, &start, kFileSize, 0xa000), 0);
  EXPECT_EQ(lvp::HostDataScheduleRange(dh.get(), nullptr, 0, kFileSize, 0xa000), 0);
  // Giving the handler time neither moves the clock nor makes any data arrive.
  EXPECT_EQ(lvp::HostDataTask(dh.get()), 0);
  EXPECT_EQ(clock_.now, kOpenTick);
  EXPECT_EQ(Available(dh.get()), 0);
}

// Bytes 26 to 29 need 30 bytes, so three ticks. The observer runs after each tick has passed,
// which is why it first sees 10 and not 0.
TEST_F(DownloadTest, TheObserverHearsOfEveryWaitedTick) {
  OpenHandler dh = OpenFile(kTenBytesATick);
  std::vector<int64_t> seen;
  // The observer asks the same handler for its size while that handler's read is still waiting. It
  // holds seen and dh by reference, so it is removed at the end of the test, before they go.
  lvp::SetDownloadWaitObserver([&] { seen.push_back(Available(dh.get())); });
  char buffer[4];
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, 26, 4), 0);
  EXPECT_EQ(seen, (std::vector<int64_t>{10, 20, 30}));
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, 0, 4), 0);
  EXPECT_EQ(seen.size(), 3u) << "no wait, no word";
  std::function<void()> previous = lvp::SetDownloadWaitObserver(nullptr);
  EXPECT_TRUE(previous);
}

// The rate counts at the moment of opening: changing it later neither slows a local file nor stops
// a download under way.
TEST_F(DownloadTest, OnlyFilesOpenedWhileARateIsSetDownload) {
  OpenHandler local = OpenFile(0);
  OpenHandler downloading = OpenFile(kTenBytesATick);
  EXPECT_EQ(lvp::SetSimulatedDownloadRate(-1), lv::kParamErr);
  EXPECT_EQ(lvp::SimulatedDownloadRate(), kTenBytesATick) << "a refused rate changes nothing";
  OwnedHandle data(lvp::NewHandleFromBytes(bytes_.data(), int32_t(bytes_.size())));
  OwnedHandle ref = HandleRef(data.get());
  // The rate is still set here, so it is the kind of data reference that keeps this handler local.
  OpenHandler inMemory = Open(ref.get(), "hndl"_4cc);
  ASSERT_TRUE(inMemory);
  lvp::SetSimulatedDownloadRate(0);
  OpenHandler localAgain = Open(file_.get(), "alis"_4cc);

  clock_.now = kOpenTick + 3;
  EXPECT_EQ(Available(local.get()), int64_t(kFileSize));
  EXPECT_EQ(Available(inMemory.get()), int64_t(kFileSize));
  EXPECT_EQ(Available(localAgain.get()), int64_t(kFileSize));
  EXPECT_EQ(Available(downloading.get()), 30) << "it keeps the rate it began with";
  char buffer[8];
  ASSERT_EQ(lvp::HostDataRead(local.get(), buffer, kFileSize - 8, 8), 0);
  EXPECT_EQ(clock_.now, kOpenTick + 3) << "a local read waits for nothing";
}

// Setting the reference and opening for reading count anew from tick 50: the 500 bytes drop to 0,
// and two ticks later 20 are there.
TEST_F(DownloadTest, OpeningAgainStartsTheDownloadAgain) {
  OpenHandler dh = OpenFile(kTenBytesATick);
  clock_.now = kOpenTick + 50;
  EXPECT_EQ(Available(dh.get()), 500);
  ASSERT_EQ(lvp::HostDataSetDataRef(dh.get(), file_.get()), 0);
  ASSERT_EQ(lvp::HostDataOpenForRead(dh.get()), 0);
  EXPECT_EQ(Available(dh.get()), 0);
  clock_.now += 2;
  EXPECT_EQ(Available(dh.get()), 20);
}

// With the host's own clock: the read returns once the data are there.
TEST(DownloadHostClockTest, AReadAtTheEndReturnsWithTheData) {
  TempDir dir;
  std::vector<uint8_t> bytes = Pattern(3000);
  OwnedHandle file = FileAlias(dir.Write("arriving.bin", bytes));
  // 60000 B/s is 1000 bytes a tick, so the whole file takes three ticks and the test waits only
  // about a twentieth of a second.
  ASSERT_EQ(lvp::SetSimulatedDownloadRate(60 * 1000), 0);
  OpenHandler dh = Open(file.get(), "alis"_4cc);
  // Reset before the first ASSERT that could leave the test, as no fixture does it here. The open
  // handler keeps the rate it began with.
  lvp::SetSimulatedDownloadRate(0);
  ASSERT_TRUE(dh);
  char buffer[16];
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, 3000 - 16, 16), 0);
  EXPECT_EQ(0, std::memcmp(buffer, bytes.data() + 3000 - 16, 16));
  int64_t available = 0;
  ASSERT_EQ(lvp::HostDataGetAvailableSize64(dh.get(), &available), 0);
  EXPECT_EQ(available, 3000);
}

}  // namespace
}  // namespace lvtest
