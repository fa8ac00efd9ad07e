// Helpers of the binding tests. The binding state is process-wide, so every scenario runs in a
// fresh process and exits 0 when each of its checks held.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/TempDir.h"

namespace lv::bindingtest {

// Checks inside a scenario's process; each failure is told on stderr, which the test shows.
class Checks {
 public:
  void operator()(bool ok, const char* what, int line);
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};
#define SCENARIO_CHECK(checks, condition) (checks)((condition), #condition, __LINE__)

using Scenario = std::function<void(Checks&)>;
[[noreturn]] void RunScenario(const Scenario& scenario);

#define EXPECT_SCENARIO(scenario) \
  EXPECT_EXIT(::lv::bindingtest::RunScenario(scenario), ::testing::ExitedWithCode(0), "")

// Each scenario re-runs the test program, so no binding state leaks between scenarios.
class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A table of scenarios, one row each.
template <class Row>
class ScenarioTable : public BindingTest, public ::testing::WithParamInterface<Row> {};

// The folder of a fake host variant (see tests/host/CMakeLists.txt), and its module.
std::string FakeHostDir(const std::string& variant);
std::string FakeHostPath(const std::string& variant);

// Points LVSysDir at a folder; null unsets it.
void UseHostDir(const char* dir);

bool IsLoaded(const std::string& path);

// A host module installed where the binding looks after LVSysDir would be found by scenarios
// that expect no host.
bool HostInstalledBesideTests();

// The test's own reference to a module.
class ModuleReference {
 public:
  explicit ModuleReference(const std::string& path);
  ~ModuleReference();
  ModuleReference(const ModuleReference&) = delete;
  ModuleReference& operator=(const ModuleReference&) = delete;

  bool held() const { return module_ != nullptr; }
  void* Data(const char* name) const;

 private:
  void* module_;
};

using lvtest::TempDir;

}  // namespace lv::bindingtest
