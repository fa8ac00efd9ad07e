// Paths with drive letters: drive C is a folder of the user's, found through the environment;
// other paths are native.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/files/DrivePaths.h"
#include "tests/support/ScopedEnv.h"

namespace {

using lvtest::ScopedEnv;
using Value = std::optional<std::string>;

// LV_DRIVE_C wins and is used as it stands; the state home and then the home folder get a
// subfolder added. An empty value counts like an unset one, and a relative state home is passed
// over.
TEST(DrivePaths, DriveCFolderComesFromTheEnvironmentInOrder) {
  const struct {
    // No value means that the variable is unset, which is a different case from one set to an
    // empty string.
    Value driveC, stateHome, home;
    std::string folder;
  } cases[] = {
      {"/srv/drive c", "/state", "/home/u", "/srv/drive c"},
      {"", "/state", "/home/u", "/state/lumivista/drive_c"},
      {std::nullopt, "/state", "/home/u", "/state/lumivista/drive_c"},
      {std::nullopt, "relative/state", "/home/u", "/home/u/.local/state/lumivista/drive_c"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/state/lumivista/drive_c"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // All three variables are given in each case, so the environment the tests are run in does not
    // decide the outcome.
    ScopedEnv driveC("LV_DRIVE_C", c.driveC);
    ScopedEnv stateHome("XDG_STATE_HOME", c.stateHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(lvp::DriveCFolder(), c.folder);
    lvp::NativeLocation where;
    // With no folder to stand for it, drive C is a missing volume, just like any other drive
    // letter.
    EXPECT_EQ(lvp::ResolvePath("C:\\LVLogs", &where), c.folder.empty() ? lv::kNoSuchVolumeErr : 0);
  }
}

TEST(DrivePaths, PathsMapToNativePaths) {
  ScopedEnv driveC("LV_DRIVE_C", "/d");
  // Both slashes separate names once a drive letter is seen, and repeated ones count as one. In
  // "C:\a\.\b\..\c" the "." is dropped and ".." takes "b" away, leaving /d/a/c. Without a drive
  // letter the text passes through untouched, backslashes and ".." included; "1:" is no drive
  // letter.
  const struct {
    const char* path;
    lv::OSErr error;
    std::string native;
    // The folder of the drive for a path on drive C, empty for a native path.
    std::string driveFolder;
  } cases[] = {
      {"C:\\LVLogs\\import_tsml.xml", 0, "/d/LVLogs/import_tsml.xml", "/d"},
      {"c:/LVLogs/a.xml", 0, "/d/LVLogs/a.xml", "/d"},
      {"C:\\LVLogs/mixed\\\\a", 0, "/d/LVLogs/mixed/a", "/d"},
      {"C:\\", 0, "/d", "/d"},
      {"C:", 0, "/d", "/d"},
      {"C:notes.txt", 0, "/d/notes.txt", "/d"},
      {"C:\\a\\.\\b\\..\\c", 0, "/d/a/c", "/d"},
      {"C:\\..\\..\\etc\\passwd", 0, "/d/etc/passwd", "/d"},  // the root's parent is the root
      {"D:\\x", lv::kNoSuchVolumeErr, "", ""},
      {"z:", lv::kNoSuchVolumeErr, "", ""},
      {"/tmp/a\\b.xml", 0, "/tmp/a\\b.xml", ""},
      {"relative/../x", 0, "relative/../x", ""},
      {"1:\\x", 0, "1:\\x", ""},
      {"C", 0, "C", ""},
      {"", lv::kParamErr, "", ""},
      {nullptr, lv::kParamErr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(none)");
    // The filler shows that a native path really clears driveFolder and does not just leave it
    // alone.
    lvp::NativeLocation where{"unchanged", "unchanged"};
    ASSERT_EQ(lvp::ResolvePath(c.path, &where), c.error);
    // Only the error code is checked for a refused path; the empty strings in those rows are never
    // compared.
    if (c.error) continue;
    EXPECT_EQ(where.path, c.native);
    EXPECT_EQ(where.driveFolder, c.driveFolder);
  }
}

// A FileSpec keeps the caller's text; an unusable path leaves it empty.
TEST(DrivePaths, FileSpecsPointAtTheCallersText) {
  ScopedEnv driveC("LV_DRIVE_C", "/d");
  const char* const usable[] = {"C:\\LVLogs", "/tmp/x"};
  for (const char* path : usable) {
    lv::FileSpec spec{nullptr};
    EXPECT_EQ(lvp::HostPathToFileSpec(path, &spec), 0);
    // This compares pointers, not characters: the FileSpec refers to the caller's string, which
    // must therefore outlive it.
    EXPECT_EQ(spec.path, path);
  }
  const struct {
    const char* path;
    lv::OSErr error;
  } unusable[] = {
      {"E:\\LVLogs", lv::kNoSuchVolumeErr}, {"", lv::kParamErr}, {nullptr, lv::kParamErr}};
  for (const auto& c : unusable) {
    // Starts out non-null, so the null found afterwards must have been written by the failing
    // call.
    lv::FileSpec spec{"stale"};
    EXPECT_EQ(lvp::HostPathToFileSpec(c.path, &spec), c.error);
    EXPECT_EQ(spec.path, nullptr);
  }
  EXPECT_EQ(lvp::HostPathToFileSpec("/tmp/x", nullptr), lv::kParamErr);
}

}  // namespace
