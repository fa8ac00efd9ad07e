// Reads, sizes and scheduling through the file and handle data handlers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "host/HostErrors.h"
#include "tests/platform/data/DataTestHelpers.h"

namespace lvtest {
namespace {

// Runs the same reading, size and scheduling checks over a file and over a memory handle, then
// tests what is particular to each. Source puts given bytes behind a handler of either kind, and
// DataReadTest builds one per test from a 1000-byte pattern that also supplies the expected
// results. Read buffers are often filled with a marker first, so that stray or partial writes
// show. Several of the later tests change the data behind an open handler and check that reads and
// sizes follow.
constexpr size_t kDataSize = 1000;
constexpr uint8_t kUntouched = 0xAA;

enum class Kind { kFile, kHandle };

// The same bytes behind a data handler of either kind.
class Source {
 public:
  // Flags of 1 open the handler for reading; with 0 it is opened but refuses reads until
  // HostDataOpenForRead.
  Source(Kind kind, const std::vector<uint8_t>& bytes, int32_t flags = 1) {
    if (kind == Kind::kFile) {
      ref_ = FileAlias(dir_.Write("data.bin", bytes));
      type_ = "alis"_4cc;
    } else {
      data_.reset(lvp::NewHandleFromBytes(bytes.data(), int32_t(bytes.size())));
      ref_ = HandleRef(data_.get());
      type_ = "hndl"_4cc;
    }
    handler_ = Open(ref_.get(), type_, flags, &openError_);
  }
  lv::DataHandler Handler() const { return handler_.get(); }
  lv::OSErr OpenError() const { return openError_; }

