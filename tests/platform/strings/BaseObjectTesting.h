// Helpers for tests of the base services: allocators by name, owned objects, strings from and
// to UTF-8 text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/BaseAllocators.h"
#include "platform/PlatformOps.h"

namespace lvtest {

constexpr lv::TextEncoding kUtf8 = 0x08000100;
constexpr lv::TextEncoding kAscii = 0x0600;

inline lv::BaseAllocator AllocatorNamed(const char* name) {
  const void* item = lvp::HostLookupDataSymbol(name);
  return item ? *static_cast<const lv::BaseAllocator*>(item) : nullptr;
}

inline lv::BaseAllocator DefaultAllocator() {
  return AllocatorNamed(lv::kDefaultAllocatorSymbol);
}

inline lv::BaseAllocator NullAllocator() {
  return AllocatorNamed(lv::kNullAllocatorSymbol);
}

struct ObjectReleaser {
  void operator()(const void* object) const { lvp::HostReleaseObject(object); }
};
using OwnedObject = std::unique_ptr<const void, ObjectReleaser>;

// An immutable string of the text, or none.
inline OwnedObject StringOf(std::string_view text) {
  return OwnedObject(
      lvp::HostStringFromBytes(DefaultAllocator(), text.data(), int32_t(text.size()), kUtf8));
}

inline OwnedObject MutableStringOf(std::string_view text, int32_t maxLength = 0) {
  OwnedObject source = StringOf(text);
  return OwnedObject(lvp::HostStringCreateMutableCopy(DefaultAllocator(), maxLength, source.get()));
}

inline std::string BytesOf(lv::BaseData data) {
  const auto* bytes = reinterpret_cast<const char*>(lvp::HostDataObjectBytes(data));
  return std::string(bytes ? bytes : "", size_t(lvp::HostDataObjectLength(data)));
}

// The string's bytes in an encoding, or "(none)" when it cannot be written in it.
inline std::string TextOf(lv::BaseString string, lv::TextEncoding encoding = kUtf8) {
  OwnedObject data(lvp::HostStringToData(DefaultAllocator(), string, encoding));
  return data ? BytesOf(data.get()) : "(none)";
}

}  // namespace lvtest
