// Where the binding finds the host module: an already loaded Lumivista.lvs, then the folder in
// LVSysDir, then the folder of the library itself, then the install library folder seen from
// the library's folder; the first folder that holds a loadable module wins.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/HostBinding.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/host/BindingScenario.h"
#include "tests/host/FakeHostProtocol.h"

namespace lv::bindingtest {
namespace {

struct LoadedCase {
  const char* name;
  const char* loadedVariant;  // loaded by the test before the binding, or none
  const char* loadedFile;     // its file name in the variant's folder
  const char* sysDirVariant;
  fakehost::HostId id;
};
void PrintTo(const LoadedCase& row, std::ostream* os) {
  *os << row.name;
}

using LoadedModuleDeathTest = ScenarioTable<LoadedCase>;

TEST_P(LoadedModuleDeathTest, ComesBeforeLVSysDir) {
  LoadedCase c = GetParam();
  EXPECT_SCENARIO([c](Checks& check) {
    std::optional<ModuleReference> loaded;
    if (c.loadedVariant) loaded.emplace(FakeHostDir(c.loadedVariant) + "/" + c.loadedFile);
    if (loaded) SCENARIO_CHECK(check, loaded->held());
    UseHostDir(FakeHostDir(c.sysDirVariant).c_str());
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    SCENARIO_CHECK(check, HostTickCounter() == c.id);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Order, LoadedModuleDeathTest,
    ::testing::Values(LoadedCase{"NoneLoaded", nullptr, nullptr, "good", fakehost::kGoodHost},
                      LoadedCase{"OneLoaded", "old", kHostModuleName, "good", fakehost::kOldHost},
                      // As a program linked against the host loads it: by its versioned name.
                      LoadedCase{"LoadedUnderVersionedName", "versioned", "Lumivista.lvs.7", "good",
                                 fakehost::kVersionedHost},
                      // Only a version after the name makes a module the host's.
                      LoadedCase{"LoadedUnderAnotherName", "versioned", "Lumivista.lvs.backup",
                                 "good", fakehost::kGoodHost}),
    [](const auto& info) { return std::string(info.param.name); });

// The probe program lives in a folder with a host of its own (tests/host/CMakeLists.txt).
enum class SysDir { kUnset, kEmptyValue, kMissingFolder, kEmptyFolder, kBrokenModule, kHostFolder };

struct ProbeCase {
  const char* name;
  SysDir sysDir;
  const char* variant;  // for kHostFolder
  const char* suffix;
  int bind;
  fakehost::HostId id;
};
void PrintTo(const ProbeCase& row, std::ostream* os) {
  *os << row.name;
}

struct ProbeAnswer {
  int bind = 1;
  unsigned host = 0;
};

std::optional<ProbeAnswer> RunProbe(const char* probe = LV_BINDING_PROBE) {
  std::string command = std::string("'") + probe + "'";
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return std::nullopt;
  ProbeAnswer answer;
  bool read = std::fscanf(out, "bind=%d host=%u", &answer.bind, &answer.host) == 2;
  bool exited = ::pclose(out) == 0;
  return read && exited ? std::optional(answer) : std::nullopt;
}

using OwnFolderDeathTest = ScenarioTable<ProbeCase>;

TEST_P(OwnFolderDeathTest, ComesAfterLVSysDir) {
  ProbeCase c = GetParam();
  EXPECT_SCENARIO([c](Checks& check) {
    TempDir temp;
    std::string dir = temp.Path();
    switch (c.sysDir) {
      case SysDir::kUnset:
        break;
      case SysDir::kEmptyValue:
        dir.clear();
        break;
      case SysDir::kMissingFolder:
        dir = temp.File("missing");
        break;
      case SysDir::kEmptyFolder:
        break;
      case SysDir::kBrokenModule:
        std::ofstream(temp.File(kHostModuleName)) << "not a module";
        break;
      case SysDir::kHostFolder:
        dir = FakeHostDir(c.variant) + c.suffix;
        break;
    }
    UseHostDir(c.sysDir == SysDir::kUnset ? nullptr : dir.c_str());
    std::optional<ProbeAnswer> answer = RunProbe();
    SCENARIO_CHECK(check, answer.has_value());
    if (!answer) return;
    SCENARIO_CHECK(check, answer->bind == c.bind);
    SCENARIO_CHECK(check, answer->host == c.id);
  });
}

using fakehost::kOwnFolderHost;
INSTANTIATE_TEST_SUITE_P(
    Order, OwnFolderDeathTest,
    ::testing::Values(
        ProbeCase{"LVSysDirUnset", SysDir::kUnset, nullptr, "", kNoErr, kOwnFolderHost},
        ProbeCase{"LVSysDirEmpty", SysDir::kEmptyValue, nullptr, "", kNoErr, kOwnFolderHost},
        ProbeCase{"LVSysDirMissing", SysDir::kMissingFolder, nullptr, "", kNoErr, kOwnFolderHost},
        ProbeCase{"LVSysDirWithoutHost", SysDir::kEmptyFolder, nullptr, "", kNoErr, kOwnFolderHost},
        ProbeCase{"LVSysDirModuleDoesNotLoad", SysDir::kBrokenModule, nullptr, "", kNoErr,
                  kOwnFolderHost},
        ProbeCase{"LVSysDirHost", SysDir::kHostFolder, "good", "", kNoErr, fakehost::kGoodHost},
        ProbeCase{"LVSysDirWithTrailingSlash", SysDir::kHostFolder, "good", "/", kNoErr,
                  fakehost::kGoodHost},
        // A module that loads is taken even when it lacks an entry.
        ProbeCase{"LVSysDirIncompleteHost", SysDir::kHostFolder, "nocallcomponent", "",
                  kHostEntryMissing, fakehost::kNoCallComponentHost}),
    [](const auto& info) { return std::string(info.param.name); });

// A second probe stands for the plug-in in the plug-in folder of an install tree whose library
// folder holds a host; no host lies beside the probe itself.
struct InstalledCase {
  const char* name;
  const char* sysDirVariant;  // or none
  bool moved;                 // the tree copied elsewhere first
  fakehost::HostId id;
};
void PrintTo(const InstalledCase& row, std::ostream* os) {
  *os << row.name;
}

using InstallFolderDeathTest = ScenarioTable<InstalledCase>;

TEST_P(InstallFolderDeathTest, ComesAfterTheOwnFolder) {
  InstalledCase c = GetParam();
  EXPECT_SCENARIO([c](Checks& check) {
    std::string sysDir = c.sysDirVariant ? FakeHostDir(c.sysDirVariant) : "";
    UseHostDir(c.sysDirVariant ? sysDir.c_str() : nullptr);
    TempDir temp;
    std::string probe = LV_INSTALLED_BINDING_PROBE;
    if (c.moved) {
      namespace fs = std::filesystem;
      fs::path tree = fs::path(FakeHostDir("prefix"));
      fs::copy(tree, temp.Path(), fs::copy_options::recursive);
      probe = (fs::path(temp.Path()) / fs::path(probe).lexically_relative(tree)).string();
    }
    std::optional<ProbeAnswer> answer = RunProbe(probe.c_str());
    SCENARIO_CHECK(check, answer.has_value());
    if (!answer) return;
    SCENARIO_CHECK(check, answer->bind == kNoErr);
    SCENARIO_CHECK(check, answer->host == c.id);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Order, InstallFolderDeathTest,
    ::testing::Values(InstalledCase{"LVSysDirUnset", nullptr, false, fakehost::kInstalledHost},
                      InstalledCase{"TreeMoved", nullptr, true, fakehost::kInstalledHost},
                      InstalledCase{"LVSysDirHost", "good", false, fakehost::kGoodHost}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::bindingtest
