// The component manager's property calls.
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/codecs/ComponentProperties.h"
#include "platform/components/ComponentManager.h"
#include "platform/components/Registry.h"

lv::ComponentResult lvp::HostComponentGetProperty(lv::ComponentInstance ci,
                                                  lv::FourCC propertyClass, lv::FourCC propertyID,
                                                  uint32_t valueSize, void* value,
                                                  uint32_t* sizeUsed) {
  // Cleared before any check, so the early errors below report a size of 0.
  if (sizeUsed) *sizeUsed = 0;
  // Must come before InternalOf, so that only a registered instance is looked into.
  if (!Registry::Instance().IsInstance(ci)) return lv::kBadComponentInstance;
  ComponentPropertySource* source = InternalOf<ComponentPropertySource>(ci);
  // A component without the property interface gives the same error as one that does not know the
  // property.
  if (!source) return lv::kPropertyNotSupportedErr;
  return source->GetProperty(propertyClass, propertyID, valueSize, value, sizeUsed);
}

// No component of the host has a property that can be set.
lv::ComponentResult lvp::HostComponentSetProperty(lv::ComponentInstance ci, lv::FourCC, lv::FourCC,
                                                  uint32_t, const void*) {
  // Checked first, so a caller can tell a bad instance from a property that cannot be set.
  if (!Registry::Instance().IsInstance(ci)) return lv::kBadComponentInstance;
  return lv::kPropertyNotSupportedErr;
}
