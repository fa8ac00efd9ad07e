#include "host/HostBinding.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"

#ifndef LV_HOST_FROM_PLUGIN
#define LV_HOST_FROM_PLUGIN ".."
#endif

namespace lv::binding {
namespace {

constexpr uint32_t kMinimumHostVersion = 0x07000200;
constexpr char kDispatcherSymbol[] = "theLumivistaDispatcher";
constexpr char kCallComponentSymbol[] = "_CallComponent";
constexpr char kCallWithStorageSymbol[] = "_CallComponentFunctionWithStorage";

struct BindingState {
  std::atomic<HostDispatcher> dispatcher{nullptr};
  std::atomic<CallComponentEntry> callComponent{nullptr};
  std::atomic<CallWithStorageEntry> callWithStorage{nullptr};
  void* module = nullptr;
  std::atomic<bool> versionTested{false};  // set after versionGood
  std::atomic<bool> versionGood{false};
  std::recursive_mutex lock;  // the version test calls back into host operations
};

BindingState& State() {
  static BindingState state;
  return state;
}

// HostLookupDataSymbol's callers read an allocator, a pointer-sized object, through its answer;
// for an old host that reads as none.
constexpr BaseAllocator kZeroWord = nullptr;

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DirectoryOf(const std::string& file) {
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The host module by its name, or by the versioned name it is loaded under when a program
// linked against it ("Lumivista.lvs.7").
bool IsHostModuleName(const std::string& name) {
  std::string_view module(kHostModuleName);
  if (!name.starts_with(module)) return false;
  std::string_view version = std::string_view(name).substr(module.size());
  if (version.empty()) return true;
  return version.size() > 1 && version[0] == '.' &&
         version.find_first_not_of("0123456789.") == std::string_view::npos;
}

int FindLoadedHost(dl_phdr_info* info, size_t, void* out) {
  if (info->dlpi_name && IsHostModuleName(BaseName(info->dlpi_name))) {
    *static_cast<std::string*>(out) = DirectoryOf(info->dlpi_name);
    return 1;
  }
  return 0;
}

// Where the host module may be, in order: beside an already loaded host module, the folder
// of LVSysDir, the folder of this library, and the install library folder as seen from the
// install plug-in folder (relative, so that a moved install tree still binds).
std::vector<std::string> HostDirectories() {
  std::vector<std::string> dirs;
  std::string loaded;
  dl_iterate_phdr(FindLoadedHost, &loaded);
  if (!loaded.empty()) dirs.push_back(loaded);
  if (const char* sysDir = std::getenv("LVSysDir"); sysDir && *sysDir) dirs.emplace_back(sysDir);
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&Bind), &self) && self.dli_fname) {
    std::string own = DirectoryOf(self.dli_fname);
    dirs.push_back(own);
    dirs.push_back(own + "/" + LV_HOST_FROM_PLUGIN);
  }
  std::vector<std::string> existing;
  for (auto& dir : dirs)
    if (IsDirectory(dir)) existing.push_back(dir);
  return existing;
}

struct LoadedHost {
  void* module = nullptr;
  bool heldElsewhere = false;  // already loaded by someone else before this load
};

bool AlreadyLoaded(const std::string& path) {
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (module) dlclose(module);
  return module != nullptr;
}

// Loads the host module from the first folder that holds a loadable one.
LoadedHost LoadHostModule() {
  for (const std::string& dir : HostDirectories()) {
    std::string path = dir + "/" + kHostModuleName;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) continue;
    bool heldElsewhere = AlreadyLoaded(path);
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return {module, heldElsewhere};
  }
  return {};
}

std::optional<std::string> ModulePath(void* module) {
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return std::nullopt;
  return std::string(map->l_name);
}

template <class T>
T Symbol(void* module, const char* name) {
  return reinterpret_cast<T>(dlsym(module, name));
}

// Drops every operation's function, then asks the dispatcher for each again.
void ResolveOperations(HostDispatcher dispatcher) {
  for (std::atomic<HostProc>& function : detail::gResolved.functions)
    function.store(nullptr, std::memory_order_release);
  for (size_t place = 0; place < operation::kCount; ++place)
    detail::gResolved.functions[place].store(dispatcher(operation::kSelectors[place]),
                                             std::memory_order_release);
}

}  // namespace

namespace detail {
constinit ResolvedOperations gResolved;
}  // namespace detail

uint32_t ModuleFileVersion(const char* path) {
  void* module = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
  if (!module) return 0;
  uint32_t packed = 0;
  auto* record = static_cast<const HostVersionRecord*>(dlsym(module, kHostVersionSymbol));
  if (record && record->magic == kHostVersionMagic)
    packed = uint32_t(record->major) << 24 | uint32_t(record->minor) << 16 |
             uint32_t(record->build) << 8 | record->revision;
  dlclose(module);
  return packed;
}

bool HostVersionGood() {
  BindingState& s = State();
  if (s.versionTested.load(std::memory_order_acquire)) return s.versionGood.load();
  std::lock_guard guard(s.lock);
  if (s.versionTested) return s.versionGood;
  void* module = s.module;
  bool loadedHere = false;
  if (!module) {
    module = LoadHostModule().module;
    loadedHere = module != nullptr;
  }
  if (!module) return false;  // not cached: tried again at its next use
  std::optional<std::string> path = ModulePath(module);
  if (path) {
    s.versionGood = ModuleFileVersion(path->c_str()) >= kMinimumHostVersion;
    s.versionTested = true;
  }
  if (loadedHere) dlclose(module);
  return s.versionGood;
}

OSErr Bind() {
  BindingState& s = State();
  std::lock_guard guard(s.lock);
  if (!detail::gResolved.hookSet.load()) return kNoErr;
  bool loadedNow = false;
  bool heldElsewhere = false;
  if (!s.module) {
    LoadedHost host = LoadHostModule();
    if (!host.module) return kHostNotBound;
    s.module = host.module;
    loadedNow = true;
    heldElsewhere = host.heldElsewhere;
  }
  auto withStorage = Symbol<CallWithStorageEntry>(s.module, kCallWithStorageSymbol);
  auto callComponent = Symbol<CallComponentEntry>(s.module, kCallComponentSymbol);
  auto dispatcher = Symbol<HostDispatcher>(s.module, kDispatcherSymbol);
  if (withStorage) s.callWithStorage = withStorage;
  if (callComponent) s.callComponent = callComponent;
  if (dispatcher && dispatcher != s.dispatcher.load()) {
    s.dispatcher = dispatcher;
    ResolveOperations(dispatcher);
  }
  if (!withStorage || !callComponent || !dispatcher) return kHostEntryMissing;
  detail::gResolved.hookSet = false;
  // The host may let the library drop its own reference. The resolved entries stay in use, so
  // the reference goes only when someone else already held the module: dropping the last one
  // would unmap the code the entries point into.
  if (loadedNow && HostVersionGood() && HostLibraryMayUnload() && heldElsewhere) {
    dlclose(s.module);
    s.module = nullptr;
  }
  return kNoErr;
}

CallWithStorageEntry CallWithStorage() {
  return State().callWithStorage.load(std::memory_order_acquire);
}

const void* DataSymbolFallback() {
  return &kZeroWord;
}

}  // namespace lv::binding
