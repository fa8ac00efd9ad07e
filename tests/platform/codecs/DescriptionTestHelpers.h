// Sample descriptions in handles for the description service tests.
#pragma once

#include <bit>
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

// The fixed part of a sound sample entry of version 0 as a file holds it (big-endian).
inline Box SoundEntry(const char (&format)[5], uint16_t channels, uint32_t rate,
                      uint16_t bits = 16) {
  Box entry(format);
  entry.Zeros(6).U16(1).U16(0).U16(0).U32(0).U16(channels).U16(bits).U16(0).U16(0);
  return entry.U32(rate << 16);
}

// Version 1: four words after version 0's fields.
struct SoundV1Words {
  uint32_t samplesPerPacket, bytesPerPacket, bytesPerFrame, bytesPerSample;
};
inline Box SoundEntryV1(const char (&format)[5], uint16_t channels, uint32_t rate, uint16_t bits,
                        const SoundV1Words& words) {
  Box entry(format);
  entry.Zeros(6).U16(1).U16(1).U16(0).U32(0).U16(channels).U16(bits).U16(0).U16(0);
  return entry.U32(rate << 16)
      .U32(words.samplesPerPacket)
      .U32(words.bytesPerPacket)
      .U32(words.bytesPerFrame)
      .U32(words.bytesPerSample);
}

// Version 2: the rate as a 64-bit float at 40, the channels as 32 bits at 48, then the bits of
// a channel's sample, the format flags and the packet's bytes and frames.
struct SoundV2Words {
  double rate;
  uint32_t channels, bits, flags, bytesPerPacket, framesPerPacket;
};
inline Box SoundEntryV2(const char (&format)[5], const SoundV2Words& words) {
  Box entry(format);
  entry.Zeros(6).U16(1).U16(2).U16(0).U32(0).U16(3).U16(16).U16(0xFFFE).U16(0).U32(0x10000);
  return entry.U32(72)
      .U64(std::bit_cast<uint64_t>(words.rate))
      .U32(words.channels)
      .U32(0x7F000000)
      .U32(words.bits)
      .U32(words.flags)
      .U32(words.bytesPerPacket)
      .U32(words.framesPerPacket);
}

}  // namespace lvtest
