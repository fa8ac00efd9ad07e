/*
 * Runs each scenario in a process of its own and turns its failed checks into the exit code. The
 * other helpers work on the same process-wide state, the environment and the loaded modules, so a
 * scenario sets the host folder before its first host call.
 */
#include "tests/host/BindingScenario.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/HostTypes.h"

namespace lv::bindingtest {

void Checks::operator()(bool ok, const char* what, int line) {
  if (ok) return;
  std::fprintf(stderr, "line %d: failed: %s\n", line, what);
  ++failures_;
}

void RunScenario(const Scenario& scenario) {
  Checks checks;
  scenario(checks);
  std::fflush(stderr);
  // Exiting here keeps control from returning to the test body; the code is 1 however many checks
  // failed.
  std::exit(checks.failures() == 0 ? 0 : 1);
}

std::string FakeHostDir(const std::string& variant) {
  return std::string(LV_FAKE_HOSTS_DIR) + "/" + variant;
}

std::string FakeHostPath(const std::string& variant) {
  return FakeHostDir(variant) + "/" + kHostModuleName;
}

void UseHostDir(const char* dir) {
  if (dir)
    ::setenv("LVSysDir", dir, 1);
  else
    ::unsetenv("LVSysDir");
}

bool IsLoaded(const std::string& path) {
  // RTLD_NOLOAD never loads the module, but a hit still adds a reference, which dlclose gives
  // back.
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (module) dlclose(module);
  return module != nullptr;
}

bool HostInstalledBesideTests() {
  namespace fs = std::filesystem;
  fs::path ownFolder = fs::read_symlink("/proc/self/exe").parent_path();
  for (const fs::path& dir : {ownFolder, ownFolder / LV_HOST_FROM_PLUGIN})
    if (fs::exists(dir / kHostModuleName)) return true;
  return false;
}

ModuleReference::ModuleReference(const std::string& path)
    : module_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

void* ModuleReference::Data(const char* name) const {
  return module_ ? dlsym(module_, name) : nullptr;
}

ModuleReference::~ModuleReference() {
  if (module_) dlclose(module_);
}

}  // namespace lv::bindingtest
