// Where the binding finds the host module: an already loaded Lumivista.lvs, then the folder in
// LVSysDir, then the folder of the library itself, then the install library folder; the first
// folder that holds a loadable module wins.
#include <gtest/gtest.h>

#include <cstdio>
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
    if (c.loadedVariant) loaded.emplace(FakeHostPath(c.loadedVariant));
    if (loaded) SCENARIO_CHECK(check, loaded->held());
    UseHostDir(FakeHostDir(c.sysDirVariant).c_str());
    SCENARIO_CHECK(check, binding::Bind() == kNoErr);
    SCENARIO_CHECK(check, HostTickCounter() == c.id);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Order, LoadedModuleDeathTest,
    ::testing::Values(LoadedCase{"NoneLoaded", nullptr, "good", fakehost::kGoodHost},
                      LoadedCase{"OneLoaded", "old", "good", fakehost::kOldHost}),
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

std::optional<ProbeAnswer> RunProbe() {
  std::string command = std::string("'") + LV_BINDING_PROBE + "'";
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

}  // namespace
}  // namespace lv::bindingtest
