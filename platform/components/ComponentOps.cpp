// The component manager's host operations and the registration of a plug-in manifest.
#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/ComponentCall.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/components/ComponentManager.h"
#include "platform/components/Manifest.h"
#include "platform/components/Registry.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/Handles.h"

namespace lvp {
namespace {

// The host sends open and close itself, from HostOpenComponent and HostCloseComponent, and only to
// components reached through a dispatch entry; internal ones never see them.
constexpr int16_t kOpenSelect = -1;
constexpr int16_t kCloseSelect = -2;
constexpr int16_t kImportFromDataRefSelect = 16;

// A zero type, subtype or manufacturer in `want` matches anything. Flags are compared only in the
// bits of the mask, so a zero mask accepts any flags. With mask 0x3 and wanted flags 0x1, a
// component with flags 0x5 matches (0x5 & 0x3 is 0x1), while one with 0x3 does not.
bool Matches(const lv::ComponentDescription& have, const lv::ComponentDescription& want) {
  return (!want.componentType || want.componentType == have.componentType) &&
         (!want.componentSubType || want.componentSubType == have.componentSubType) &&
         (!want.componentManufacturer ||
          want.componentManufacturer == have.componentManufacturer) &&
         (have.componentFlags & want.componentFlagsMask) ==
             (want.componentFlags & want.componentFlagsMask);
}

// The 'mime' resource as the host hands it out: a line per MIME type, its extensions after a
// tab, separated by spaces.
std::string MimeResourceText(const std::vector<MimeEntry>& entries) {
  std::string text;
  for (const MimeEntry& e : entries) {
    text += e.mimeType;
    // The tab is written even for a type without extensions, so each line keeps the same two
    // fields.
    text += '\t';
    for (size_t i = 0; i < e.extensions.size(); ++i) {
      if (i) text += ' ';
      text += e.extensions[i];
    }
    text += '\n';
  }
  return text;
}

}  // namespace

lv::OSErr RegisterManifest(const std::string& manifestPath, std::string* message) {
  std::string why;
  Manifest manifest;
  if (!ReadManifest(manifestPath, manifest, why)) {
    if (message) *message = why;
    return lv::kParamErr;
  }
  Registry& registry = Registry::Instance();
  // The library comes before the components because their entries are symbols looked up in it.
  void* library = registry.LoadLibrary(manifest.library, &why);
  if (!library) {
    if (message) *message = manifest.library + ": the plug-in library cannot be loaded: " + why;
    return lv::kCantOpenHandler;
  }
  for (const ManifestComponent& c : manifest.components) {
    auto entry = reinterpret_cast<lv::ComponentDispatchEntry>(dlsym(library, c.entry.c_str()));
    if (!entry) {
      if (message) *message = manifest.library + " has no entry " + c.entry;
      return lv::kCantOpenHandler;
    }
    // A manifest registered again adds nothing: its library stays loaded once.
    if (registry.FindRegistered(entry, c.description)) continue;
    // The record is already in the registry here; the path is filled in afterwards through the
    // returned pointer.
    RegisterPluginComponent(c.name, c.description, entry, c.version, c.mimeResource)->libraryPath =
        manifest.library;
  }
  for (auto& [id, entries] : manifest.mimeResources) registry.AddMimeResource(id, entries);
  // The hook runs last, when the manifest's components and MIME resources are already in the
  // registry. Its result is not looked at, and a symbol that is not found does not fail the
  // registration.
  if (!manifest.startupHook.empty()) {
    using Hook = int16_t (*)();
    if (auto hook = reinterpret_cast<Hook>(dlsym(library, manifest.startupHook.c_str()))) hook();
  }
  return 0;
}

lv::Component RegisterPluginComponent(const std::string& name, lv::ComponentDescription description,
                                      lv::ComponentDispatchEntry entry, int32_t version,
                                      int16_t mimeResource) {
  // The registry owns the record. It holds records by pointer, so the address returned stays good
  // as more components are added.
  return Registry::Instance().Add(EntryRecord(name, description, entry, version, mimeResource));
}

}  // namespace lvp

using lvp::Registry;

lv::ComponentResult lvp::HostCallComponent(lv::ComponentInstance ci,
                                           lv::ComponentParameters* params) {
  // The instance is looked up before it is used, so a null or already closed one is answered with
  // an error instead of being dereferenced.
  if (!Registry::Instance().IsInstance(ci)) return lv::kBadComponentInstance;
  return CallComponent(ci, params);
}

