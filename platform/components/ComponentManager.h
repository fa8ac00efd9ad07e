// The component manager: registered components, their instances and resources.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

// A component that the host implements itself, such as a data handler.
class InternalComponent {
 public:
  virtual ~InternalComponent() = default;
};

// A MIME type and the file extensions that go with it.
struct MimeEntry {
  std::string mimeType;
  std::vector<std::string> extensions;
};

}  // namespace lvp

struct lv::ComponentRecord {
  std::string name;  // the component's own name, such as "Eat3GPP"
  lv::ComponentDescription description{};
  int32_t version = 0;
  std::string libraryPath;                     // empty for the host's own components
  lv::ComponentDispatchEntry entry = nullptr;  // a plug-in component's dispatch entry
  std::function<std::unique_ptr<lvp::InternalComponent>()> makeInternal;  // the host's own
  int16_t mimeResource = 0;  // the 'mime' list that describes the files it reads; 0 for none
};

struct lv::ComponentInstanceRecord {
  lv::ComponentRecord* component = nullptr;
  void* storage = nullptr;
  std::unique_ptr<lvp::InternalComponent> internal;
};

namespace lvp {

// Registers the components that a manifest lists, loading the plug-in library beside it.
// Returns 0, or an error with a sentence in `message`.
LVP_API lv::OSErr RegisterManifest(const std::string& manifestPath, std::string* message);

// Registers a plug-in component reached through its dispatch entry.
LVP_API lv::Component RegisterPluginComponent(const std::string& name,
                                              lv::ComponentDescription description,
                                              lv::ComponentDispatchEntry entry, int32_t version,
                                              int16_t mimeResource);

// Registers a component of the host itself.
LVP_API lv::Component RegisterInternalComponent(
    const std::string& name, lv::ComponentDescription description,
    std::function<std::unique_ptr<InternalComponent>()> make);

// Registers a component of the host itself that is reached through a dispatch entry as a
// plug-in's is (a movie importer), with the MIME list of the files it reads under `mimeResource`.
// For the host's own registration, which the registry runs once as it starts.
lv::Component RegisterHostEntryComponent(const std::string& name,
                                         lv::ComponentDescription description,
                                         lv::ComponentDispatchEntry entry, int32_t version,
                                         int16_t mimeResource, std::vector<MimeEntry> mime);

// Every registered component, in registration order.
LVP_API std::vector<lv::Component> RegisteredComponents();

// The MIME list resource of an id, as the manifest gave it; none when there is none. The list
// stays whole for as long as it is held, though a registration replaces it meanwhile.
using MimeList = std::shared_ptr<const std::vector<MimeEntry>>;
LVP_API MimeList MimeResource(int16_t id);

// The default manifest: LV_MANIFEST, else the one in the plug-in folder under the folder of
// this host module.
LVP_API std::string DefaultManifestPath();

// A call into a component instance with a parameter block.
LVP_API lv::ComponentResult CallComponent(lv::ComponentInstance ci,
                                          lv::ComponentParameters* params);

// The instance's host-side object, when it is one of the host's own components.
template <class T>
T* InternalOf(lv::ComponentInstance ci) {
  return ci && ci->internal ? dynamic_cast<T*>(ci->internal.get()) : nullptr;
}

// Every selector, ascending, for which the component's SupportsSelector answers 1.
LVP_API std::vector<int16_t> ComponentSupportedSelectors(lv::Component component);

// The value that the plug-in's start-up hook registered, 0 before it ran.
LVP_API int32_t StartupRegistration();

}  // namespace lvp
