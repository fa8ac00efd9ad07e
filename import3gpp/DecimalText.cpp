/*
 * Formats a number in a temporary host string, copies it out as ASCII and hands over a new handle.
 * The output is reset first, so a failure never leaves an older text there.
 */
#include "import3gpp/DecimalText.h"

#include <vector>

#include "host/BaseServices.h"
#include "host/HostErrors.h"

namespace lv {
namespace {

constexpr TextEncoding kAscii = 0x0600;

}  // namespace

OSErr DecimalText(int32_t value, UniqueHandle* text) {
  text->reset();
  BaseAllocator allocator = DefaultAllocator();
  if (!allocator) return 0;
  UniqueObject string(HostStringCreateMutable(allocator, 0));
  if (!string) return 0;
  AppendFormat(string.get(), "%d", int(value));
  int32_t length = HostStringLength(string.get());
  if (length <= 0) return 0;
  // The extra byte holds the C string's terminator, which the handle leaves out: -12 gives three
  // bytes.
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
