#include "import3gpp/DecimalText.h"

#include <cstdarg>
#include <memory>
#include <vector>

#include "host/BaseAllocators.h"
#include "host/HostErrors.h"

namespace lv {
namespace {

constexpr TextEncoding kAscii = 0x0600;

struct ObjectReleaser {
  void operator()(const void* object) const { HostReleaseObject(object); }
};
using UniqueObject = std::unique_ptr<const void, ObjectReleaser>;

BaseAllocator LookUpDefaultAllocator() {
  const void* item = HostLookupDataSymbol(kDefaultAllocatorSymbol);
  return item ? *static_cast<const BaseAllocator*>(item) : nullptr;
}

[[gnu::format(printf, 2, 3)]] void AppendFormat(BaseMutableString string, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  HostStringAppendFormat(string, format, arguments);
  va_end(arguments);
}

}  // namespace

OSErr DecimalText(int32_t value, UniqueHandle* text) {
  text->reset();
  BaseAllocator allocator = LookUpDefaultAllocator();
  if (!allocator) return 0;
  UniqueObject string(HostStringCreateMutable(allocator, 0));
  if (!string) return 0;
  AppendFormat(string.get(), "%d", int(value));
  int32_t length = HostStringLength(string.get());
  if (length <= 0) return 0;
  std::vector<char> digits(size_t(length) + 1);
  if (!HostStringGetCString(string.get(), digits.data(), length + 1, kAscii)) return 0;
  Handle h = nullptr;
  if (OSErr error = HostHandleFromBytes(digits.data(), length, &h)) {
    HostReleaseHandle(h);
    return error;
  }
  if (!h) return kMemFullErr;
  text->reset(h);
  return 0;
}

}  // namespace lv
