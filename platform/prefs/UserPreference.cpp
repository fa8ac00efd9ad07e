// A user preference as an atom container: one 'acky' atom with ID 1 whose data is the value's
// text, without a terminator.
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/prefs/AtomContainer.h"
#include "platform/prefs/Preferences.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

}  // namespace
}  // namespace lvp

// Preferences are known by name alone: neither the type nor the flags select among them.
lv::OSErr lvp::HostGetUserPreference(lv::FourCC, const char* name, int32_t,
                                     lv::AtomContainer* value) {
  if (!value) return lv::kParamErr;
  *value = nullptr;
  if (!name || !*name) return lv::kParamErr;
  std::optional<std::string> text = FindPreference(name);
  if (!text) return lv::kFnfErr;  // no such preference
  lv::AtomContainer container = nullptr;
  if (lv::OSErr error = HostNewAtomContainer(&container)) return error;
  auto* bytes = reinterpret_cast<const uint8_t*>(text->data());
  if (lv::OSErr error = InsertChildAtom(container, lv::kContainerAtom, "acky"_4cc, 1,
                                        {bytes, text->size()}, nullptr)) {
    HostDisposeAtomContainer(container);
    return error;
  }
  *value = container;
  return 0;
}
