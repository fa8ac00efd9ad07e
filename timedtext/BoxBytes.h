// Appends for the boxes of 3GPP timed text, into byte vectors and host handles; the big-endian
// appends are the base writer's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/ByteWriter.h"
#include "host/HostTypes.h"

namespace lv {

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
