// How a video sample entry's extensions follow its fixed part (base/VideoEntryFields.h): an
// optional colour table, then extension atoms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ByteCursor.h"
#include "base/VideoEntryFields.h"
#include "host/HostTypes.h"

namespace lv {

struct VideoExtensionLayout {
  bool hasExtensions;  // at least one atom header fits after the fixed part
  bool fillsExactly;   // the extensions end at the entry's end, without the host's 32-bit zero
};

// `entry` holds the whole entry (its size is the entry's size).
VideoExtensionLayout MeasureVideoExtensions(ByteCursor entry);

// Where the first extension atom of this type lies in the entry (offset from the entry's first
// byte, and its size); false when the extensions hold none before a malformed one.
bool FindVideoExtension(ByteCursor entry, FourCC type, size_t& offset, uint64_t& size);

// What the host expects of every translated video entry: data reference index at least 1,
// 72 dpi, depth 24 and no colour table. `entry` holds at least the fixed part.
void ApplyVideoHostFixes(char* entry);

}  // namespace lv
