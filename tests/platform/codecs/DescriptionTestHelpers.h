// Sample descriptions in handles for the description service tests.
#pragma once

#include <cstring>

#include "host/HostTypes.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"
#include "tests/platform/codecs/Hex.h"
#include "tests/support/BoxBuilder.h"
#include "tests/support/OwnedHandle.h"

namespace lvtest {

using namespace lv::fourcc_literals;

inline OwnedHandle HandleOf(const Bytes& bytes) {
  return OwnedHandle(lvp::NewHandleFromBytes(bytes.data(), int32_t(bytes.size())));
}

inline Bytes BytesOf(lv::Handle h) {
  auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + lvp::HandleSize(h));
}

template <class T>
T NativeAt(lv::Handle h, size_t offset) {
  T value{};
  std::memcpy(&value, *h + offset, sizeof value);
  return value;
}

inline uint32_t Big32At(const Bytes& bytes, size_t offset) {
  return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
         uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3];
}

// The 86-byte fixed part of a video sample entry as a file holds it (big-endian); a colour
// table of `colours` entries follows when there are any.
inline Box VideoEntry(const char (&format)[5], uint16_t width, uint16_t height, int colours = 0) {
  Box b(format);
  b.Zeros(6).U16(1).U16(0).U16(0).Code("krvo").U32(0x200).U32(0x300).U16(width).U16(height);
  b.U32(0x00480000).U32(0x00480000).U32(0).U16(1).U8(5).Text("H.264").Zeros(26).U16(24);
  if (colours == 0) return b.U16(0xFFFF);
  b.U16(0).U32(0xC0DE).U16(0x8000).U16(uint16_t(colours - 1));
  for (int i = 0; i < colours; ++i) b.U16(uint16_t(i)).U16(0x1111).U16(0x2222).U16(0x3333);
  return b;
}

}  // namespace lvtest
