// The output file: complete under the target's name or not there at all, with no temporary
// file left behind either way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/export/OutputFile.h"
#include "platform/export/UnfinishedOutputs.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using lvp::OutputFile;

// The span only views the string's bytes, so the string has to outlive the call it is passed to. A
// temporary in the same expression does.
std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(OutputFile, ItsBytesTakeTheTargetsNameOnlyAtTheCommit) {
  lvtest::TempDir folder;
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(OutputFile::Create(folder.File("movie.3gp"), false, &out), lv::kNoErr);
  std::string big(700 * 1024, 'x');  // more than is gathered before a write
  ASSERT_EQ(out->Write(BytesOf("head")), lv::kNoErr);
  ASSERT_EQ(out->Write(BytesOf(big)), lv::kNoErr);
  ASSERT_EQ(out->Write(BytesOf("tail")), lv::kNoErr);
  EXPECT_FALSE(fs::exists(folder.File("movie.3gp")));
  // The temporary file sits in the target's own folder, hence on the same file system; neither a
  // rename nor a hard link can cross to another one.
  EXPECT_EQ(fs::path(out->TemporaryPath()).parent_path(), fs::path(folder.Path()));
  ASSERT_EQ(out->Commit(), lv::kNoErr);
  // Destroying the object before the folder is listed also shows that its clean-up leaves a
  // committed file alone.
  out.reset();
  EXPECT_EQ(lvtest::FileContents(folder.File("movie.3gp")), "head" + big + "tail");
  EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"movie.3gp"});
}

TEST(OutputFile, TargetsOfTheLongestNamesAFolderTakes) {
  lvtest::TempDir folder;
  // Names on Linux file systems commonly end at 255 bytes, so a temporary name made by lengthening
  // the target's would not fit for the longest of these.
  for (size_t length : {247, 248, 250, 255}) {
    // Four bytes go to the extension: for 255 the name is 251 letters and ".3gp".
    std::string name = std::string(length - 4, 'n') + ".3gp";
    std::unique_ptr<OutputFile> out;
    ASSERT_EQ(OutputFile::Create(folder.File(name), false, &out), lv::kNoErr) << length;
    ASSERT_EQ(out->Write(BytesOf("bytes")), lv::kNoErr) << length;
    ASSERT_EQ(out->Commit(), lv::kNoErr) << length;
    out.reset();
    EXPECT_EQ(lvtest::FileContents(folder.File(name)), "bytes") << length;
  }
  EXPECT_EQ(lvtest::FileNames(folder.Path()).size(), 4u);
}

TEST(OutputFile, AFileNotCommittedLeavesNothing) {
  lvtest::TempDir folder;
  {
    // The inner scope ends without a commit, so the destructor has to remove the temporary file
    // before the folder is listed.
    std::unique_ptr<OutputFile> out;
    ASSERT_EQ(OutputFile::Create(folder.File("movie.mp4"), false, &out), lv::kNoErr);
    ASSERT_EQ(out->Write(BytesOf("partial")), lv::kNoErr);
  }
  EXPECT_TRUE(lvtest::FileNames(folder.Path()).empty());
}

// A program ended by a signal in the middle of a write leaves no temporary file either, while
// a file committed before the signal stays.
TEST(OutputFile, AnInterruptedWriteLeavesNothing) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    lvtest::TempDir folder;
    // The signal has to end a whole process, so a child takes it. The handlers are installed there
    // too and leave the test's own process as it was.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      lvp::RemoveUnfinishedOutputsOnSignals();
      std::unique_ptr<OutputFile> done, partial;
      // The calls return zero on success, so the first failure ends the chain and the child exits
      // with 3. _exit runs no destructors, which keeps the child from removing the parent's folder
      // or tidying up in place of the signal handler.
      if (OutputFile::Create(folder.File("done.srt"), false, &done) ||
          done->Write(BytesOf("complete")) || done->Commit() ||
          OutputFile::Create(folder.File("movie.3gp"), false, &partial) ||
          partial->Write(BytesOf(std::string(700 * 1024, 'x'))))
        ::_exit(3);
      ::raise(signal);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit with 3 means the preparation failed, and one with 4 that the process outlived the
    // signal. The clean-up must still let the signal end the program, so that a parent sees the
    // true cause.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"done.srt"});
  }
}

