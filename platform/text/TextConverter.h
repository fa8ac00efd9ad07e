// Conversion of text between the host's encodings, through the C library's converter.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"

namespace lvp {

// Converts the whole text or nothing: -50 for an encoding the host does not convert, and for
// bytes that are not text of the source encoding or that hold a character the target cannot
// write; -108 when memory runs out. `converted` is replaced.
lv::OSErr ConvertText(lv::TextEncoding from, lv::TextEncoding to, std::span<const uint8_t> text,
                      std::vector<uint8_t>& converted);

}  // namespace lvp
