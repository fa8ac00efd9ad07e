// The layout of a video sample description: an 86-byte fixed part, a colour table when its ID
// is 0, then extension boxes up to the description's size. In the host's form the fixed part
// and the colour table are native integers and the extension boxes stay big-endian; a 32-bit
// zero after the last extension ends the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"

namespace lvp {

enum class FieldOrder { kNative, kBigEndian };

struct VideoDescriptionLayout {
  size_t size = 0;             // the description's size field
  size_t extensionsStart = 0;  // after the fixed part and the colour table
};

// False when the size field (read in that order) is below the fixed part or beyond the bytes,
// or when the colour table does not fit in the description. The colour table's ID and entry
// count are read in the same order.
bool ReadVideoDescriptionLayout(std::span<const uint8_t> bytes, FieldOrder order,
                                VideoDescriptionLayout* layout);

// Turns the fixed part and the colour table between big-endian and native order, in place.
void SwapVideoDescriptionFields(std::span<uint8_t> bytes, const VideoDescriptionLayout& layout);

struct VideoExtension {
  size_t offset;  // of the box header within the description
  size_t size;    // header included
  lv::FourCC type;
};

struct VideoExtensionList {
  std::vector<VideoExtension> boxes;
  size_t end = 0;  // where the list stops: a new extension goes here, before a terminator
};

// Steps through the extension boxes while an 8-byte header fits; a size of 0, one below 8,
// one with the top bit set or one that passes the description's end stops the list.
VideoExtensionList ReadVideoExtensions(std::span<const uint8_t> bytes,
                                       const VideoDescriptionLayout& layout);

}  // namespace lvp
