// Offsets of the sound sample entry of ISO/IEC 14496-12 and of the host's sound description.
#pragma once

#include <cstddef>

namespace lv {

// The file's sound sample entry.
constexpr size_t kSoundEntryFormat = 4;
constexpr size_t kSoundEntryDataRefIndex = 14;
constexpr size_t kSoundEntryConfigAtom = 36;  // 'damr' or 'esds'

// The host's description.
constexpr size_t kSoundDescDataRefIndex = 14;
constexpr size_t kSoundDescVersion = 16;
constexpr size_t kSoundDescVersion0Size = 36;
constexpr size_t kSoundDescVersion1Size = 52;
constexpr size_t kSoundDescVersion2Size = 72;

}  // namespace lv
