// The host's file services on drive C: making, finding, removing, opening, positioning and
// writing files, and making folders.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;
namespace fs = std::filesystem;

// Drive C is the folder "c" of a fresh temporary folder, made by the test when it needs it.
class FileOpsTest : public ::testing::Test {
 protected:
  // The native name of something on drive C, for checking results without going through the calls
  // under test.
  std::string Native(const std::string& below) const { return temp_.File("c/" + below); }
  // Left to each test, because the folder tests need to see the drive's own folder being made.
  void MakeDrive() const { fs::create_directory(temp_.File("c")); }
  // A file on drive C holding these bytes.
  void Put(const std::string& below, const std::string& bytes) const {
    // The unnamed stream closes at the end of the statement, so the bytes are in the file before
    // the next call opens it. Any earlier content is replaced.
    std::ofstream(Native(below), std::ios::binary) << bytes;
  }
  // A failure is only recorded here and the file comes back null, so callers check for null before
  // they use it.
  lv::HostFile Open(const char* path, int16_t permission) {
    lv::FileSpec spec{path};
    lv::HostFile file = nullptr;
    EXPECT_EQ(lvp::HostFileOpen(&spec, permission, &file), 0) << path;
    return file;
  }

  // Must stay ahead of driveC_, whose initializer asks it for a path; it is also destroyed after
  // it, so the variable stops pointing at the folder before the folder goes.
  lvtest::TempDir temp_;
  lvtest::ScopedEnv driveC_{"LV_DRIVE_C", temp_.File("c")};
};

TEST_F(FileOpsTest, CreateFindAndDelete) {
  MakeDrive();
  fs::create_directory(Native("folder"));
  Put("old.txt", "12345");
  const lv::FileSpec fresh{"C:\\new.txt"}, old{"c:/old.txt"}, folder{"C:\\folder"},
      deep{"C:\\missing\\new.txt"}, otherDrive{"D:\\new.txt"};
  using Call = std::function<lv::OSErr()>;
  // The steps share one drive and run in table order: "create again" needs the file that "create"
  // made, and the last lookup needs it deleted. The lambdas only run in the loop below, not while
  // the table is built.
  const struct {
    const char* what;
    Call call;
    lv::OSErr error;
  } steps[] = {
      {"find a missing file", [&] { return lvp::HostGetCatalogInfo(&fresh, nullptr); },
       lv::kFnfErr},
      {"create", [&] { return lvp::HostFileCreate(&fresh, 0, "TEXT"_4cc); }, 0},
      {"create again", [&] { return lvp::HostFileCreate(&fresh, 0, "TEXT"_4cc); },
       lv::kDuplicateFileErr},
      {"create over a folder", [&] { return lvp::HostFileCreate(&folder, 0, 0); },
       lv::kDuplicateFileErr},
      {"create in a missing folder", [&] { return lvp::HostFileCreate(&deep, 0, 0); }, lv::kFnfErr},
      {"create on another drive", [&] { return lvp::HostFileCreate(&otherDrive, 0, 0); },
       lv::kNoSuchVolumeErr},
      {"create without a FileSpec", [&] { return lvp::HostFileCreate(nullptr, 0, 0); },
       lv::kParamErr},
      {"delete", [&] { return lvp::HostFileDelete(&fresh); }, 0},
      {"delete again", [&] { return lvp::HostFileDelete(&fresh); }, lv::kFnfErr},
      {"delete a folder", [&] { return lvp::HostFileDelete(&folder); }, lv::kNotAFileErr},
      {"find a deleted file", [&] { return lvp::HostGetCatalogInfo(&fresh, nullptr); },
       lv::kFnfErr},
  };
  for (const auto& step : steps) EXPECT_EQ(step.call(), step.error) << step.what;
  // Looks at the disk itself, since the calls could agree with one another and still be wrong. The
  // folder must have survived the refused create and delete.
  EXPECT_FALSE(fs::exists(Native("new.txt")));
  EXPECT_TRUE(fs::is_directory(Native("folder")));

  // Filled with the opposite of what the file should give, so a field left unwritten shows up. The
  // second lookup reuses it, with isFolder false by then.
  lv::CatalogInfo info{true, -1};
  EXPECT_EQ(lvp::HostGetCatalogInfo(&old, &info), 0);
  EXPECT_FALSE(info.isFolder);
  EXPECT_EQ(info.dataSize, 5);
  EXPECT_EQ(lvp::HostGetCatalogInfo(&folder, &info), 0);
  EXPECT_TRUE(info.isFolder);
}