lv::OSErr lvp::HostOpenComponent(lv::Component component, lv::ComponentInstance* instance) {
  if (!instance) return lv::kParamErr;
  *instance = nullptr;
  Registry& registry = Registry::Instance();
  if (!registry.Contains(component)) return lv::kParamErr;
  // Memory that runs out answers -108: nothing may throw across the component entries.
  std::unique_ptr<lv::ComponentInstanceRecord> ci(
      AllocationFails() ? nullptr : new (std::nothrow) lv::ComponentInstanceRecord());
  if (!ci) {
    SetLastAllocError(lv::kMemFullErr);
    return lv::kMemFullErr;
  }
  ci->component = component;
  // An internal component is an object of the host: it gets no open call, and its instance is
  // registered only once that object exists.
  if (component->makeInternal) {
    try {
      ci->internal = component->makeInternal();
    } catch (const std::bad_alloc&) {
    }
    // A factory that returns null and one that throws bad_alloc both end here. The record is still
    // held by `ci`, which frees it on return, and the caller's instance stays null.
    if (!ci->internal || !registry.AddInstance(ci.get())) return lv::kMemFullErr;
    *instance = ci.release();
    return 0;
  }
  // The instance must be registered before the open call: the entry may call
  // HostSetInstanceStorage or HostGetInstanceComponent while it opens, and both ignore an instance
  // the registry does not know. Storage is null in this call, as none has been set yet.
  if (!registry.AddInstance(ci.get())) return lv::kMemFullErr;
  lv::ComponentParameters open = lv::MakeParameters(kOpenSelect, ci.get());
  lv::ComponentResult result = component->entry(&open, nullptr);
  // A refused open gets no close call. The instance leaves the registry before `ci` frees it, so
  // no freed address stays listed.
  if (result != 0) {
    registry.RemoveInstance(ci.get());
    return lv::OSErr(result);
  }
  *instance = ci.release();
  return 0;
}

// Continues a search after `previous`, in registry order; null starts at the first component.
// Passing each result back in walks through all matches until null. A `previous` that is not in
// the registry is never passed, so the answer is null.
lv::Component lvp::HostFindComponent(lv::Component previous,
                                     const lv::ComponentDescription* looking) {
  if (!looking) return nullptr;
  bool passed = previous == nullptr;
  for (lv::Component c : Registry::Instance().All()) {
    if (!passed) {
      passed = c == previous;
      continue;
    }
    if (Matches(c->description, *looking)) return c;
  }
  return nullptr;
}

// There is no result to report through, so a call for an unknown instance does nothing.
void lvp::HostSetInstanceStorage(lv::ComponentInstance ci, void* storage) {
  if (Registry::Instance().IsInstance(ci)) ci->storage = storage;
}

lv::Component lvp::HostGetInstanceComponent(lv::ComponentInstance ci) {
  return Registry::Instance().IsInstance(ci) ? ci->component : nullptr;
}

lv::OSErr lvp::HostGetComponentDescription(lv::Component component,
                                           lv::ComponentDescription* description) {
  if (!description || !Registry::Instance().Contains(component)) return lv::kParamErr;
  *description = component->description;
  return 0;
}

lv::OSErr lvp::HostLoadComponentResource(lv::ComponentInstance ci, lv::FourCC resourceType,
                                         int16_t resourceID, lv::Handle* resource) {
  using namespace lv::fourcc_literals;
  if (!resource) return lv::kParamErr;
  *resource = nullptr;
  if (!Registry::Instance().IsInstance(ci)) return lv::kBadComponentInstance;
  MimeList entries = Registry::Instance().Mime(resourceID);
  if (resourceType != "mime"_4cc || !entries) return lv::kResNotFound;
  // The text is built anew on each call, and the size handed over counts its bytes without a
  // terminating zero.
  std::string text = MimeResourceText(*entries);
  *resource = NewHandleFromBytes(text.data(), int32_t(text.size()));
  return *resource ? 0 : lv::kMemFullErr;
}

lv::OSErr lvp::HostCloseComponent(lv::ComponentInstance ci) {
  Registry& registry = Registry::Instance();
  // Removal doubles as the validity check: a second close of the same instance finds nothing to
  // remove and returns before the record is touched.
  if (!registry.RemoveInstance(ci)) return lv::kBadComponentInstance;
  // The record is owned from here on, so it outlives the close call below and is freed on either
  // return, even when the entry reports an error. During that call the instance is no longer
  // registered, so host operations that check it refuse it.
  std::unique_ptr<lv::ComponentInstanceRecord> owner(ci);
  if (ci->internal) return 0;
  lv::ComponentParameters close = lv::MakeParameters(kCloseSelect, ci);
  return lv::OSErr(ci->component->entry(&close, ci->storage));
}

lv::ComponentResult lvp::HostCallImportFromDataRef(lv::ComponentInstance ci, lv::Handle dataRef,
                                                   lv::FourCC dataRefType, lv::Movie movie,
                                                   lv::Track targetTrack, lv::Track* usedTrack,
                                                   lv::TimeValue atTime,
                                                   lv::TimeValue* addedDuration, int32_t inFlags,
                                                   int32_t* outFlags) {
  // The data reference and what follows are packed in declaration order; the instance is not among
  // them, as it goes to HostCallComponent, which checks it.
  lv::ComponentParameters p =
      lv::MakeParameters(kImportFromDataRefSelect, dataRef, dataRefType, movie, targetTrack,
                         usedTrack, atTime, addedDuration, inFlags, outFlags);
  return HostCallComponent(ci, &p);
}

// The start-up query answers the host's version; the register keeps what the plug-in relays.
int32_t lvp::HostStartupQuery(int32_t what) {
  if (what != 1) return 0;
  // One byte each for major, minor and build, with the lowest byte zero: 1, 2 and 3 give
  // 0x01020300. The shifts are done unsigned so that a large major cannot overflow a signed int.
  return int32_t(uint32_t(LV_VERSION_MAJOR) << 24 | uint32_t(LV_VERSION_MINOR) << 16 |
                 uint32_t(LV_VERSION_BUILD) << 8);
}

lv::OSErr lvp::HostStartupRegister(int32_t value) {
  SetStartupRegistration(value);
  return 0;
}
