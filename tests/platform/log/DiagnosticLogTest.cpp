// The host's diagnostic logs: where their files go, which names they accept, and what a file
// holds after entries were written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/log/LogFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using lvtest::ScopedEnv;

// Gives an empty string for a missing file as well as for an empty one, which the row without a
// file in the flags test relies on.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(LogFolder, ComesFromTheEnvironmentInOrder) {
  using Value = std::optional<std::string>;
  // The same order as for drive C: the log folder's own variable is taken as it stands, then the
  // state home and the home folder with a subfolder added. Empty values and a relative state home
  // are passed over, and with nothing left the path is empty.
  const struct {
    Value logDir, stateHome, home;
    std::string folder;
  } cases[] = {
      {"/var/logs here", "/state", "/home/u", "/var/logs here"},
      {"", "/state", "/home/u", "/state/lumivista/logs"},
      {std::nullopt, "/state", "/home/u", "/state/lumivista/logs"},
      {std::nullopt, "relative/state", "/home/u", "/home/u/.local/state/lumivista/logs"},
      {std::nullopt, "", "/home/u", "/home/u/.local/state/lumivista/logs"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/state/lumivista/logs"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    ScopedEnv logDir("LV_LOG_DIR", c.logDir);
    ScopedEnv stateHome("XDG_STATE_HOME", c.stateHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(lvp::LogFolderPath(), c.folder);
  }
}

TEST(LogFolder, NamesArePlainFileNames) {
  // The file gets ".log" added, so 251 characters make 255, the usual longest file name on Linux,
  // and 252 are too many. A single dot is allowed, but two in a row are refused even inside a
  // name, as in "x..y".
  const struct {
    std::string name;
    lv::OSErr error;
  } cases[] = {
      {"EatFrag", 0},
      {"import.tsml", 0},
      {std::string(251, 'n'), 0},
      {std::string(252, 'n'), lv::kBadNameErr},
      {"", lv::kParamErr},
      {"a/b", lv::kParamErr},
      {"/etc/passwd", lv::kParamErr},
      {"a\\b", lv::kParamErr},
      {"..", lv::kParamErr},
      {"x..y", lv::kParamErr},
  };
  for (const auto& c : cases) EXPECT_EQ(lvp::CheckLogName(c.name), c.error) << c.name;
}

TEST(DiagnosticLog, MakesItsFolderAndWritesOneLinePerEntry) {
  lvtest::TempDir temp;
  // Neither "a" nor "b" exists yet, so opening the log has to make both levels.
  std::string folder = temp.Path() + "/a/b";
  ScopedEnv logDir("LV_LOG_DIR", folder);
  lv::HostLog log = nullptr;
  ASSERT_EQ(lvp::HostLogOpen("EatFrag", 0x42, &log), 0);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(lvp::HostLogWrite(log, "first", 0), 0);
  EXPECT_EQ(lvp::HostLogWrite(log, "\tsecond \"quoted\"", 3), 0);
  // Each line break inside an entry becomes one space, so an entry stays on one line; the final
  // "\r" leaves a space at the end.
  EXPECT_EQ(lvp::HostLogWrite(log, "broken\nline\r", 0), 0);
  // An empty entry still makes a line of its own.
  EXPECT_EQ(lvp::HostLogWrite(log, "", 0), 0);
  // Read while the log is still open, so the entries must have reached the file without waiting
  // for the close. The 3 passed with the second entry leaves no trace in the text.
  EXPECT_EQ(Contents(folder + "/EatFrag.log"), "first\n\tsecond \"quoted\"\nbroken line \n\n")
      << "written through at once";
  lvp::HostLogClose(log);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(DiagnosticLog, AppendsOrStartsAfreshByItsFlags) {
  lvtest::TempDir temp;
  ScopedEnv logDir("LV_LOG_DIR", temp.Path());
  const std::string file = temp.File("trace.log");
  // The rows work on one file in turn. 0x02 allows the file to be made and 0x40 keeps what it
  // holds, so 0x42 twice gives two lines and 0x40 adds a third once the file exists. Without 0x40
  // the old lines are dropped, leaving one.
  const struct {
    int32_t flags;
    lv::OSErr error;
    std::string after;
  } cases[] = {
      {0x40, lv::kFnfErr, ""},  // no file yet, and no leave to make one
      {0x42, 0, "one\n"},      {0x42, 0, "one\none\n"}, {0x40, 0, "one\none\none\n"},
      {0x02, 0, "one\n"},      {0x00, 0, "one\n"},
  };
  for (const auto& c : cases) {
    lv::HostLog log = nullptr;
    ASSERT_EQ(lvp::HostLogOpen("trace", c.flags, &log), c.error) << c.flags;
    if (log) {
      EXPECT_EQ(lvp::HostLogWrite(log, "one", 0), 0);
    }
    // Also reached with a null log after the refused open, which the close has to accept.
    lvp::HostLogClose(log);
    EXPECT_EQ(Contents(file), c.after) << c.flags;
  }
}

TEST(DiagnosticLog, RefusesWhatItCannotUse) {
  lvtest::TempDir temp;
  ScopedEnv logDir("LV_LOG_DIR", temp.Path());
  // A made-up non-null value that is never used as a log; the refused open must replace it with
  // null.
  lv::HostLog log = reinterpret_cast<lv::HostLog>(1);
  EXPECT_EQ(lvp::HostLogOpen("../escape", 0x42, &log), lv::kParamErr);
  EXPECT_EQ(log, nullptr);
  EXPECT_FALSE(std::filesystem::exists(temp.Path() + "/../escape.log"));
  EXPECT_EQ(lvp::HostLogOpen(nullptr, 0x42, &log), lv::kParamErr);
  EXPECT_EQ(lvp::HostLogOpen("EatFrag", 0x42, nullptr), lv::kParamErr);
  EXPECT_EQ(lvp::HostLogWrite(nullptr, "text", 0), lv::kParamErr);
  // Besides giving a log to write to, this makes EatFrag.log, which the last block needs to exist
  // as a file.
  ASSERT_EQ(lvp::HostLogOpen("EatFrag", 0x42, &log), 0);
  EXPECT_EQ(lvp::HostLogWrite(log, nullptr, 0), lv::kParamErr);
  lvp::HostLogClose(log);
  lvp::HostLogClose(nullptr);
  {
    // No folder can be made below a plain file, so the open must fail. Only a nonzero answer is
    // asked for, not a particular error.
    ScopedEnv blocked("LV_LOG_DIR", temp.File("EatFrag.log") + "/below");  // a file, not a folder
    EXPECT_NE(lvp::HostLogOpen("EatFrag", 0x42, &log), 0);
    EXPECT_EQ(log, nullptr);
  }
}

}  // namespace
