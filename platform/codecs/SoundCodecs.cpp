// Sound descriptions of versions 0, 1 and 2: the rate, channels and sample size of the fixed
// part, how uncompressed sound is laid out, and what each coding's configuration box says
// (esds, alac), in the entry or in its 'wave' box.
#include <bit>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "platform/codecs/AudioSpecificConfig.h"
#include "platform/codecs/CodecFamilies.h"

namespace lvp {
namespace {

constexpr double kHighestSampleRate = 1e7;

// The fixed fields the codings read beside the rate and the channels.
struct SoundEntry {
  lv::FourCC format = 0;
  uint16_t version = 0;
  uint32_t sampleBits = 0;     // the sample size of versions 0 and 1, the bits per channel of 2
  uint32_t bytesPerFrame = 0;  // of version 1
  uint32_t formatFlags = 0;    // of version 2
  lv::ByteCursor extensions;   // after the fixed part, up to the description's size
};

// ---- uncompressed sound

enum class Coding : uint8_t { kSigned, kUnsigned, kFloat };
// How a format's code says its samples are coded: 'raw ' is unsigned in a byte and reads as
// signed when wider, as 'twos' does.
enum class CodingOfFormat : uint8_t { kSigned, kFloat, kUnsignedByte };

struct PcmLayout {
  Coding coding;
  uint32_t bits;
  bool bigEndian;
};

struct PcmFormat {
  lv::FourCC format;
  CodingOfFormat coding;
  uint8_t bits;    // 0: as the entry's sample size says
  bool bigEndian;  // an 'enda' box may turn a big-endian format little-endian
};

constexpr PcmFormat kPcmFormats[] = {
    {lv::format::kTwos, CodingOfFormat::kSigned, 0, true},
    {lv::format::kSowt, CodingOfFormat::kSigned, 0, false},
    {lv::format::kRaw, CodingOfFormat::kUnsignedByte, 0, true},
    {lv::format::kIn24, CodingOfFormat::kSigned, 24, true},
    {lv::format::kIn32, CodingOfFormat::kSigned, 32, true},
    {lv::format::kFl32, CodingOfFormat::kFloat, 32, true},
    {lv::format::kFl64, CodingOfFormat::kFloat, 64, true},
};

// The format flags of an 'lpcm' description of version 2.
constexpr uint32_t kLpcmFloat = 0x1, kLpcmBigEndian = 0x2, kLpcmSigned = 0x4;
constexpr uint32_t kWidestPcm = 64;
constexpr uint32_t kByteBits = 8;

std::optional<PcmLayout> LayoutOf(const SoundEntry& entry) {
  if (entry.format == lv::format::kLpcm) {
    if (entry.version != 2) return std::nullopt;
    uint32_t flags = entry.formatFlags;
    Coding coding = flags & kLpcmFloat    ? Coding::kFloat
                    : flags & kLpcmSigned ? Coding::kSigned
                                          : Coding::kUnsigned;
    return PcmLayout{coding, entry.sampleBits, bool(flags & kLpcmBigEndian)};
  }
  const PcmFormat* pcm = codec_rows::Find<PcmFormat>(kPcmFormats, entry.format);
  if (!pcm) return std::nullopt;
  bool bigEndian = pcm->bigEndian;
  uint16_t littleEndian = 0;
  if (std::optional<lv::ByteCursor> enda = FindExtension(entry.extensions, lv::box::kEnda);
      bigEndian && enda && enda->Read16(littleEndian))
    bigEndian = littleEndian == 0;
  uint32_t bits = pcm->bits ? pcm->bits : entry.sampleBits;
  Coding coding = pcm->coding == CodingOfFormat::kFloat ? Coding::kFloat
                  : pcm->coding == CodingOfFormat::kUnsignedByte && bits <= kByteBits
                      ? Coding::kUnsigned
                      : Coding::kSigned;
  return PcmLayout{coding, bits, bigEndian};
}

// "pcm_s16le", "pcm_u8", "pcm_f32be": a single byte has no order.
std::string PcmId(const PcmLayout& layout) {
  constexpr const char* kCodings[] = {"s", "u", "f"};
  std::string order = layout.bits <= kByteBits ? "" : layout.bigEndian ? "be" : "le";
  return "pcm_" + std::string(kCodings[size_t(layout.coding)]) + std::to_string(layout.bits) +
         order;
}

// "signed 16-bit little-endian", "unsigned 8-bit", "32-bit float big-endian".
std::string PcmWords(const PcmLayout& layout) {
  constexpr const char* kSigns[] = {"signed ", "unsigned ", ""};
  std::string order = layout.bits <= kByteBits ? ""
                      : layout.bigEndian       ? " big-endian"
                                               : " little-endian";
  return kSigns[size_t(layout.coding)] + std::to_string(layout.bits) + "-bit" +
         (layout.coding == Coding::kFloat ? " float" : "") + order;
}

// A description of version 0 or 1 counts one media sample per audio frame: version 1 says its
// bytes, version 0 has whole bytes for each channel's sample.
void CountFrames(const SoundEntry& entry, CodecFacts& facts) {
  if (entry.version >= 2 || !facts.channels || !facts.bitsPerSample) return;
  facts.bytesPerFrame = entry.bytesPerFrame
                            ? entry.bytesPerFrame
                            : *facts.channels * ((*facts.bitsPerSample + 7) / kByteBits);
}

void ReadPcm(const SoundEntry& entry, CodecFacts& facts) {
  std::optional<PcmLayout> layout = LayoutOf(entry);
  if (!layout || layout->bits == 0 || layout->bits > kWidestPcm) return;
  facts.id = PcmId(*layout);
  facts.sampleFormat = PcmWords(*layout);
  facts.bitsPerSample = layout->bits;
  CountFrames(entry, facts);
}

// ---- coded sound

struct AacObject {
  uint32_t type;
  const char* profile;
};

constexpr AacObject kAacObjects[] = {
    {1, "Main"},   {2, "LC"},  {3, "SSR"},       {4, "LTP"},
    {5, "HE-AAC"}, {23, "LD"}, {29, "HE-AACv2"}, {39, "ELD"},
};

constexpr uint8_t kMpeg4Audio = 0x40;
// MPEG-2 AAC: the object type names the profile (ISO/IEC 14496-1 Table 5).
constexpr uint8_t kMpeg2AacMain = 0x66, kMpeg2AacSsr = 0x68;
// MPEG-2 and MPEG-1 audio (ISO/IEC 13818-3, 11172-3): the layer is in the frames; MP3 is the
// one that such descriptions hold.
constexpr uint8_t kMpeg2Audio = 0x69, kMpeg1Audio = 0x6B;

void ReadAac(const SoundEntry& entry, CodecFacts& facts) {
  std::optional<lv::EsDescriptor> es = EsOf(entry.extensions);
  if (!es) return;
  if (es->objectType == kMpeg2Audio || es->objectType == kMpeg1Audio) {
    facts.name = "MP3";
    facts.id = "mp3";
    return;
  }
  if (es->objectType >= kMpeg2AacMain && es->objectType <= kMpeg2AacSsr) {
    facts.profile = kAacObjects[es->objectType - kMpeg2AacMain].profile;
    return;
  }
  AudioSpecificConfig config;
  if (es->objectType != kMpeg4Audio || !es->hasSpecificInfo ||
      !ParseAudioSpecificConfig({es->specificInfo.Current(), es->specificInfo.Remaining()},
                                &config))
    return;
  uint32_t type = config.objectType;
  if (config.sbr == Signalled::kPresent) type = 5;
  if (config.parametricStereo == Signalled::kPresent) type = 29;
  for (const AacObject& o : kAacObjects)
    if (o.type == type) facts.profile = o.profile;
  facts.sampleRate = config.sbr == Signalled::kPresent && config.extensionSamplingFrequency
                         ? config.extensionSamplingFrequency
                         : config.samplingFrequency;
  if (config.parametricStereo == Signalled::kPresent)
    facts.channels = 2;
  else if (config.channels)
    facts.channels = config.channels;
}

// The 'alac' box: version and flags, then the frame length (32 bits), a compatible version,
// the bit depth, three tuning bytes, the channels, the longest run (16 bits), the largest frame
// and the average bit rate (32 bits each), and the sampling rate (32 bits).
constexpr size_t kAlacBeforeDepth = 4 + 4 + 1, kAlacTuning = 3, kAlacBeforeRate = 2 + 4 + 4;

void ReadAlac(const SoundEntry& entry, CodecFacts& facts) {
  std::optional<lv::ByteCursor> alac = FindExtension(entry.extensions, lv::box::kAlac);
  uint8_t depth = 0, channels = 0;
  uint32_t rate = 0;
  if (!alac || !alac->Skip(kAlacBeforeDepth) || !alac->Read8(depth) || !alac->Skip(kAlacTuning) ||
      !alac->Read8(channels) || !alac->Skip(kAlacBeforeRate) || !alac->Read32(rate))
    return;
  facts.bitsPerSample = depth;
  facts.channels = channels;
  facts.sampleRate = rate;
}

using Reader = void (*)(const SoundEntry& entry, CodecFacts&);

struct SoundCodec {
  lv::FourCC format;
  const char* name;
  const char* id;       // none where the reader names the coding
  Reader read;          // what the layout or the configuration adds; none where the entry says all
  uint32_t speechRate;  // of a mono speech coder, which runs at one rate; 0 when the entry says
  uint8_t codedBits;    // of a channel's sample where the coding fixes them; 0 for none
};

// G.711 sound, a byte a sample, is counted a frame at a time as uncompressed sound is.
constexpr SoundCodec kSoundCodecs[] = {
    {lv::format::kSamr, "AMR-NB", "amr_nb", nullptr, 8000, 0},
    {lv::format::kSawb, "AMR-WB", "amr_wb", nullptr, 16000, 0},
    {lv::format::kMp4a, "AAC", "aac", ReadAac, 0, 0},
    {lv::format::kSqcp, "QCELP", "qcelp", nullptr, 8000, 0},
    {lv::format::kQclp, "QCELP", "qcelp", nullptr, 8000, 0},
    {lv::format::kSevc, "EVRC", "evrc", nullptr, 8000, 0},
    {lv::format::kSsmv, "SMV", nullptr, nullptr, 8000, 0},
    {lv::format::kOpus, "Opus", "opus", nullptr, 0, 0},
    {lv::format::kTwos, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kSowt, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kRaw, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kIn24, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kIn32, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kFl32, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kFl64, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kLpcm, "PCM", nullptr, ReadPcm, 0, 0},
    {lv::format::kUlaw, "G.711 \xC2\xB5-law", "pcm_mulaw", CountFrames, 0, 8},
    {lv::format::kAlaw, "G.711 A-law", "pcm_alaw", CountFrames, 0, 8},
    {lv::format::kIma4, "IMA ADPCM", "adpcm_ima_qt", nullptr, 0, 4},
    {lv::format::kAlac, "ALAC", "alac", ReadAlac, 0, 0},
    {lv::format::kMp3, "MP3", "mp3", nullptr, 0, 0},
};

// The rate and channels of the fixed fields; none when the description's size does not hold
// its version's fixed part.
std::optional<SoundEntry> ReadSoundFields(lv::FourCC format, std::span<const uint8_t> bytes,
                                          CodecFacts& facts) {
  SoundEntry entry;
  entry.format = format;
  entry.version = uint16_t(FieldAt(bytes, lv::kSoundEntryVersion, 2));
  auto size = size_t(FieldAt(bytes, lv::kSampleEntrySize, 4));
  size_t fixed = lv::SoundEntryFixedSize(entry.version);
  if (!fixed || size < fixed || size > bytes.size()) return std::nullopt;
  if (entry.version == 2) {
    // A 64-bit float; one out of any sampling rate's range (or not a number) says nothing.
    double rate = std::bit_cast<double>(FieldAt(bytes, lv::kSoundEntryV2SampleRate, 8));
    if (rate >= 1 && rate <= kHighestSampleRate) facts.sampleRate = uint32_t(rate);
    facts.channels = uint32_t(FieldAt(bytes, lv::kSoundEntryV2Channels, 4));
    entry.sampleBits = uint32_t(FieldAt(bytes, lv::kSoundEntryV2BitsPerChannel, 4));
    entry.formatFlags = uint32_t(FieldAt(bytes, lv::kSoundEntryV2FormatFlags, 4));
  } else {
    facts.sampleRate = uint32_t(FieldAt(bytes, lv::kSoundEntrySampleRate, 4) >> 16);
    facts.channels = uint32_t(FieldAt(bytes, lv::kSoundEntryChannels, 2));
    entry.sampleBits = uint32_t(FieldAt(bytes, lv::kSoundEntrySampleSize, 2));
    if (entry.version == 1)
      entry.bytesPerFrame = uint32_t(FieldAt(bytes, lv::kSoundEntryBytesPerFrame, 4));
  }
  entry.extensions = lv::ByteCursor(bytes.subspan(fixed, size - fixed));
  return entry;
}

}  // namespace

void DescribeSound(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts& facts) {
  const SoundCodec* codec = codec_rows::Find<SoundCodec>(kSoundCodecs, format);
  if (codec) codec_rows::Name(*codec, facts);
  if (codec && codec->codedBits) facts.bitsPerSample = codec->codedBits;
  std::optional<SoundEntry> entry = ReadSoundFields(format, bytes, facts);
  if (codec && codec->read && entry) codec->read(*entry, facts);
  if (codec && codec->speechRate) {
    facts.sampleRate = codec->speechRate;
    facts.channels = 1;
  }
}

}  // namespace lvp
