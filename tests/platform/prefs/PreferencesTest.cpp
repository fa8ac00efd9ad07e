// Preferences from the file and from the run, and their atom container form.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesFile.h"

namespace {

using namespace lv::fourcc_literals;

// Sets an environment variable, or unsets it for none, until the end of the scope.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so it must outlive the object; the tests pass literals.
  // The old value is copied, because the text getenv points to may change once the variable is set
  // again.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    // Null removes the variable, while "" sets it to an empty value; the path cases below use
    // both.
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // The optional keeps "was not set" apart from "was set but empty", so either state is restored
  // exactly.
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PreferencesFileTest, ReadsNameValueLines) {
  auto values = lvp::ParsePreferences(
      "# fragment diagnostics\n"
      "EatFragLog=1\n"
      "  LogTSML = TRUE \r\n"
      "\n"
      "   # indented comment=not a value\n"
      "no equals sign here\n"
      "Empty=\n"
      "Url=http://host/a?b=c#d\n"
      "=no name\n"
      "EatFragLog=0\n"
      "Last=kept");
  // Spaces and the carriage return around names and values are trimmed. The first equals sign
  // splits the line, so Url keeps "?b=c", and a # inside a value starts no comment. Lines without
  // a name or an equals sign are dropped, an empty value is kept, the later EatFragLog wins, and
  // the last line counts without a newline.
  std::map<std::string, std::string> expected = {
      {"EatFragLog", "0"}, {"LogTSML", "TRUE"}, {"Empty", ""}, {"Url", "http://host/a?b=c#d"},
      {"Last", "kept"},
  };
  EXPECT_EQ(values, expected);
}

