// The fixed part of a video sample entry (ISO/IEC 14496-12 VisualSampleEntry), big-endian as the
// file holds it: 86 bytes, then an optional colour table and extension boxes. The library's
// translator and the host's writer both read and write entries through these offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/SampleEntryFields.h"

namespace lv {

constexpr uint32_t kVideoEntryFixedSize = 86;
// Offsets of the fixed part's fields.
constexpr size_t kVideoEntrySize = kSampleEntrySize;
constexpr size_t kVideoEntryFormat = kSampleEntryFormat;
constexpr size_t kVideoEntryDataRefIndex = kSampleEntryDataRefIndex;
constexpr size_t kVideoEntryVersion = 16;
constexpr size_t kVideoEntryRevisionLevel = 18;
constexpr size_t kVideoEntryVendor = 20;
constexpr size_t kVideoEntryTemporalQuality = 24;
constexpr size_t kVideoEntrySpatialQuality = 28;
constexpr size_t kVideoEntryWidth = 32;
constexpr size_t kVideoEntryHeight = 34;
constexpr size_t kVideoEntryHorizontalResolution = 36;
constexpr size_t kVideoEntryVerticalResolution = 40;
constexpr size_t kVideoEntryDataSize = 44;
constexpr size_t kVideoEntryFrameCount = 48;
constexpr size_t kVideoEntryCompressorName = 50;  // a length byte, then the name
constexpr size_t kVideoEntryCompressorNameSize = 32;
constexpr size_t kVideoEntryDepth = 82;
constexpr size_t kVideoEntryColourTableId = 84;

}  // namespace lv
