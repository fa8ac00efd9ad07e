/*
 * Reads, extends and counts up the bytes of host handles.
 */
#include "timedtext/BoxBytes.h"

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

std::span<const uint8_t> HandleBytes(Handle h) {
  int32_t length = h ? HostHandleLength(h) : 0;
  if (length <= 0) return {};
  return {reinterpret_cast<const uint8_t*>(*h), size_t(length)};
}

OSErr AppendToHandle(Handle* h, std::span<const uint8_t> bytes) {
  // The host takes lengths as signed 32-bit numbers, so a longer span would not survive the casts
  // below.
  if (bytes.size() > size_t(INT32_MAX)) return kParamErr;
  if (!*h) return HostHandleFromBytesAlt(bytes.data(), int32_t(bytes.size()), h);
  return HostAppendBytesAlt(*h, bytes.data(), int32_t(bytes.size()));
}

OSErr BumpCount16(Handle h) {
  ByteCursor cursor(HandleBytes(h));
  uint16_t count = 0;
  // One more than 0xFFFF would wrap to 0, so a full count is left untouched.
  if (!cursor.Read16(count) || count == UINT16_MAX) return kParamErr;
  ++count;
  StoreBig16(*h, count);
  return 0;
}

}  // namespace lv
