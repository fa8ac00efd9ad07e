// The layout of a video sample entry (ISO/IEC 14496-12 VisualSampleEntry), big-endian as the
// file holds it: an 86-byte fixed part, an optional colour table, then extension atoms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"

namespace lv {

constexpr uint32_t kVideoEntryFixedSize = 86;
// Offsets of the fixed part's fields.
constexpr size_t kVideoEntrySize = 0;
constexpr size_t kVideoEntryFormat = 4;
constexpr size_t kVideoEntryDataRefIndex = 14;
constexpr size_t kVideoEntryVersion = 16;
constexpr size_t kVideoEntryRevisionLevel = 18;
constexpr size_t kVideoEntryVendor = 20;
constexpr size_t kVideoEntryTemporalQuality = 24;
constexpr size_t kVideoEntrySpatialQuality = 28;
constexpr size_t kVideoEntryWidth = 32;
constexpr size_t kVideoEntryHeight = 34;
constexpr size_t kVideoEntryHorizontalResolution = 36;
constexpr size_t kVideoEntryVerticalResolution = 40;
constexpr size_t kVideoEntryFrameCount = 48;
constexpr size_t kVideoEntryCompressorName = 50;  // 32 bytes, a length byte first
constexpr size_t kVideoEntryDepth = 82;
constexpr size_t kVideoEntryColourTableId = 84;

struct VideoExtensionLayout {
  bool hasExtensions;  // at least one atom header fits after the fixed part
  bool fillsExactly;   // the extensions end at the entry's end, without the host's 32-bit zero
};

// `entry` holds the whole entry (its size is the entry's size).
VideoExtensionLayout MeasureVideoExtensions(ByteCursor entry);

// What the host expects of every translated video entry: data reference index at least 1,
// 72 dpi, depth 24 and no colour table. `entry` holds at least the fixed part.
void ApplyVideoHostFixes(char* entry);

}  // namespace lv
