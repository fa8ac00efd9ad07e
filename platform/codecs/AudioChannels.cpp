/*
 * Looks up an MPEG-4 channel configuration number in a fixed table of channel counts and speaker
 * arrangements.
 */
#include "platform/codecs/AudioChannels.h"

namespace lvp {
namespace {

using enum ChannelArrangement;

// The number is not the channel count beyond 6: configuration 7 has 8 channels, 11 has 7.
constexpr ChannelConfiguration kConfigurations[] = {
    {1, 1, kMono},
    {2, 2, kStereo},
    {3, 3, kFront3},
    {4, 4, kFront3Surround1},
    {5, 5, kFront3Surround2},
    {6, 6, kFront3Surround2Lfe},
    {7, 8, kFront5Surround2Lfe},
    {11, 7, kFront3Surround3Lfe},
    {12, 8, kFront3Surround4Lfe},
    {13, 24, kTwentyTwoTwo},
    {14, 8, kFront3Surround2LfeHeight2},
};

}  // namespace

const ChannelConfiguration* FindChannelConfiguration(uint8_t configuration) {
  for (const ChannelConfiguration& c : kConfigurations)
    if (c.configuration == configuration) return &c;
  return nullptr;
}

}  // namespace lvp
