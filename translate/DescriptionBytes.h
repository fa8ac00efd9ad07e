// Byte-level helpers for the sample descriptions this folder builds: stores of big-endian and
// native fields at fixed offsets of a buffer the caller has sized, and cursors over handles.
// Reads of outside bytes go through the cursor; these stores only write what the code chose.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ByteCursor.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"

namespace lv {

inline void StoreBig16(char* at, uint16_t value) {
  at[0] = char(value >> 8);
  at[1] = char(value);
}
inline void StoreBig32(char* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = char(value >> (24 - 8 * i));
}
inline void StoreBig64(char* at, uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = char(value >> (56 - 8 * i));
}
template <class T>
void StoreNative(char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}
template <class T>
T LoadNative(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The bytes of a handle, for reading; valid until the handle next grows.
inline ByteCursor HandleCursor(Handle h) {
  int32_t length = h ? HostHandleLength(h) : 0;
  return length > 0 ? ByteCursor(*h, size_t(length)) : ByteCursor();
}

// The sample entry at the start of a handle, cut to its declared size; false when the size is
// below an atom header or the handle holds fewer bytes than it declares.
inline bool EntryCursor(Handle h, ByteCursor& entry) {
  ByteCursor all = HandleCursor(h);
  ByteCursor probe = all;
  uint32_t size = 0;
  return probe.Read32(size) && size >= 8 && all.Sub(size, entry);
}

// The four-character code at an offset of an entry; 0 when the entry is too short.
inline FourCC CodeAt(ByteCursor entry, size_t offset) {
  uint32_t code = 0;
  return entry.Seek(offset) && entry.Read32(code) ? code : 0;
}

// A handle holding a copy of the bytes.
inline OSErr HandleFromBytes(const void* bytes, size_t size, UniqueHandle* out) {
  Handle h = nullptr;
  OSErr error = HostHandleFromBytes(bytes, int32_t(size), &h);
  if (error) {
    HostReleaseHandle(h);
    return error;
  }
  out->reset(h);
  return 0;
}

// Big-endian atoms written back to back, for the extension payloads the builders attach.
class AtomBytes {
 public:
  AtomBytes& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  AtomBytes& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
  AtomBytes& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
  AtomBytes& Raw(const uint8_t* bytes, size_t n) {
    bytes_.insert(bytes_.end(), bytes, bytes + n);
    return *this;
  }
  // An atom header whose size counts `payloadSize` more bytes.
  AtomBytes& Header(FourCC type, uint32_t payloadSize) { return U32(8 + payloadSize).U32(type); }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace lv
