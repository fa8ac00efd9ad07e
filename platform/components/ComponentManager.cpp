/*
 * Keeps the registered components, open instances, MIME lists and loaded libraries, and passes
 * calls on to a component's dispatch entry. The registration functions fill in a record and hand
 * it to the registry, which owns it from then on; the raw pointer that comes back identifies the
 * component. One mutex guards the registry's lists, and the queries return copies or shared
 * pointers, so callers work on the results without holding it. CallComponent and the start-up
 * value do not take that lock.
 */
#include "platform/components/ComponentManager.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string_view>

#include "host/HostErrors.h"
#include "platform/components/Manifest.h"
#include "platform/components/Registry.h"

namespace lvp {
// Never destroyed: plug-in instances may still be closed while the process exits.
Registry& Registry::WithoutBuiltins() {
  // A function-local static is initialised once, even when several threads get here first
  // together.
  static Registry* registry = new Registry();
  return *registry;
}

// The returned pointer stays good as the vector grows, because growth moves the unique_ptrs and
// not the records they own.
lv::Component Registry::Add(std::unique_ptr<lv::ComponentRecord> record) {
  std::lock_guard guard(lock_);
  components_.push_back(std::move(record));
  return components_.back().get();
}

// Compares addresses without following `component`, so it can be asked about a pointer that is not
// a component at all.
bool Registry::Contains(lv::Component component) const {
  std::lock_guard guard(lock_);
  for (const auto& c : components_)
    if (c.get() == component) return true;
  return false;
}

std::vector<lv::Component> Registry::All() const {
  std::lock_guard guard(lock_);
  std::vector<lv::Component> all;
  for (const auto& c : components_) all.push_back(c.get());
  return all;
}

bool Registry::AddInstance(lv::ComponentInstance ci) {
  std::lock_guard guard(lock_);
  // A failed push_back leaves the list as it was, so running out of memory becomes a plain false
  // for the caller.
  try {
    instances_.push_back(ci);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool Registry::RemoveInstance(lv::ComponentInstance ci) {
  std::lock_guard guard(lock_);
  auto it = std::find(instances_.begin(), instances_.end(), ci);
  // An unknown instance, or one removed already, gives false and does not raise the removal count.
  if (it == instances_.end()) return false;
  instances_.erase(it);
  removals_.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

bool Registry::IsInstance(lv::ComponentInstance ci) const {
  std::lock_guard guard(lock_);
  return std::find(instances_.begin(), instances_.end(), ci) != instances_.end();
}

void Registry::AddMimeResource(int16_t id, std::vector<MimeEntry> entries) {
  auto list = std::make_shared<const std::vector<MimeEntry>>(std::move(entries));
  std::lock_guard guard(lock_);
  // Replaces the pointer, not the list behind it, so whoever holds the earlier list can go on
  // reading it.
  mimeResources_[id] = std::move(list);
}

lv::Component Registry::FindRegistered(lv::ComponentDispatchEntry entry,
                                       const lv::ComponentDescription& description) const {
  std::lock_guard guard(lock_);
  for (const auto& c : components_) {
    const lv::ComponentDescription& d = c->description;
    // The entry alone is not enough, as several components may share one. Name and version are not
    // compared, and the earliest registered match wins.
    if (c->entry == entry && d.componentType == description.componentType &&
        d.componentSubType == description.componentSubType &&
        d.componentManufacturer == description.componentManufacturer)
      return c.get();
  }
  return nullptr;
}

MimeList Registry::Mime(int16_t id) const {
  std::lock_guard guard(lock_);
  auto it = mimeResources_.find(id);
  return it == mimeResources_.end() ? nullptr : it->second;
}

void* Registry::LoadLibrary(const std::string& path, std::string* message) {
  // Held across dlopen, so two threads asking for the same path cannot both load and record it.
  // The mutex is not recursive: initialisers that the library runs during loading must not call
  // back into this registry.
  std::lock_guard guard(lock_);
  for (const auto& [loaded, handle] : libraries_)
    if (loaded == path) return handle;
  // RTLD_NOW makes unresolved functions fail here instead of at their first call. A failure is not
  // recorded, so a later request tries again.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (message) *message = dlerror();
    return nullptr;
  }
  libraries_.emplace_back(path, handle);
  return handle;
}

lv::Component RegisterInternalComponent(const std::string& name,
                                        lv::ComponentDescription description,
                                        std::function<std::unique_ptr<InternalComponent>()> make) {
  auto record = std::make_unique<lv::ComponentRecord>();
  record->name = name;
  record->description = description;
  // `entry` stays null for these components, so CallComponent answers kBadSelector for their
  // instances.
  record->makeInternal = std::move(make);
  return Registry::WithoutBuiltins().Add(std::move(record));
}

lv::Component RegisterHostEntryComponent(const std::string& name,
                                         lv::ComponentDescription description,
                                         lv::ComponentDispatchEntry entry, int32_t version,
                                         int16_t mimeResource, std::vector<MimeEntry> mime) {
  Registry& registry = Registry::WithoutBuiltins();
  // The MIME list goes in before the component, so whoever finds the component can also find its
  // list.
  registry.AddMimeResource(mimeResource, std::move(mime));
  return registry.Add(EntryRecord(name, description, entry, version, mimeResource));
}

std::unique_ptr<lv::ComponentRecord> EntryRecord(const std::string& name,
                                                 lv::ComponentDescription description,
                                                 lv::ComponentDispatchEntry entry, int32_t version,
                                                 int16_t mimeResource) {
  auto record = std::make_unique<lv::ComponentRecord>();
  record->name = name;
  record->description = description;
  record->version = version;
  record->entry = entry;
  record->mimeResource = mimeResource;
  return record;
}

std::vector<lv::Component> RegisteredComponents() {
  return Registry::Instance().All();
}

MimeList MimeResource(int16_t id) {
  return Registry::Instance().Mime(id);
}

std::string DefaultManifestPath() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("LV_MANIFEST"); env && *env) return env;
  // Looking up this function's own address yields the path of the module that contains it, which
  // need not be the main program.
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&DefaultManifestPath), &self) || !self.dli_fname)
    return kManifestFileName;
  // The module's folder, kept as the loader wrote it: the library path read from the manifest
  // is normalised.
  std::string_view module(self.dli_fname);
  size_t slash = module.rfind('/');
  // Keeps the slash: "/a/b/host.so" gives "/a/b/". A path without a slash gives an empty folder,
  // which makes the result relative.
  std::string path(module.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  return path.append(LV_PLUGIN_FROM_HOST).append("/").append(kManifestFileName);
}

lv::ComponentResult CallComponent(lv::ComponentInstance ci, lv::ComponentParameters* params) {
  // An instance without a dispatch entry gets the same answer as a null argument. The instance is
  // not looked up in the registry, so the caller must pass one that is still open.
  if (!ci || !params || !ci->component || !ci->component->entry) return lv::kBadSelector;
  return ci->component->entry(params, ci->storage);
}

namespace {
// Written by every registration's start-up hook while others may read it.
std::atomic<int32_t> gStartupRegistration{0};
}  // namespace

int32_t StartupRegistration() {
  return gStartupRegistration.load(std::memory_order_acquire);
}
// The release store pairs with the acquire load above: a thread that reads the new value also sees
// what the hook wrote before setting it.
void SetStartupRegistration(int32_t value) {
  gStartupRegistration.store(value, std::memory_order_release);
}

}  // namespace lvp