 private:
  // Members are destroyed in reverse order, so the handler goes first, then the reference and the
  // data, and the folder last. Keep handler_ at the end.
  TempDir dir_;
  OwnedHandle data_;
  OwnedHandle ref_;
  lv::FourCC type_ = 0;
  lv::OSErr openError_ = 0;
  OpenHandler handler_;
};

class DataReadTest : public ::testing::TestWithParam<Kind> {
 protected:
  // The order of these three matters: source_ is built from bytes_, and dh_ is taken from source_.
  std::vector<uint8_t> bytes_ = Pattern(kDataSize);
  Source source_{GetParam(), bytes_};
  lv::DataHandler dh_ = source_.Handler();
};

struct ReadCase {
  const char* name;
  int64_t offset;
  uint32_t size;
  lv::ComponentResult expected;
};

// The offset beyond 4 GiB would become 10 if cut to 32 bits and then read real data. Reading zero
// bytes exactly at the end is allowed, while 990 + 16 passes the end by 6.
constexpr ReadCase kReads[] = {
    {"start", 0, 16, 0},
    {"middle", 480, 40, 0},
    {"end", kDataSize - 16, 16, 0},
    {"everything", 0, kDataSize, 0},
    {"nothing at the end", kDataSize, 0, 0},
    {"runs past the end", kDataSize - 10, 16, lv::kEofErr},
    {"starts past the end", kDataSize + 1, 1, lv::kEofErr},
    {"beyond 4 GiB", (int64_t(1) << 32) + 10, 4, lv::kEofErr},
    {"negative offset", -1, 4, lv::kParamErr},
    {"size of 2 GiB", 0, 0x80000000u, lv::kParamErr},
};

TEST_P(DataReadTest, ReadsExactlyTheRangeOrNothing) {
  ASSERT_EQ(source_.OpenError(), 0);
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(c.name);
    // The 8 spare bytes leave a marker to check even after the read of all 1000.
    std::vector<uint8_t> buffer(kDataSize + 8, kUntouched);
    EXPECT_EQ(lvp::HostDataRead64(dh_, buffer.data(), &c.offset, c.size), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(0, std::memcmp(buffer.data(), bytes_.data() + c.offset, c.size));
      EXPECT_EQ(buffer[c.size], kUntouched);
    } else {
      // A read that crosses the end delivers nothing, not even the 10 bytes that exist.
      EXPECT_EQ(buffer[0], kUntouched);
    }
    // The narrow call takes an unsigned 32-bit offset, so cases that do not fit are left to the
    // 64-bit call alone.
    if (c.offset >= 0 && c.offset <= std::numeric_limits<uint32_t>::max()) {
      std::vector<uint8_t> narrow(kDataSize + 8, kUntouched);
      EXPECT_EQ(lvp::HostDataRead(dh_, narrow.data(), uint32_t(c.offset), c.size), c.expected);
      EXPECT_EQ(narrow, buffer);
    }
  }
}

TEST_P(DataReadTest, NullBufferIsRefused) {
  int64_t offset = 0;
  EXPECT_EQ(lvp::HostDataRead(dh_, nullptr, 0, 4), lv::kParamErr);
  EXPECT_EQ(lvp::HostDataRead64(dh_, nullptr, &offset, 4), lv::kParamErr);
  uint8_t buffer[4];
  // The 64-bit offset is passed by pointer, so it can be missing too.
  EXPECT_EQ(lvp::HostDataRead64(dh_, buffer, nullptr, 4), lv::kParamErr);
}

TEST_P(DataReadTest, EverySizeIsTheDataSize) {
  int32_t size32 = -1, available32 = -1;
  int64_t size64 = -1, available64 = -1;
  EXPECT_EQ(lvp::HostDataGetFileSize(dh_, &size32), 0);
  EXPECT_EQ(lvp::HostDataGetAvailableSize(dh_, &available32), 0);
  EXPECT_EQ(lvp::HostDataGetFileSize64(dh_, &size64), 0);
  EXPECT_EQ(lvp::HostDataGetAvailableSize64(dh_, &available64), 0);
  EXPECT_EQ(size32, int32_t(kDataSize));
  EXPECT_EQ(available32, int32_t(kDataSize));
  EXPECT_EQ(size64, int64_t(kDataSize));
  EXPECT_EQ(available64, int64_t(kDataSize));
  EXPECT_EQ(lvp::HostDataGetFileSize(dh_, nullptr), lv::kParamErr);
}

TEST_P(DataReadTest, GetDataFillsOnlyTheGivenPartOfTheHandle) {
  // The temporary vector lives until the end of this statement, long enough for its bytes to be
  // copied into the handle.
  OwnedHandle target(lvp::NewHandleFromBytes(std::vector<uint8_t>(20, 0xEE).data(), 20));
  // Ten bytes from data offset 100 replace bytes 4 to 13 of the handle; the rest keep 0xEE.
  ASSERT_EQ(lvp::HostDataGetData(dh_, target.get(), 4, 100, 10), 0);
  std::vector<uint8_t> expected(20, 0xEE);
  std::memcpy(expected.data() + 4, bytes_.data() + 100, 10);
  EXPECT_EQ(0, std::memcmp(*target, expected.data(), 20));

  // Which end is passed decides the error: 12 + 10 exceeds the handle's 20 bytes and is a bad
  // argument, while 996 + 8 exceeds the data's 1000 and is an end of file.
  struct {
    const char* name;
    int32_t handleOffset, fileOffset, size;
    lv::ComponentResult expected;
  } const refused[] = {
      {"past the handle", 12, 0, 10, lv::kParamErr},
      {"negative handle offset", -1, 0, 4, lv::kParamErr},
      {"negative file offset", 0, -4, 4, lv::kParamErr},
      {"negative size", 0, 0, -1, lv::kParamErr},
      {"past the data", 0, int32_t(kDataSize) - 4, 8, lv::kEofErr},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lvp::HostDataGetData(dh_, target.get(), c.handleOffset, c.fileOffset, c.size),
              c.expected);
    // The handle must still look as the one successful call left it.
    EXPECT_EQ(0, std::memcmp(*target, expected.data(), 20));
  }
  EXPECT_EQ(lvp::HostDataGetData(dh_, nullptr, 0, 0, 4), lv::kNilHandleErr);
}

