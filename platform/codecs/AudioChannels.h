// The channel configurations of MPEG-4 audio (ISO/IEC 14496-3 1.6.3.5, Table 1.19) and the
// host's channel layout record that describes them.
#pragma once

#include <cstdint>

namespace lvp {

// The speakers of a layout, in stream order. Discrete: as a program configuration element
// lists them, without a standard arrangement.
enum class ChannelArrangement : uint16_t {
  kDiscrete = 0,
  kMono = 1,                        // C
  kStereo = 2,                      // L R
  kFront3 = 3,                      // C L R
  kFront3Surround1 = 4,             // C L R Cs
  kFront3Surround2 = 5,             // C L R Ls Rs
  kFront3Surround2Lfe = 6,          // C L R Ls Rs LFE
  kFront3Surround3Lfe = 7,          // C L R Ls Rs Cs LFE
  kFront5Surround2Lfe = 8,          // C Lc Rc L R Ls Rs LFE
  kFront3Surround4Lfe = 9,          // C L R Ls Rs Lsr Rsr LFE
  kTwentyTwoTwo = 10,               // the 24 channels of configuration 13
  kFront3Surround2LfeHeight2 = 11,  // C L R Ls Rs LFE Lvh Rvh
};

struct ChannelConfiguration {
  uint8_t configuration;
  uint8_t channels;
  ChannelArrangement arrangement;
};

// None for configuration 0 (a program configuration element says it) and the reserved ones.
const ChannelConfiguration* FindChannelConfiguration(uint8_t configuration);

// The host's channel layout, native order: a tag (the arrangement in the high 16 bits, the
// channel count in the low ones), a channel bitmap and a count of channel descriptions, of
// which the host's layouts have none.
struct ChannelLayoutRecord {
  uint32_t tag;
  uint32_t bitmap;
  uint32_t descriptionCount;
};
constexpr uint32_t kChannelDescriptionSize = 20;  // label, flags, three coordinates

constexpr uint32_t ChannelLayoutTag(ChannelArrangement arrangement, uint32_t channels) {
  return uint32_t(arrangement) << 16 | (channels & 0xFFFF);
}

}  // namespace lvp
