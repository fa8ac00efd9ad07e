// The fixed part of a sound sample entry (ISO/IEC 14496-12 AudioSampleEntry), big-endian as the
// file holds it, and the host's sound description of the same bytes in its versions 1 and 2.
// The library's translator, the host's writer and its codec facts all read and write sound
// entries through these offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "base/SampleEntryFields.h"

namespace lv {

constexpr size_t kSoundEntryFormat = kSampleEntryFormat;
constexpr size_t kSoundEntryDataRefIndex = kSampleEntryDataRefIndex;
constexpr size_t kSoundEntryVersion = 16;
constexpr size_t kSoundEntryRevisionLevel = 18;
constexpr size_t kSoundEntryVendor = 20;
constexpr size_t kSoundEntryChannels = 24;
constexpr size_t kSoundEntrySampleSize = 26;
constexpr size_t kSoundEntryCompressionId = 28;
constexpr size_t kSoundEntryPacketSize = 30;
constexpr size_t kSoundEntrySampleRate = 32;  // 16.16
// The fixed part of version 0, after which a file's entry holds its configuration box ('damr',
// 'esds', …).
constexpr uint32_t kSoundEntryVersion0Size = 36;
constexpr size_t kSoundEntryConfigBox = kSoundEntryVersion0Size;

// Version 1 adds four words.
constexpr size_t kSoundEntrySamplesPerPacket = 36;
constexpr size_t kSoundEntryBytesPerPacket = 40;
constexpr size_t kSoundEntryBytesPerFrame = 44;
constexpr size_t kSoundEntryBytesPerSample = 48;
constexpr uint32_t kSoundEntryVersion1Size = 52;

// Version 2 keeps the first words fixed and moves the rate and the channels.
constexpr size_t kSoundEntryV2StructSize = 36;
constexpr size_t kSoundEntryV2SampleRate = 40;  // a 64-bit float
constexpr size_t kSoundEntryV2Channels = 48;
constexpr size_t kSoundEntryV2Marker = 52;  // always 0x7F000000
constexpr size_t kSoundEntryV2BitsPerChannel = 56;
constexpr size_t kSoundEntryV2FormatFlags = 60;
constexpr size_t kSoundEntryV2BytesPerPacket = 64;
constexpr size_t kSoundEntryV2FramesPerPacket = 68;
constexpr uint32_t kSoundEntryVersion2Size = 72;

// The size of the fixed part of a version, where the extension boxes begin; 0 for a version
// not known.
constexpr uint32_t SoundEntryFixedSize(uint16_t version) {
  constexpr uint32_t kSizes[] = {kSoundEntryVersion0Size, kSoundEntryVersion1Size,
                                 kSoundEntryVersion2Size};
  return version < std::size(kSizes) ? kSizes[version] : 0;
}

}  // namespace lv
