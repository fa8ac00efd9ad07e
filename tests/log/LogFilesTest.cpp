// The log files of the timed-text conversion: the switch read from a user preference, and
// documents written whole into C:\LVLogs, which is made on the first write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "log/LogFiles.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;
namespace fs = std::filesystem;

// Exercises the log writer and its preference switch against real files under a temporary folder.
// LV_DRIVE_C and LV_PREFERENCES point the code under test at that folder, so a name such as
// C:\LVLogs\import_texml.xml is looked up as c/LVLogs/import_texml.xml on disk. Most writes go
// through WriteText, and the results are read back with FileContents or checked for existence.
// Several tests depend on drive C not existing at the start, which shows whether a call got as far
// as making the folder.
lv::OSErr WriteText(const char* name, const std::string& text) {
  return lv::LOG_WriteBytes(name, reinterpret_cast<const uint8_t*>(text.data()),
                            int32_t(text.size()));
}

// Drive C is the folder "c" of a fresh temporary folder, not there until a write makes it;
// the user's preferences are the file "preferences" beside it.
class LogFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { lvtest::RegisterPlugin(); }

  std::string LogFile(const std::string& name) const { return temp_.File("c/LVLogs/" + name); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the preference is read. Each call replaces the earlier contents.
  void SetPreferences(const std::string& text) const {
    std::ofstream(temp_.File("preferences"), std::ios::binary) << text;
  }

  // Must stay the first member: the two variables below are initialised from temp_.File, and
  // members are built in declaration order. Destruction runs in reverse, so the folder also
  // outlives them.
  lvtest::TempDir temp_;
  lvtest::ScopedEnv driveC_{"LV_DRIVE_C", temp_.File("c")};
  lvtest::ScopedEnv preferences_{"LV_PREFERENCES", temp_.File("preferences")};
};

TEST_F(LogFilesTest, PreferenceTextsThatSwitchLoggingOn) {
  // The whole value has to match, and the case of "true" does not matter: "truex" and "11" are off
  // although they begin with an accepted text.
  const struct {
    std::string value;
    bool on;
  } cases[] = {
      {"TRUE", true},   {"True", true},   {"true", true}, {"1", true},
      {"yes", false},   {"on", false},    {"", false},    {"0", false},
      {"false", false}, {"truex", false}, {"11", false},
  };
  for (const auto& c : cases) {
    SetPreferences("LogTSML=" + c.value + "\n");
    // Starts as the opposite of the expected answer, so a call that succeeds without storing
    // anything fails the test.
    bool on = !c.on;
    EXPECT_EQ(lv::LOG_ReadBoolPreference("LogTSML", &on), 0) << c.value;
    EXPECT_EQ(on, c.on) << c.value;
  }
}

TEST_F(LogFilesTest, AMissingPreferenceIsItsErrorAndOff) {
  // The file exists and holds a different key, so the error comes from the missing key and not
  // from a missing file.
  SetPreferences("EatFragLog=1\n");
  // Starts true to show that the output is cleared even when an error is returned.
  bool on = true;
  EXPECT_EQ(lv::LOG_ReadBoolPreference("LogTSML", &on), lv::kFnfErr);
  EXPECT_FALSE(on);
  EXPECT_EQ(lv::LOG_ReadBoolPreference("LogTSML", nullptr), lv::kParamErr);
}

// Containers of several items, as other hosts' preferences may hold them.
TEST_F(LogFilesTest, TheFirstItemWithDataDecides) {
  struct Item {
    lv::FourCC type;
    std::string data;
  };
  // The first item of type 'acky' that has data settles the answer, so "no" wins over the "1"
  // after it. In the long case 304 bytes are cut to 255, "true" and 251 spaces, which still is not
  // "true".
  const struct {
    const char* what;
    std::vector<Item> items;
    bool on;
  } cases[] = {
      {"an empty item, then 1", {{"acky"_4cc, ""}, {"acky"_4cc, "1"}}, true},
      {"an empty item, then no", {{"acky"_4cc, ""}, {"acky"_4cc, "no"}, {"acky"_4cc, "1"}}, false},
      {"other types do not count", {{"abcd"_4cc, "true"}, {"acky"_4cc, "0"}}, false},
      {"only empty items", {{"acky"_4cc, ""}, {"acky"_4cc, ""}}, false},
      {"no items", {}, false},
      {"a value cut at 255 bytes", {{"acky"_4cc, "true" + std::string(300, ' ')}}, false},
  };
  for (const auto& c : cases) {
    lv::AtomContainer made = nullptr;
    ASSERT_EQ(lv::HostNewAtomContainer(&made), 0);
    // Takes ownership at once, because a failing ASSERT below returns from the test early.
    lv::UniqueAtomContainer container(made);
    lv::AtomID id = 1;
    // The id goes up with each item, so items of the same type stay distinct within the container.
    for (const Item& item : c.items)
      ASSERT_EQ(lv::HostInsertChildAtom(made, lv::kContainerAtom, item.type, id++,
                                        int32_t(item.data.size()), item.data.data(), nullptr),
                0);
    EXPECT_EQ(lv::LOG_PreferenceSaysTrue(made), c.on) << c.what;
  }
}