TEST_P(DataReadTest, ScheduledReadsCompleteAtOnce) {
  char buffer[8] = {};
  int64_t offset = 200;
  ASSERT_EQ(lvp::HostDataScheduleRange64(dh_, buffer, &offset, 8, 0), 0);
  // The bytes are compared straight after the call, with no HostDataTask in between.
  EXPECT_EQ(0, std::memcmp(buffer, bytes_.data() + 200, 8));
  ASSERT_EQ(lvp::HostDataScheduleRange(dh_, buffer, 300, 8, 0), 0);
  EXPECT_EQ(0, std::memcmp(buffer, bytes_.data() + 300, 8));
  // With a buffer, the range has to lie within the data, unlike a hint.
  EXPECT_EQ(lvp::HostDataScheduleRange(dh_, buffer, int32_t(kDataSize) - 4, 8, 0), lv::kEofErr);

  // Without a buffer a range is a hint, also one beyond the data.
  int64_t whole = 0;
  EXPECT_EQ(lvp::HostDataScheduleRange64(dh_, nullptr, &whole, 1 << 30, 0xa000), 0);
  EXPECT_EQ(lvp::HostDataScheduleRange(dh_, nullptr, -1, 8, 0), lv::kParamErr);
  EXPECT_EQ(lvp::HostDataScheduleRange(dh_, nullptr, 0, -8, 0), lv::kParamErr);
  EXPECT_EQ(lvp::HostDataScheduleRange64(dh_, nullptr, nullptr, 8, 0), lv::kParamErr);
  EXPECT_EQ(lvp::HostDataTask(dh_), 0);
}

TEST_P(DataReadTest, NothingIsReadBeforeOpeningForReading) {
  Source closed(GetParam(), bytes_, 0);
  ASSERT_EQ(closed.OpenError(), 0);
  lv::DataHandler dh = closed.Handler();
  uint8_t buffer[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  int64_t size = -1;
  char none = 0;
  EXPECT_EQ(lvp::HostDataRead(dh, buffer, 0, 4), lv::kCantOpenHandler);  // not open for reading
  EXPECT_EQ(lvp::HostDataGetFileSize64(dh, &size), lv::kCantOpenHandler);
  // The failed call sets the output to 0 and does not leave the -1.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(lvp::HostDataScheduleRange(dh, &none, 0, 1, 0), lv::kCantOpenHandler);
  EXPECT_EQ(buffer[0], kUntouched);

  ASSERT_EQ(lvp::HostDataOpenForRead(dh), 0);
  // Opening again for reading is accepted.
  EXPECT_EQ(lvp::HostDataOpenForRead(dh), 0);
  ASSERT_EQ(lvp::HostDataRead(dh, buffer, 0, 4), 0);
  EXPECT_EQ(0, std::memcmp(buffer, bytes_.data(), 4));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, DataReadTest, ::testing::Values(Kind::kFile, Kind::kHandle),
                         [](const auto& info) {
                           return info.param == Kind::kFile ? "File" : "Handle";
                         });

TEST(HandleDataTest, ReadsFollowTheHandleWhenItMoves) {
  // Makes growth change the address of the data, which the ASSERT_NE below relies on.
  lvp::SetHandlesMoveOnGrow(true);
  std::vector<uint8_t> bytes = Pattern(64);
  OwnedHandle data(lvp::NewHandleFromBytes(bytes.data(), 64));
  OwnedHandle ref = HandleRef(data.get());
  OpenHandler dh = Open(ref.get(), "hndl"_4cc);
  ASSERT_TRUE(dh);
  uint8_t buffer[16];
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, 48, 16), 0);
  EXPECT_EQ(0, std::memcmp(buffer, bytes.data() + 48, 16));

  char* before = *data;
  ASSERT_EQ(lvp::HostResizeHandle(data.get(), 4096), 0);
  ASSERT_NE(*data, before);  // it moved; a reader holding the old pointer would read freed memory
  std::memset(*data + 64, 0x5C, 4096 - 64);
  int64_t size = 0;
  ASSERT_EQ(lvp::HostDataGetAvailableSize64(dh.get(), &size), 0);
  EXPECT_EQ(size, 4096);
  // The range crosses the old end at 64: 8 bytes of the pattern, then 8 of the 0x5C fill.
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, 56, 16), 0);
  EXPECT_EQ(0, std::memcmp(buffer, bytes.data() + 56, 8));
  EXPECT_EQ(buffer[8], 0x5C);
  EXPECT_EQ(buffer[15], 0x5C);
}

