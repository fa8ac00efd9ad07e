// The library's side of the host's base services: owners of their objects, the allocators
// found through HostLookupDataSymbol, and formatted appending with a variadic call.
#pragma once

#include <cstdarg>
#include <memory>

#include "host/BaseAllocators.h"
#include "host/HostOperations.h"

namespace lv {

struct ObjectReleaser {
  void operator()(const void* object) const { HostReleaseObject(object); }
};
// Owns what a create or copy call answered; a constant string is never put in one.
using UniqueObject = std::unique_ptr<const void, ObjectReleaser>;

// The allocator stored in the named data item; none when the host has no such item.
inline BaseAllocator LookUpAllocator(const char* symbol) {
  const void* item = HostLookupDataSymbol(symbol);
  return item ? *static_cast<const BaseAllocator*>(item) : nullptr;
}
inline BaseAllocator DefaultAllocator() {
  return LookUpAllocator(kDefaultAllocatorSymbol);
}
inline BaseAllocator NullAllocator() {
  return LookUpAllocator(kNullAllocatorSymbol);
}

[[gnu::format(printf, 2, 3)]] inline void AppendFormat(BaseMutableString string, const char* format,
                                                       ...) {
  va_list arguments;
  va_start(arguments, format);
  HostStringAppendFormat(string, format, arguments);
  va_end(arguments);
}

}  // namespace lv