TEST_F(LogFilesTest, FolderAndFileSpecs) {
  lv::LogPath path;
  lv::FileSpec spec{nullptr};
  ASSERT_EQ(lv::LOG_FolderSpec(&path, &spec), 0);
  EXPECT_STREQ(path.text, "C:\\LVLogs");
  // Compares addresses, not text: the spec points into the LogPath, which therefore has to live as
  // long as the spec is used.
  EXPECT_EQ(spec.path, path.text);
  // Asking for the folder's spec already creates the folder; no write has happened yet.
  EXPECT_TRUE(fs::is_directory(temp_.File("c/LVLogs")));
  ASSERT_EQ(lv::LOG_FileSpec(&path, &spec, lv::kTeXmlLogName), 0);
  EXPECT_STREQ(spec.path, "C:\\LVLogs\\import_texml.xml");
  EXPECT_EQ(lv::LOG_FileSpec(&path, &spec, nullptr), lv::kParamErr);
}

TEST_F(LogFilesTest, TheFirstWriteMakesTheFolderAndLaterWritesReplaceTheFile) {
  ASSERT_FALSE(fs::exists(temp_.File("c")));
  EXPECT_EQ(WriteText(lv::kTsmlLogName, "<tsml>a longer first document</tsml>"), 0);
  // Shorter than the first document, so any bytes left over from it would show in the comparison.
  EXPECT_EQ(WriteText(lv::kTsmlLogName, "<tsml/>"), 0);
  EXPECT_EQ(lvtest::FileContents(LogFile(lv::kTsmlLogName)), "<tsml/>");
}

// "C:\LVLogs\" takes 10 of the 255 bytes of a path.
TEST_F(LogFilesTest, NamesThatDoNotFitAreRefusedNotCut) {
  // 10 + 245 = 255 just fits; 10 + 246 = 256 is one too many.
  const struct {
    std::string name;
    lv::OSErr error;
  } cases[] = {{std::string(245, 'n'), 0}, {std::string(246, 'n'), lv::kBadNameErr}};
  for (const auto& c : cases) {
    EXPECT_EQ(WriteText(c.name.c_str(), "x"), c.error) << c.name.size();
    // Looks for the first 245 characters in both cases: for the 246-character name, that is the
    // file a silent cut would have produced.
    EXPECT_EQ(fs::exists(LogFile(c.name.substr(0, 245))), c.error == 0) << c.name.size();
    // Both cases look at the same path, so the file of the first must be gone before the second
    // runs.
    fs::remove(LogFile(c.name.substr(0, 245)));
  }
}

TEST_F(LogFilesTest, WritesWithoutANameOrBytesAreRefused) {
  const uint8_t bytes[] = {'x'};
  const struct {
    const char* name;
    const uint8_t* bytes;
    int32_t length;
  } cases[] = {
      {nullptr, bytes, 1},
      {lv::kTsmlLogName, nullptr, 1},
      {lv::kTsmlLogName, bytes, 0},
      {lv::kTsmlLogName, bytes, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lv::LOG_WriteBytes(c.name, c.bytes, c.length), lv::kParamErr) << c.length;
  // Arguments are checked before anything is created: even the drive's folder is still missing.
  EXPECT_FALSE(fs::exists(temp_.File("c")));
}

TEST_F(LogFilesTest, FailuresOfTheFileAreReturned) {
  std::ofstream(temp_.File("file")) << "x";
  // Puts a directory where the log file belongs, so opening that name for writing cannot succeed.
  fs::create_directories(LogFile(lv::kTsmlLogName));
  const struct {
    const char* what;
    std::string driveC;
    lv::OSErr error;
  } cases[] = {
      {"no folder can be made below a file", temp_.File("file/c"), lv::kFnfErr},
      {"a folder in the file's place", temp_.File("c"), lv::kDuplicateFileErr},
  };
  for (const auto& c : cases) {
    // Overrides the fixture's setting for this iteration only.
    lvtest::ScopedEnv driveC("LV_DRIVE_C", c.driveC);
    EXPECT_EQ(WriteText(lv::kTsmlLogName, "<tsml/>"), c.error) << c.what;
  }
}

TEST_F(LogFilesTest, HandlesAreWrittenWholeWithThePinUndone) {
  const std::string document = "<text3GTrack/>";
  lv::Handle made = nullptr;
  ASSERT_EQ(lv::HostHandleFromBytes(document.data(), int32_t(document.size()), &made), 0);
  lv::UniqueHandle h(made);
  lv::HandleState before = 0, after = 0;
  ASSERT_EQ(lv::HostSaveHandleState(made, &before), 0);
  EXPECT_EQ(lv::LOG_WriteHandle(lv::kTeXmlLogName, made), 0);
  ASSERT_EQ(lv::HostSaveHandleState(made, &after), 0);
  // Writing may pin the handle, but its state must be the same afterwards.
  EXPECT_EQ(after, before);
  EXPECT_EQ(lvtest::FileContents(LogFile(lv::kTeXmlLogName)), document);
}

TEST_F(LogFilesTest, EmptyOrMissingHandlesLeaveTheFileAlone) {
  // Earlier contents make it visible if one of the calls below truncates the file before giving
  // up.
  ASSERT_EQ(WriteText(lv::kTeXmlLogName, "earlier"), 0);
  lv::Handle made = nullptr;
  ASSERT_EQ(lv::HostAllocHandle(0, &made), 0);
  lv::UniqueHandle empty(made);
  EXPECT_EQ(lv::LOG_WriteHandle(lv::kTeXmlLogName, made), lv::kParamErr);
  // A null handle counts as nothing to log and succeeds, unlike the empty handle above.
  EXPECT_EQ(lv::LOG_WriteHandle(lv::kTeXmlLogName, nullptr), 0);
  // The same empty handle gave kParamErr with a name, so the 0 here shows that a missing name is
  // decided before the size is looked at.
  EXPECT_EQ(lv::LOG_WriteHandle(nullptr, made), 0);
  EXPECT_EQ(lvtest::FileContents(LogFile(lv::kTeXmlLogName)), "earlier");
}

}  // namespace