TEST(HandleDataTest, ReadsIntoTheDataHandleItself) {
  std::vector<uint8_t> bytes = Pattern(32);
  OwnedHandle data(lvp::NewHandleFromBytes(bytes.data(), 32));
  OwnedHandle ref = HandleRef(data.get());
  OpenHandler dh = Open(ref.get(), "hndl"_4cc);
  // Source and destination overlap: bytes 0 to 15 go to 4 to 19. A plain forward copy would repeat
  // the first four bytes, so the result must match a memmove.
  ASSERT_EQ(lvp::HostDataGetData(dh.get(), data.get(), 4, 0, 16), 0);
  std::vector<uint8_t> expected = bytes;
  std::memmove(expected.data() + 4, bytes.data(), 16);
  EXPECT_EQ(0, std::memcmp(*data, expected.data(), 32));
}

TEST(HandleDataTest, HasAnEmptyFileName) {
  OwnedHandle data(lvp::NewHandleFromBytes("abc", 3));
  OwnedHandle ref = HandleRef(data.get());
  OpenHandler dh = Open(ref.get(), "hndl"_4cc);
  char name[8] = "junk";
  EXPECT_EQ(lvp::HostDataGetFileName(dh.get(), name, sizeof name), 0);
  EXPECT_STREQ(name, "");
}

TEST(FileDataTest, FileNameIsTheLastPathComponent) {
  TempDir dir;
  OwnedHandle ref = FileAlias(dir.Write("speech sample.amr", Pattern(10)));
  OpenHandler dh = Open(ref.get(), "alis"_4cc);
  char name[64] = {};
  ASSERT_EQ(lvp::HostDataGetFileName(dh.get(), name, sizeof name), 0);
  EXPECT_STREQ(name, "speech sample.amr");
  // 17 characters and the terminator do not fit in 17 bytes.
  EXPECT_EQ(lvp::HostDataGetFileName(dh.get(), name, 17), lv::kParamErr);
  // A name that does not fit leaves an empty string, not a shortened name.
  EXPECT_STREQ(name, "");
  // 18 bytes is the exact fit.
  EXPECT_EQ(lvp::HostDataGetFileName(dh.get(), name, 18), 0);
  EXPECT_EQ(lvp::HostDataGetFileName(dh.get(), nullptr, 18), lv::kParamErr);
}

TEST(FileDataTest, AvailableSizeFollowsAFileBeingWritten) {
  TempDir dir;
  std::vector<uint8_t> bytes = Pattern(300);
  std::string path = dir.Write("growing.3gp", {bytes.begin(), bytes.begin() + 100});
  OwnedHandle ref = FileAlias(path);
  OpenHandler dh = Open(ref.get(), "alis"_4cc);
  int64_t available = 0;
  ASSERT_EQ(lvp::HostDataGetAvailableSize64(dh.get(), &available), 0);
  EXPECT_EQ(available, 100);
  uint8_t buffer[50];
  EXPECT_EQ(lvp::HostDataRead(dh.get(), buffer, 120, 50), lv::kEofErr);

  // The temporary stream is destroyed at the end of the statement, which flushes and closes it
  // before the size is asked for again.
  std::ofstream(path, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(bytes.data() + 100), 200);
  ASSERT_EQ(lvp::HostDataGetAvailableSize64(dh.get(), &available), 0);
  EXPECT_EQ(available, 300);
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, 120, 50), 0);
  EXPECT_EQ(0, std::memcmp(buffer, bytes.data() + 120, 50));
}

