// Instances of components by component, or of the host's preferred component of a kind.
#include <initializer_list>

#include "platform/PlatformOps.h"
#include "platform/codecs/CodecComponents.h"

namespace lvp {
namespace {

// The first component matching that opens.
lv::ComponentInstance FirstThatOpens(const lv::ComponentDescription& looking) {
  for (lv::Component c = HostFindComponent(nullptr, &looking); c;
       c = HostFindComponent(c, &looking)) {
    if (lv::ComponentInstance ci = HostInstantiateComponent(c)) return ci;
  }
  return nullptr;
}

}  // namespace
}  // namespace lvp

lv::ComponentInstance lvp::HostInstantiateComponent(lv::Component component) {
  lv::ComponentInstance ci = nullptr;
  return HostOpenComponent(component, &ci) == 0 ? ci : nullptr;
}

// The host's own component of the kind is preferred; any other that opens comes next.
lv::ComponentInstance lvp::HostInstantiateDefaultComponent(lv::FourCC componentType,
                                                           lv::FourCC componentSubType) {
  if (!componentType) return nullptr;
  for (lv::FourCC manufacturer : {kHostManufacturer, lv::FourCC(0)}) {
    lv::ComponentDescription looking{componentType, componentSubType, manufacturer, 0, 0};
    if (lv::ComponentInstance ci = FirstThatOpens(looking)) return ci;
  }
  return nullptr;
}
