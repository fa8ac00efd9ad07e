// The host sound descriptions that this folder builds itself: fixed fields of version 0 or 1
// in native order, one 'wave' extension, then the fixed part converted to big-endian.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "translate/DescriptionBytes.h"

namespace lv {

struct SoundFields {
  FourCC format;
  uint16_t dataRefIndex;
  int16_t version;  // 0 or 1
  FourCC vendor;
  uint16_t channels;
  uint16_t sampleSize;
  int16_t compressionId;
  uint16_t packetSize;
  uint32_t sampleRate;  // unsigned 16.16
  // version 1 only
  uint32_t samplesPerPacket;
  uint32_t bytesPerPacket;
  uint32_t bytesPerFrame;
  uint32_t bytesPerSample;
};

// `wave` holds the extension's payload atoms, its terminator included.
OSErr BuildSoundDescriptionWithWave(const SoundFields& fields, const ByteWriter& wave,
                                    Handle* description);

}  // namespace lv
