// The AudioSpecificConfig of MPEG-4 audio (ISO/IEC 14496-3 1.6.2.1): the object type, the
// sampling frequency and the channels, with the explicit signalling of SBR and parametric
// stereo, both hierarchical (object types 5 and 29) and backward compatible (the 0x2B7 sync
// extension after the core's configuration).
#pragma once

#include <cstdint>
#include <span>

namespace lvp {

enum class Signalled : uint8_t { kNo, kAbsent, kPresent };

struct AudioSpecificConfig {
  uint32_t objectType = 0;  // of the core coder
  uint32_t samplingFrequency = 0;
  uint8_t channelConfiguration = 0;
  // From the channel configuration or the program configuration element; 0 when the core's
  // own configuration, which would say, is not one that is read here.
  uint32_t channels = 0;
  // Samples of a core frame; 0 for coders whose configuration is not read here.
  uint32_t frameLength = 0;
  Signalled sbr = Signalled::kNo;
  Signalled parametricStereo = Signalled::kNo;
  uint32_t extensionSamplingFrequency = 0;  // when SBR is present
};

// False for a configuration that ends early or holds a reserved value. An extension that ends
// early is left out; what came before it stands.
bool ParseAudioSpecificConfig(std::span<const uint8_t> bytes, AudioSpecificConfig* config);

}  // namespace lvp