TEST(PreferencesFileTest, FileLocationFollowsTheEnvironment) {
  // LV_PREFERENCES wins unless it is unset or empty. Next comes XDG_CONFIG_HOME, but only as an
  // absolute path: "relative/cfg" is passed over for the .config folder under HOME. With none of
  // the three set the path is empty.
  struct {
    const char* file;
    const char* config;
    const char* home;
    const char* expected;
  } const cases[] = {
      {"/etc/lv.prefs", "/cfg", "/home/u", "/etc/lv.prefs"},
      {nullptr, "/cfg", "/home/u", "/cfg/lumivista/preferences"},
      {"", "/cfg", "/home/u", "/cfg/lumivista/preferences"},
      {nullptr, "relative/cfg", "/home/u", "/home/u/.config/lumivista/preferences"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/lumivista/preferences"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Each case sets or unsets all three variables, so nothing from the environment the tests run
    // in can decide the result.
    ScopedEnv file("LV_PREFERENCES", c.file), config("XDG_CONFIG_HOME", c.config),
        home("HOME", c.home);
    EXPECT_EQ(lvp::PreferencesFilePath(), c.expected);
  }
}

// Points LV_PREFERENCES at a temporary file of its own for each test. The file does not exist
// until a test calls Write, so a test that never does sees a missing file.
class UserPreferenceTest : public ::testing::Test {
 protected:
  // Replaces the whole file. The temporary stream is closed at the end of the statement, so the
  // text is on disk before the next look-up, and binary mode keeps its length exact for the size
  // limit test.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

  // The value text of a preference, or none with the error.
  std::optional<std::string> Get(const char* name, lv::OSErr* error = nullptr) {
    // Starts as a non-null address that is not a container, so the null check after an error shows
    // that the call cleared it. It is never used as a container.
    lv::AtomContainer container = reinterpret_cast<lv::AtomContainer>(this);
    lv::OSErr result = lvp::HostGetUserPreference("pref"_4cc, name, 1, &container);
    if (error) *error = result;
    if (result) {
      EXPECT_EQ(container, nullptr);
      return std::nullopt;
    }
    // A found preference arrives as a container with a single 'acky' atom, ID 1, at the root; ID
    // and index must lead to the same atom.
    lv::Atom atom = lvp::HostFindChildAtomByID(container, lv::kContainerAtom, "acky"_4cc, 1);
    EXPECT_NE(atom, 0);
    EXPECT_EQ(lvp::HostFindChildAtomByIndex(container, lv::kContainerAtom, "acky"_4cc, 1), atom);
    EXPECT_EQ(lvp::HostFindChildAtomByIndex(container, lv::kContainerAtom, "acky"_4cc, 2), 0);
    char text[256];
    int32_t copied = -1;
    EXPECT_EQ(lvp::HostCopyAtomData(container, atom, 255, text, &copied), 0);
    // The container belongs to the caller. Its text is already in the local buffer, so it can go
    // before the string is made.
    lvp::HostDisposeAtomContainer(container);
    // If the copy failed, copied may still be -1, which as a size_t would be an enormous length;
    // max turns it into an empty string.
    return std::string(text, size_t(std::max(copied, 0)));
  }

  // The process ID keeps test processes that run at the same time from sharing one file.
  std::string path_ =
      (std::filesystem::temp_directory_path() / ("lv-prefs-" + std::to_string(::getpid()) + ".txt"))
          .string();
  // Must stay below path_: members are initialised in the order they are declared, and this one
  // reads path_.
  ScopedEnv env_{"LV_PREFERENCES", path_.c_str()};
  // Removing a file that is not there is no error, so tests that wrote none, or removed it
  // themselves, also pass through here.
  void TearDown() override { std::filesystem::remove(path_); }
};

TEST_F(UserPreferenceTest, ComesFromTheFileReadAtEveryLookUp) {
  Write("EatFragLog=false\nLogTSML=True\n");
  EXPECT_EQ(Get("EatFragLog"), "false");
  EXPECT_EQ(Get("LogTSML"), "True");
  // The rewritten file no longer has EatFragLog, so a value remembered from the first reading
  // would show up as a wrong success below.
  Write("LogTSML=0\n");
  EXPECT_EQ(Get("LogTSML"), "0");
  lv::OSErr error = 0;
  EXPECT_EQ(Get("EatFragLog", &error), std::nullopt);
  EXPECT_EQ(error, lv::kFnfErr);
}

TEST_F(UserPreferenceTest, AValueSetForTheRunWinsOverTheFile) {
  Write("RunWins=from file\n");
  lvp::SetPreference("RunWins", "from run");
  EXPECT_EQ(Get("RunWins"), "from run");
  // An empty value set for the run is still a value: the look-up succeeds with "" and does not
  // report the preference as missing.
  lvp::SetPreference("RunOnly", "");
  EXPECT_EQ(Get("RunOnly"), "");
  // Without the file the run's value still answers. It is kept outside this fixture, so names set
  // this way should not be reused in tests that expect them to be unset.
  std::filesystem::remove(path_);
  EXPECT_EQ(Get("RunWins"), "from run");
  EXPECT_EQ(lvp::FindPreference("RunWins"), "from run");
}

TEST_F(UserPreferenceTest, AFileAboveOneMebibyteIsNotRead) {
  // The # turns the filler into a comment, so only the size of the file changes between the two
  // halves. The line has 7 characters, so 1048569 dashes make exactly 1048576 bytes, which is
  // still read; one more and the whole file is ignored, including the valid first line.
  std::string line = "Big=1\n#";
  Write(line + std::string((1 << 20) - line.size(), '-'));
  EXPECT_EQ(Get("Big"), "1");
  Write(line + std::string((1 << 20) - line.size() + 1, '-'));
  EXPECT_EQ(Get("Big"), std::nullopt);
}

TEST_F(UserPreferenceTest, MissingFileAndBadArgumentsGiveErrors) {
  // No file is written here, so an unset name and a missing file give the same "not found", while
  // an empty or null name is an argument error.
  struct {
    const char* name;
    lv::OSErr expected;
  } const cases[] = {
      {"NotSetAnywhere", lv::kFnfErr}, {"", lv::kParamErr}, {nullptr, lv::kParamErr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    lv::OSErr error = 0;
    EXPECT_EQ(Get(c.name, &error), std::nullopt);
    EXPECT_EQ(error, c.expected);
  }
  EXPECT_EQ(lvp::HostGetUserPreference(0, "LogTSML", 0, nullptr), lv::kParamErr);
}

}  // namespace
