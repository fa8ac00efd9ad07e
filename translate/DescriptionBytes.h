// Byte-level helpers for the sample descriptions this folder builds: stores of native fields at
// fixed offsets of a buffer the caller has sized, and cursors over handles. Reads of outside
// bytes go through the cursor; the stores only write what the code chose.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/ByteWriter.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"

namespace lv {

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

// The sample entry at the start of a handle, header included, cut to its declared size; false
// when the size is below an atom header or the handle holds fewer bytes than it declares.
inline bool EntryCursor(Handle h, ByteCursor& entry) {
  ByteCursor all = HandleCursor(h);
  BoxHeader header;
  return DecodeBoxHeader({all.Current(), all.Remaining()}, kCompactBoxes, header) ==
             ParseReason::kNone &&
         all.Sub(size_t(header.size), entry);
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

}  // namespace lv
