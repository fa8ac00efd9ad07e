// Big-endian appends for the boxes of 3GPP timed text, into byte vectors and host handles.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"

namespace lv {

inline void AppendBig16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(uint8_t(value >> 8));
  out.push_back(uint8_t(value));
}
inline void AppendBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}
inline void AppendBoxHeader(std::vector<uint8_t>& out, uint32_t payloadSize, FourCC type) {
  AppendBig32(out, payloadSize + 8);
  AppendBig32(out, type);
}
inline void AppendBytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The handle's bytes; empty for none. Valid until the handle next changes.
std::span<const uint8_t> HandleBytes(Handle h);
// Appends bytes to *h, making the handle when it is null.
OSErr AppendToHandle(Handle* h, std::span<const uint8_t> bytes);
// Adds one to the big-endian 16-bit count at the handle's start; -50 when it is full or absent.
OSErr BumpCount16(Handle h);

}  // namespace lv