TEST(OutputFile, AnExistingTargetIsReplacedOnlyWhenAsked) {
  lvtest::TempDir folder;
  std::string target = folder.WriteText("out.srt", "old");
  std::unique_ptr<OutputFile> out;
  // Without leave to replace, an existing target is refused at once, before a caller spends time
  // on writing.
  EXPECT_EQ(OutputFile::Create(target, false, &out), lv::kDuplicateFileErr);
  EXPECT_FALSE(out);
  ASSERT_EQ(OutputFile::Create(target, true, &out), lv::kNoErr);
  ASSERT_EQ(out->Write(BytesOf("new")), lv::kNoErr);
  ASSERT_EQ(out->Commit(), lv::kNoErr);
  EXPECT_EQ(lvtest::FileContents(target), "new");

  // A target that appears while the file is written is not overwritten either.
  std::string late = folder.File("late.srt");
  // Nothing has this name yet, so the creation succeeds and the refusal must come from the commit.
  // A check made only at the start would overwrite the file that appears in between.
  ASSERT_EQ(OutputFile::Create(late, false, &out), lv::kNoErr);
  folder.WriteText("late.srt", "theirs");
  EXPECT_EQ(out->Commit(), lv::kDuplicateFileErr);
  // The refused commit leaves the object alive, so it is destroyed before the listing, which must
  // show no temporary file.
  out.reset();
  EXPECT_EQ(lvtest::FileContents(late), "theirs");
  EXPECT_EQ(lvtest::FileNames(folder.Path()), (std::vector<std::string>{"late.srt", "out.srt"}));
}

TEST(OutputFile, PlacesThatCannotTakeTheFileAreNamedErrors) {
  lvtest::TempDir folder;
  fs::create_directory(folder.File("sub"));
  const struct {
    const char* what;
    std::string target;
    lv::OSErr error;
  } cases[] = {
      {"a folder that is not there", folder.File("missing/out.3gp"), lv::kFnfErr},
      {"a folder", folder.File("sub"), lv::kNotAFileErr},
      // The system's own file system refuses new files whoever asks.
      {"a folder that takes no new files", "/sys/out.3gp", lv::kWritePermissionErr},
  };
  for (const auto& c : cases) {
    std::unique_ptr<OutputFile> out;
    EXPECT_EQ(OutputFile::Create(c.target, false, &out), c.error) << c.what;
    EXPECT_FALSE(out) << c.what;
  }
  // A refused creation must not leave a temporary file behind, so the folder made for the test is
  // still alone.
  EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"sub"});
}

TEST(OutputFile, AFolderWithoutWritePermission) {
  // Permission bits do not hold the superuser back, so the refusal expected below would not come.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
  lvtest::TempDir folder;
  // Reading and searching stay allowed, so that the missing write permission is what makes the
  // creation fail.
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::unique_ptr<OutputFile> out;
  EXPECT_EQ(OutputFile::Create(folder.File("out.3gp"), false, &out), lv::kWritePermissionErr);
  fs::permissions(folder.Path(), fs::perms::owner_all);
  EXPECT_TRUE(lvtest::FileNames(folder.Path()).empty());
}

TEST(OutputFile, AWriteThatFailsMidwayIsNamedAndLeavesNothing) {
  lvtest::TempDir folder;
  std::string target = folder.File("big.mp4");
  std::string block(512 * 1024, 'b');
  lv::OSErr error = lv::kNoErr;
  {
    // The limit is 1 MiB and the loop offers up to four blocks of 512 KiB, 2 MiB in all. The
    // output is declared after the limit and so destroyed before it, which means its clean-up runs
    // with the limit still in place.
    lvtest::FileSizeLimit limit(1 << 20);
    std::unique_ptr<OutputFile> out;
    ASSERT_EQ(OutputFile::Create(target, false, &out), lv::kNoErr);
    for (int i = 0; i < 4 && !error; ++i) error = out->Write(BytesOf(block));
    // Bytes are gathered before they are written, so a failure can surface later than the write
    // that caused it, at the latest in the commit. The first error is kept and nothing is
    // committed after it.
    if (!error) error = out->Commit();
  }
  EXPECT_EQ(error, lv::kFileTooLargeErr);
  EXPECT_TRUE(lvtest::FileNames(folder.Path()).empty());
}

}  // namespace
