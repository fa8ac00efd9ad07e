// Edits of host-form sample descriptions held in handles: boxes put in or taken out, and the
// size field, which the host keeps native.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"

namespace lvp {

// A copy of the handle's bytes, taken before the handle is changed (it may be the source).
std::vector<uint8_t> HandleCopy(lv::Handle h);

// Puts {size, type, payload}, its header big-endian, at offset `at`; the bytes from there on
// move up. The handle's memory errors are returned.
lv::OSErr InsertBox(lv::Handle h, size_t at, lv::FourCC type, std::span<const uint8_t> payload);

// Takes `size` bytes at `at` out of the handle.
lv::OSErr EraseBytes(lv::Handle h, size_t at, size_t size);

// The native 32-bit size field at the start; the handle holds at least four bytes.
void SetNativeSize(lv::Handle h, size_t size);

}  // namespace lvp
