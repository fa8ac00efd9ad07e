// What every sample entry begins with, of any kind (ISO/IEC 14496-12 SampleEntry): its size,
// its format, six reserved bytes and the index of its data reference.
#pragma once

#include <cstddef>

namespace lv {

constexpr size_t kSampleEntrySize = 0;
constexpr size_t kSampleEntryFormat = 4;
constexpr size_t kSampleEntryDataRefIndex = 14;
constexpr size_t kSampleEntryHeaderSize = 16;  // the fields of a kind's own entry start here

}  // namespace lv
