#include "platform/codecs/Mpeg4AudioStream.h"

#include <algorithm>

#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "platform/codecs/AudioSpecificConfig.h"
#include "platform/codecs/EsDescriptor.h"

namespace lvp {
namespace {

// Object type indications whose decoder-specific information is an AudioSpecificConfig:
// MPEG-4 audio, and MPEG-2 AAC Main, LC and SSR.
constexpr uint8_t kAudioObjectTypes[] = {0x40, 0x66, 0x67, 0x68};
constexpr uint32_t kSbrObjectType = 5;
constexpr uint32_t kParametricStereoObjectType = 29;

ChannelLayoutRecord LayoutOf(const AudioSpecificConfig& c, uint32_t channels) {
  ChannelArrangement arrangement = ChannelArrangement::kDiscrete;
  // This test must match the one that doubles the channel count in ReadMpeg4AudioStream, or the
  // tag would pair a stereo arrangement with another count.
  if (c.parametricStereo == Signalled::kPresent && c.channels == 1)
    arrangement = ChannelArrangement::kStereo;
  else if (const ChannelConfiguration* known = FindChannelConfiguration(c.channelConfiguration))
    arrangement = known->arrangement;
  return {ChannelLayoutTag(arrangement, channels), 0, 0};
}

}  // namespace

lv::OSErr ReadMpeg4AudioStream(std::span<const uint8_t> descriptor, Mpeg4AudioStream* stream) {
  DecoderConfiguration decoder;
  if (!ReadDecoderConfiguration(descriptor, &decoder)) return lv::kParamErr;
  if (std::ranges::find(kAudioObjectTypes, decoder.objectType) == std::end(kAudioObjectTypes))
    return lv::kNoCodecErr;
  AudioSpecificConfig c;
  if (!ParseAudioSpecificConfig(decoder.specificInfo, &c) || c.channels == 0) return lv::kParamErr;
  bool sbr = c.sbr == Signalled::kPresent;
  bool ps = c.parametricStereo == Signalled::kPresent;
  uint32_t rate = sbr ? c.extensionSamplingFrequency : c.samplingFrequency;
  uint32_t channels = ps && c.channels == 1 ? 2 : c.channels;
  lv::AudioStreamInfo& info = stream->info;
  info = {};
  info.sampleRate = rate;
  info.format = lv::format::kMp4a;
  info.formatFlags = ps ? kParametricStereoObjectType : sbr ? kSbrObjectType : c.objectType;
  info.framesPerPacket = uint32_t(uint64_t(c.frameLength) * rate / c.samplingFrequency);
  info.channelsPerFrame = channels;
  stream->layout = LayoutOf(c, channels);
  return 0;
}

}  // namespace lvp