TEST_F(FileOpsTest, OpenRefusesWhatItCannotOpen) {
  MakeDrive();
  Put("a.txt", "a");
  // Permissions run from 1 to 3: 1 reads, 2 writes and 3 does both, so 0 and 4 are just outside
  // the range. The drive's root resolves to a folder, which is refused for reading and writing
  // alike.
  const struct {
    const char* path;
    int16_t permission;
    lv::OSErr error;
  } cases[] = {
      {"C:\\missing.txt", 1, lv::kFnfErr}, {"C:\\", 1, lv::kNotAFileErr},
      {"C:\\", 3, lv::kNotAFileErr},       {"C:\\a.txt", 0, lv::kParamErr},
      {"C:\\a.txt", 4, lv::kParamErr},     {"D:\\a.txt", 1, lv::kNoSuchVolumeErr},
      {nullptr, 1, lv::kParamErr},
  };
  for (const auto& c : cases) {
    lv::FileSpec spec{c.path};
    // Any non-null value would do; it is never used as a file and only shows that a failed open
    // sets the result to null.
    lv::HostFile file = reinterpret_cast<lv::HostFile>(&spec);
    EXPECT_EQ(lvp::HostFileOpen(&spec, c.permission, &file), c.error) << c.path;
    EXPECT_EQ(file, nullptr);
  }
}

