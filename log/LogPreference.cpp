// The switch of the log files: a user preference read as text.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "log/LogFiles.h"

namespace lv {

using namespace fourcc_literals;

namespace {

constexpr int32_t kPreferenceFlags = 0;
constexpr int32_t kValueCapacity = 255;

}  // namespace

// Items without data are passed over: the first with data decides.
bool LOG_PreferenceSaysTrue(AtomContainer preference) {
  for (int index = 1; index <= INT16_MAX; ++index) {
    Atom item = HostFindChildAtomByIndex(preference, kContainerAtom, "acky"_4cc, int16_t(index));
    if (!item) return false;
    char text[kValueCapacity];
    int32_t copied = 0;
    if (HostCopyAtomData(preference, item, kValueCapacity, text, &copied) != 0 || copied <= 0)
      continue;
    copied = std::min(copied, kValueCapacity);
    HostLowercaseText(text, copied);
    std::string_view value(text, size_t(copied));
    return value == "true" || value == "1";
  }
  return false;
}

OSErr LOG_ReadBoolPreference(const char* name, bool* on) {
  if (!on) return kParamErr;
  *on = false;
  AtomContainer read = nullptr;
  OSErr error = HostGetUserPreference(0, name, kPreferenceFlags, &read);
  UniqueAtomContainer preference(read);
  if (error) return error;
  *on = preference && LOG_PreferenceSaysTrue(preference.get());
  return 0;
}

}  // namespace lv