TEST(FileDataTest, AFileCutShortAfterOpeningReadsNoStaleRange) {
  TempDir dir;
  std::string path = dir.Write("cut.amr", Pattern(500));
  OwnedHandle ref = FileAlias(path);
  OpenHandler dh = Open(ref.get(), "alis"_4cc);
  ASSERT_EQ(::truncate(path.c_str(), 100), 0);
  uint8_t buffer[50];
  // The range lay inside the 500 bytes present at opening but is beyond the 100 left now.
  EXPECT_EQ(lvp::HostDataRead(dh.get(), buffer, 200, 50), lv::kEofErr);
  // 50 + 50 ends exactly at the new end, so it still succeeds.
  EXPECT_EQ(lvp::HostDataRead(dh.get(), buffer, 50, 50), 0);
}

// A sparse file of the given size, or an empty path where the file system has none.
std::string SparseFile(const TempDir& dir, int64_t size) {
  std::string path = dir.Path() + "/sparse.bin";
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (fd < 0) return {};
  // Extending by ftruncate writes no data; the new range reads as zeros.
  bool made = ::ftruncate(fd, off_t(size)) == 0;
  ::close(fd);
  return made ? path : std::string();
}

TEST(FileDataTest, TheNarrowSizeOfTwoGigabytesOrMoreIsAnError) {
  // The first size is the largest that a signed 32-bit value holds. The last would come out as a
  // believable 16 if it were merely cut to 32 bits.
  struct {
    int64_t size;
    lv::ComponentResult expected;
  } const cases[] = {
      {(int64_t(1) << 31) - 1, 0},
      {int64_t(1) << 31, lv::kOffsetTooLargeErr},
      {(int64_t(1) << 32) + 16, lv::kOffsetTooLargeErr},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::string path = SparseFile(dir, c.size);
    if (path.empty()) GTEST_SKIP() << "no sparse files here";
    OwnedHandle ref = FileAlias(path);
    OpenHandler dh = Open(ref.get(), "alis"_4cc);
    int32_t size32 = -1, available32 = -1;
    int64_t size64 = 0;
    EXPECT_EQ(lvp::HostDataGetFileSize(dh.get(), &size32), c.expected);
    EXPECT_EQ(lvp::HostDataGetAvailableSize(dh.get(), &available32), c.expected);
    // On an error the narrow sizes become 0, whatever they held before.
    EXPECT_EQ(size32, c.expected ? 0 : int32_t(c.size));
    EXPECT_EQ(available32, size32);
    EXPECT_EQ(lvp::HostDataGetFileSize64(dh.get(), &size64), 0);
    EXPECT_EQ(size64, c.size);
  }
}

TEST(FileDataTest, ReadsAtOffsetsBeyond4GiB) {
  TempDir dir;
  // Its low 32 bits are 100, a valid offset in the same file, so a handler that drops the high
  // half reads zeros and not the pattern.
  constexpr int64_t kFar = (int64_t(1) << 32) + 100;
  std::string path = SparseFile(dir, kFar + 4096);
  if (path.empty()) GTEST_SKIP() << "no sparse files here";
  std::vector<uint8_t> bytes = Pattern(16);
  {
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), 16, off_t(kFar)), 16);
    ::close(fd);
  }
  OwnedHandle ref = FileAlias(path);
  OpenHandler dh = Open(ref.get(), "alis"_4cc);
  uint8_t buffer[16] = {};
  ASSERT_EQ(lvp::HostDataRead64(dh.get(), buffer, &kFar, 16), 0);
  EXPECT_EQ(0, std::memcmp(buffer, bytes.data(), 16));
  // The low 32 bits of that offset are another place: a hole of zeros.
  ASSERT_EQ(lvp::HostDataRead(dh.get(), buffer, uint32_t(kFar), 16), 0);
  EXPECT_EQ(buffer[0], 0);
  // Leaves 8 bytes before the end for a read of 16.
  int64_t end = kFar + 4096 - 8;
  EXPECT_EQ(lvp::HostDataRead64(dh.get(), buffer, &end, 16), lv::kEofErr);
}

}  // namespace
}  // namespace lvtest