// Each case: "hello" opened at position 1, then a position set and "X" written there.
TEST_F(FileOpsTest, PositionModes) {
  MakeDrive();
  // Mode 1 counts from the start, 2 from the end and 3 from the current position. From position 1,
  // mode 3 with offset 2 gives 3, hence "helXo"; mode 2 with -2 gives 5 - 2 = 3, the same place.
  // Offset 7 lies past the end, and the write fills the gap of two bytes with zeros. A result
  // below 0 is refused, as in mode 3 with -2, which gives -1.
  const struct {
    int16_t mode;
    int64_t offset;
    lv::OSErr error;
    std::string content;
  } cases[] = {
      {1, 0, 0, "Xello"},
      {1, 4, 0, "hellX"},
      {1, 7, 0, std::string("hello\0\0X", 8)},
      {2, 0, 0, "helloX"},
      {2, -2, 0, "helXo"},
      {3, 2, 0, "helXo"},
      {3, -1, 0, "Xello"},
      {1, -1, lv::kPositionErr, "hello"},
      {2, -6, lv::kPositionErr, "hello"},
      {3, -2, lv::kPositionErr, "hello"},
      {0, 0, lv::kParamErr, "hello"},
      {4, 0, lv::kParamErr, "hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", offset " << c.offset);
    Put("p.txt", "hello");
    lv::HostFile file = Open("C:\\p.txt", 3);
    ASSERT_NE(file, nullptr);
    // Moves off the start, since at position 0 modes 1 and 3 could not be told apart.
    ASSERT_EQ(lvp::HostFileSetPosition(file, 1, 1), 0);
    EXPECT_EQ(lvp::HostFileSetPosition(file, c.mode, c.offset), c.error);
    // After a refused position nothing is written, so those rows expect the file unchanged.
    if (!c.error) {
      EXPECT_EQ(lvp::HostFileWrite(file, "X", 1), 0);
    }
    EXPECT_EQ(lvp::HostFileClose(file), 0);
    EXPECT_EQ(lvtest::FileContents(Native("p.txt")), c.content);
  }
  EXPECT_EQ(lvp::HostFileSetPosition(nullptr, 1, 0), lv::kParamErr);
}

TEST_F(FileOpsTest, WritesNeedAFileOpenForWritingAndBytes) {
  MakeDrive();
  Put("w.txt", "");
  // Both files are open on the same path at once, so the refused write through one and the
  // accepted write through the other concern the same bytes.
  lv::HostFile readOnly = Open("C:\\w.txt", 1);
  lv::HostFile writeOnly = Open("C:\\w.txt", 2);
  ASSERT_NE(readOnly, nullptr);
  ASSERT_NE(writeOnly, nullptr);
  // Null bytes are fine when the size is 0 and an error otherwise. Only the last row writes
  // anything, so the final "abc" also shows that the rows before it left no bytes behind.
  const struct {
    lv::HostFile file;
    const char* bytes;
    int32_t size;
    lv::OSErr error;
  } cases[] = {
      {readOnly, "abc", 3, lv::kWritePermissionErr},
      {writeOnly, "abc", -1, lv::kParamErr},
      {writeOnly, nullptr, 3, lv::kParamErr},
      {nullptr, "abc", 3, lv::kParamErr},
      {writeOnly, nullptr, 0, 0},
      {writeOnly, "abc", 3, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lvp::HostFileWrite(c.file, c.bytes, c.size), c.error) << c.size;
  EXPECT_EQ(lvp::HostFileClose(readOnly), 0);
  EXPECT_EQ(lvp::HostFileClose(writeOnly), 0);
  EXPECT_EQ(lvp::HostFileClose(nullptr), lv::kParamErr);
  EXPECT_EQ(lvtest::FileContents(Native("w.txt")), "abc");
}

// With a limit of 1000, the first 1000 of the 3000 bytes reach the file and the call still answers
// an error. A caller that sees the error cannot assume the file is unchanged.
TEST_F(FileOpsTest, AWriteIsWholeOrAnError) {
  MakeDrive();
  Put("big.bin", "");
  const std::string bytes(3000, 'b');
  const struct {
    rlim_t limit;
    lv::OSErr error;
    size_t written;
  } cases[] = {
      {RLIM_INFINITY, 0, 3000}, {1000, lv::kFileTooLargeErr, 1000},  // a part written is no success
  };
  for (const auto& c : cases) {
    lv::HostFile file = Open("C:\\big.bin", 2);
    ASSERT_NE(file, nullptr);
    {
      // Lives in a block of its own so that the limit covers the write and nothing after it.
      lvtest::FileSizeLimit limit(c.limit);
      EXPECT_EQ(lvp::HostFileWrite(file, bytes.data(), int32_t(bytes.size())), c.error);
    }
    EXPECT_EQ(lvp::HostFileClose(file), 0);
    EXPECT_EQ(fs::file_size(Native("big.bin")), c.written);
    // Empties the file so that the size found in the next row comes from that row's write alone.
    fs::resize_file(Native("big.bin"), 0);
  }
}

TEST_F(FileOpsTest, CreateDirectoryMakesTheDriveAndOneFolder) {
  // The order matters: the first step starts without a drive folder, the second fails because the
  // folder now exists, and "inner" can be made because its parent does. Only one level is made
  // below the drive, so "missing\inner" fails and leaves no "missing" behind. "C:\" answers false
  // here because the first step already made it.
  const struct {
    const char* path;
    bool made;
  } steps[] = {
      {"C:\\LVLogs", true},  // the drive's folder is made with it
      {"C:\\LVLogs", false}, {"c:/LVLogs/inner", true}, {"C:\\missing\\inner", false},
      {"C:\\", false},       {"D:\\LVLogs", false},     {"", false},
      {nullptr, false},
  };
  for (const auto& step : steps)
    EXPECT_EQ(lvp::HostCreateDirectory(step.path), step.made) << (step.path ? step.path : "");
  EXPECT_TRUE(fs::is_directory(Native("LVLogs/inner")));
  EXPECT_FALSE(fs::exists(Native("missing")));
  // A path without a drive letter is used as a native one, outside drive C.
  EXPECT_TRUE(lvp::HostCreateDirectory(temp_.File("native").c_str()));
  EXPECT_TRUE(fs::is_directory(temp_.File("native")));
}

TEST_F(FileOpsTest, CreateDirectoryAtTheDriveRootMakesTheDrive) {
  // Here the drive's folder does not exist yet, so the same call that fails once it is there
  // succeeds.
  EXPECT_TRUE(lvp::HostCreateDirectory("C:\\"));
  EXPECT_TRUE(fs::is_directory(temp_.File("c")));
}

}  // namespace
