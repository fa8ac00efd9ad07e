/*
 * Decodes an MPEG-4 AudioSpecificConfig into object type, frequencies, channels, frame length and
 * SBR or parametric stereo signalling. One bit reader passes through the helpers in stream order,
 * so each must consume its fields exactly, even those it discards, or all later fields are
 * misread. The helpers report no errors themselves: the reader's failure state is tested once the
 * core is read. A trailing extension is tried last, and its failure costs only the extension.
 */
#include "platform/codecs/AudioSpecificConfig.h"

#include <algorithm>

#include "base/BitReader.h"
#include "platform/codecs/AudioChannels.h"

namespace lvp {

using lv::BitReader;
namespace {

constexpr uint32_t kSbrObjectType = 5;
constexpr uint32_t kParametricStereoObjectType = 29;
constexpr uint32_t kErBsacObjectType = 22;
constexpr uint32_t kErAacLdObjectType = 23;
constexpr uint32_t kErAacEldObjectType = 39;
constexpr uint32_t kSbrSyncExtension = 0x2B7;
constexpr uint32_t kPsSyncExtension = 0x548;

// Table 1.16: the frequencies of the sampling frequency index; 13 and 14 are reserved, 15 says
// that 24 bits of frequency follow.
constexpr uint32_t kSamplingFrequencies[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                             22050, 16000, 12000, 11025, 8000,  7350};
constexpr uint32_t kExplicitFrequency = 15;

// The coders whose configuration is a GASpecificConfig.
constexpr uint32_t kGeneralAudioTypes[] = {1, 2, 3, 4, 6, 7, 17, 19, 20, 21, 22, 23};
// The coders that carry an epConfig after their configuration.
constexpr uint32_t kErrorResilientTypes[] = {17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 39};

bool Contains(std::span<const uint32_t> types, uint32_t type) {
  return std::ranges::find(types, type) != types.end();
}

// The value 31 is an escape to six more bits: 31 followed by 7 gives 32 + 7 = 39, the ELD type.
uint32_t ObjectType(BitReader& r) {
  uint32_t type = r.Bits(5);
  return type == 31 ? 32 + r.Bits(6) : type;
}

uint32_t SamplingFrequency(BitReader& r) {
  uint32_t index = r.Bits(4);
  uint32_t frequency = index == kExplicitFrequency               ? r.Bits(24)
                       : index < std::size(kSamplingFrequencies) ? kSamplingFrequencies[index]
                                                                 : 0;
  // A reserved index and an explicit frequency of zero both end here, so callers need not test the
  // result.
  if (frequency == 0) r.Fail();
  return frequency;
}

// 4.4.1.1: only the channel count is kept.
uint32_t ProgramConfigChannels(BitReader& r) {
  r.Skip(10);  // element_instance_tag, object_type, sampling_frequency_index
  uint32_t front = r.Bits(4), side = r.Bits(4), back = r.Bits(4), lfe = r.Bits(2);
  uint32_t data = r.Bits(3), coupling = r.Bits(4);
  if (r.Flag()) r.Skip(4);  // mono mixdown
  if (r.Flag()) r.Skip(4);  // stereo mixdown
  if (r.Flag()) r.Skip(3);  // matrix mixdown
  uint32_t channels = 0;
  // Front 2 (one single, one pair), back 1 (a pair) and LFE 1 give 1 + 2 + 2 + 1 = 6 channels. The
  // failure test ends the loop early on truncated input.
  for (uint32_t i = 0; i < front + side + back && !r.Failed(); ++i) {
    bool pair = r.Flag();  // is_cpe
    r.Skip(4);
    channels += pair ? 2 : 1;
  }
  channels += lfe;
  // LFE and data entries are 4-bit tags; a coupling entry has one flag bit more.
  r.Skip(4 * (lfe + data) + 5 * coupling);
  r.SkipToByte();  // aligned from the start of the configuration
  // A byte count, then that many bytes of comment text.
  r.Skip(8 * r.Bits(8));
  return channels;
}

// 4.4.1: GASpecificConfig.
void ReadGeneralAudioConfig(BitReader& r, AudioSpecificConfig& c) {
  bool shortFrames = r.Flag();
  c.frameLength =
      c.objectType == kErAacLdObjectType ? (shortFrames ? 480 : 512) : (shortFrames ? 960 : 1024);
  if (r.Flag()) r.Skip(14);  // coreCoderDelay
  bool extension = r.Flag();
  // The program configuration lies between the extension flag and layerNr, so it must be read at
  // this point.
  if (c.channelConfiguration == 0) c.channels = ProgramConfigChannels(r);
  if (c.objectType == 6 || c.objectType == 20) r.Skip(3);  // layerNr
  if (!extension) return;
  if (c.objectType == kErBsacObjectType) r.Skip(16);  // numOfSubFrame, layer_length
  if (c.objectType == 17 || c.objectType == 19 || c.objectType == 20 || c.objectType == 23)
    r.Skip(3);  // the resilience flags
  r.Skip(1);    // extensionFlag3
}

// 4.4.1.2: ELDSpecificConfig, as far as the frame length and low-delay SBR.
void ReadEnhancedLowDelayConfig(BitReader& r, AudioSpecificConfig& c) {
  c.frameLength = r.Flag() ? 480 : 512;
  r.Skip(3);  // the resilience flags
  c.sbr = r.Flag() ? Signalled::kPresent : Signalled::kAbsent;
  // With a core at 24000 Hz, a set flag gives 48000 and a clear one 24000.
  if (c.sbr == Signalled::kPresent)
    c.extensionSamplingFrequency = c.samplingFrequency * (r.Flag() ? 2 : 1);
}

// The backward-compatible signalling after the core's configuration.
void ReadSyncExtension(BitReader& r, AudioSpecificConfig& c) {
  if (r.Bits(11) != kSbrSyncExtension) return;
  uint32_t extensionType = ObjectType(r);
  if (extensionType != kSbrObjectType && extensionType != kErBsacObjectType) return;
  // A clear flag is an explicit statement that there is no SBR, and no frequency follows it.
  c.sbr = r.Flag() ? Signalled::kPresent : Signalled::kAbsent;
  if (c.sbr != Signalled::kPresent) return;
  c.extensionSamplingFrequency = SamplingFrequency(r);
  if (extensionType == kErBsacObjectType) {
    // The 12 bits are the 11-bit sync word and its flag; with fewer left, parametric stereo stays
    // as it was.
    r.Skip(4);  // extensionChannelConfiguration
  } else if (r.BitsLeft() >= 12 && r.Bits(11) == kPsSyncExtension) {
    c.parametricStereo = r.Flag() ? Signalled::kPresent : Signalled::kAbsent;
  }
}

}  // namespace

// On false, *config is left untouched.
bool ParseAudioSpecificConfig(std::span<const uint8_t> bytes, AudioSpecificConfig* config) {
  BitReader r(bytes);
  AudioSpecificConfig c;
  c.objectType = ObjectType(r);
  c.samplingFrequency = SamplingFrequency(r);
  c.channelConfiguration = uint8_t(r.Bits(4));
  // Types 5 and 29 announce SBR ahead of the core: the second frequency is the extension's and the
  // second object type the real coder. For 5, 24000, 48000, 2 the result is type 2 at 24000 with
  // an extension frequency of 48000.
  bool hierarchical = c.objectType == kSbrObjectType || c.objectType == kParametricStereoObjectType;
  if (hierarchical) {
    c.sbr = Signalled::kPresent;
    if (c.objectType == kParametricStereoObjectType) c.parametricStereo = Signalled::kPresent;
    c.extensionSamplingFrequency = SamplingFrequency(r);
    c.objectType = ObjectType(r);
    if (c.objectType == kErBsacObjectType) r.Skip(4);  // extensionChannelConfiguration
  }
  if (c.objectType == 0) return false;
  // Configuration 0 leaves the count to a program configuration, which only the general audio
  // branch reads.
  if (c.channelConfiguration != 0) {
    const ChannelConfiguration* known = FindChannelConfiguration(c.channelConfiguration);
    if (!known) return false;
    c.channels = known->channels;
  }
  // True while the reader's position after the core is known, which the search for a trailing
  // extension depends on. Other coders still succeed, with only the leading fields filled in.
  bool coreRead = true;
  if (Contains(kGeneralAudioTypes, c.objectType))
    ReadGeneralAudioConfig(r, c);
  else if (c.objectType == kErAacEldObjectType)
    ReadEnhancedLowDelayConfig(r, c);
  else
    coreRead = false;
  // After ELD's own extensions, which are not read, an epConfig cannot be found.
  if (coreRead && c.objectType != kErAacEldObjectType &&
      Contains(kErrorResilientTypes, c.objectType) && r.Bits(2) >= 2)
    coreRead = false;  // error protection configuration follows
  if (r.Failed()) return false;
  // A sync word and a short object type take 11 + 5 = 16 bits. Hierarchical signalling has already
  // settled SBR, so it is not looked for again.
  if (coreRead && !hierarchical && c.objectType != kErAacEldObjectType && r.BitsLeft() >= 16) {
    // Working on a copy keeps a truncated extension from leaving half its fields in the result.
    AudioSpecificConfig extended = c;
    ReadSyncExtension(r, extended);
    if (!r.Failed()) c = extended;
  }
  *config = c;
  return true;
}

}  // namespace lvp
