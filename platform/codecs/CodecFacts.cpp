#include "platform/codecs/CodecFacts.h"

#include <bit>
#include <cstring>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/EsDescriptor.h"
#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "base/VideoEntryFields.h"
#include "platform/codecs/AudioSpecificConfig.h"
#include "platform/codecs/AvcConfiguration.h"
#include "platform/codecs/SequenceParameterSet.h"
#include "platform/codecs/VideoDescription.h"

namespace lvp {
namespace {

constexpr double kHighestSampleRate = 1e7;

// The first box of that type among the description's extensions, or in a 'wave' box among
// them, where the sound descriptions of the movie file form keep their configuration.
std::optional<lv::ByteCursor> FindExtension(lv::ByteCursor boxes, lv::FourCC type, int depth = 0) {
  lv::Box box;
  while (boxes.Remaining() >= lv::kBoxHeaderSize && lv::NextBox(boxes, lv::kCompactBoxes, box)) {
    if (box.type == type) return box.payload;
    if (box.type == lv::box::kWave && depth == 0)
      if (auto inner = FindExtension(box.payload, type, depth + 1)) return inner;
  }
  return std::nullopt;
}

uint64_t FieldAt(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  return lv::ReadFieldAt(lv::ByteCursor(bytes), offset, width, value) ? value : 0;
}

// The decoder configuration of an 'esds' payload (after its version and flags).
std::optional<lv::EsDescriptor> EsOf(lv::ByteCursor extensions) {
  std::optional<lv::ByteCursor> esds = FindExtension(extensions, lv::box::kEsds);
  lv::EsDescriptor es;
  if (!esds || !esds->Skip(4) || !lv::ReadEsDescriptor(*esds, lv::EsLayout::kAnyOrder, es))
    return std::nullopt;
  return es;
}

// ---- video

struct AvcProfile {
  uint8_t idc;
  const char* name;
  uint8_t variantFlag;  // a constraint flag that names a variant, 0 for none
  const char* variant;
};

constexpr uint8_t kConstraintSet1 = 0x40, kConstraintSet3 = 0x10;

constexpr AvcProfile kAvcProfiles[] = {
    {66, "Baseline", kConstraintSet1, "Constrained Baseline"},
    {77, "Main", 0, nullptr},
    {88, "Extended", 0, nullptr},
    {100, "High", 0, nullptr},
    {110, "High 10", kConstraintSet3, "High 10 Intra"},
    {122, "High 4:2:2", kConstraintSet3, "High 4:2:2 Intra"},
    {144, "High 4:4:4", 0, nullptr},
    {244, "High 4:4:4 Predictive", kConstraintSet3, "High 4:4:4 Intra"},
    {44, "CAVLC 4:4:4", 0, nullptr},
    {118, "Multiview High", 0, nullptr},
    {128, "Stereo High", 0, nullptr},
};

std::string AvcLevel(const SequenceParameterSet& sps) {
  // Level 1b: its own number, or level 1.1 marked by constraint_set3 in the profiles before High.
  bool early = sps.profileIdc == 66 || sps.profileIdc == 77 || sps.profileIdc == 88;
  if (sps.levelIdc == 9 || (sps.levelIdc == 11 && early && (sps.constraintFlags & kConstraintSet3)))
    return "1b";
  return std::to_string(sps.levelIdc / 10) + "." + std::to_string(sps.levelIdc % 10);
}

void ReadAvc(lv::ByteCursor extensions, CodecFacts& facts) {
  std::optional<lv::ByteCursor> avcC = FindExtension(extensions, lv::box::kAvcC);
  std::span<const uint8_t> nal;
  SequenceParameterSet sps;
  if (!avcC || !FirstSequenceParameterSet({avcC->Current(), avcC->Remaining()}, &nal) ||
      !ParseSequenceParameterSet(nal, &sps))
    return;
  for (const AvcProfile& p : kAvcProfiles)
    if (p.idc == sps.profileIdc)
      facts.profile = p.variantFlag && (sps.constraintFlags & p.variantFlag) ? p.variant : p.name;
  if (!facts.profile) facts.profile = "profile " + std::to_string(sps.profileIdc);
  facts.level = AvcLevel(sps);
  facts.width = sps.width;
  facts.height = sps.height;
}

// profile_and_level_indication (ISO/IEC 14496-2 Annex G): the profile in the high four bits.
constexpr const char* kVisualProfiles[] = {
    "Simple Profile",
    "Simple Scalable Profile",
    "Core Profile",
    "Main Profile",
    "N-bit Profile",
    "Scalable Texture Profile",
    "Simple Face Animation Profile",
    "Basic Animated Texture Profile",
    "Hybrid Profile",
    "Advanced Real Time Simple Profile",
    "Core Scalable Profile",
    "Advanced Coding Efficiency Profile",
    "Advanced Core Profile",
    "Advanced Scalable Texture Profile",
    "Simple Studio Profile",
    "Advanced Simple Profile",
};
constexpr uint8_t kVisualObjectSequenceStart[] = {0x00, 0x00, 0x01, 0xB0};
constexpr uint8_t kSimpleLevel0 = 0x08;

void ReadMpeg4Visual(lv::ByteCursor extensions, CodecFacts& facts) {
  std::optional<lv::EsDescriptor> es = EsOf(extensions);
  if (!es || !es->hasSpecificInfo) return;
  lv::ByteCursor info = es->specificInfo;
  uint8_t start[4] = {}, indication = 0;
  if (!info.ReadBytes(start, sizeof start) || !info.Read8(indication) ||
      std::memcmp(start, kVisualObjectSequenceStart, sizeof start) != 0)
    return;
  facts.profile = kVisualProfiles[indication >> 4];
  facts.level = indication == kSimpleLevel0 ? "0" : std::to_string(indication & 0x0F);
}

// The 'd263' box (3GPP TS 26.244 6.8): vendor, decoder version, level, profile.
void ReadH263(lv::ByteCursor extensions, CodecFacts& facts) {
  std::optional<lv::ByteCursor> d263 = FindExtension(extensions, lv::box::kD263);
  uint8_t version = 0, level = 0, profile = 0;
  if (!d263 || !d263->Skip(4) || !d263->Read8(version) || !d263->Read8(level) ||
      !d263->Read8(profile))
    return;
  facts.profile = profile == 0 ? std::string("Baseline") : "profile " + std::to_string(profile);
  facts.level = std::to_string(level);
}

// ---- sound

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

void ReadAac(lv::ByteCursor extensions, CodecFacts& facts) {
  std::optional<lv::EsDescriptor> es = EsOf(extensions);
  if (!es) return;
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

// ---- the table

using Reader = void (*)(lv::ByteCursor extensions, CodecFacts&);

struct Codec {
  lv::FourCC mediaType;
  lv::FourCC format;
  const char* name;
  Reader read;
  uint32_t
      sampleRate;  // of a mono speech coder, which runs at one rate; 0 when the description says
};

constexpr Codec kCodecs[] = {
    {lv::handler::kVide, lv::format::kH263, "H.263", ReadH263, 0},
    {lv::handler::kVide, lv::format::kS263, "H.263", ReadH263, 0},
    {lv::handler::kVide, lv::format::kMp4v, "MPEG-4 Visual", ReadMpeg4Visual, 0},
    {lv::handler::kVide, lv::format::kAvc1, "H.264", ReadAvc, 0},
    {lv::handler::kVide, lv::format::kAvc3, "H.264", ReadAvc, 0},
    {lv::handler::kVide, lv::format::kHvc1, "H.265", nullptr, 0},
    {lv::handler::kVide, lv::format::kHev1, "H.265", nullptr, 0},
    {lv::handler::kVide, lv::format::kJpeg, "JPEG", nullptr, 0},
    {lv::handler::kSoun, lv::format::kSamr, "AMR-NB", nullptr, 8000},
    {lv::handler::kSoun, lv::format::kSawb, "AMR-WB", nullptr, 16000},
    {lv::handler::kSoun, lv::format::kMp4a, "AAC", ReadAac, 0},
    {lv::handler::kSoun, lv::format::kSqcp, "QCELP", nullptr, 8000},
    {lv::handler::kSoun, lv::format::kQclp, "QCELP", nullptr, 8000},
    {lv::handler::kSoun, lv::format::kSevc, "EVRC", nullptr, 8000},
    {lv::handler::kSoun, lv::format::kSsmv, "SMV", nullptr, 8000},
    {lv::handler::kSoun, lv::format::kOpus, "Opus", nullptr, 0},
    {lv::handler::kSoun, lv::format::kTwos, "PCM", nullptr, 0},
    {lv::handler::kSoun, lv::format::kSowt, "PCM", nullptr, 0},
    {lv::handler::kSoun, lv::format::kRaw, "PCM", nullptr, 0},
    {lv::handler::kText, lv::format::kTx3g, "3GPP timed text", nullptr, 0},
    {lv::handler::kSbtl, lv::format::kTx3g, "3GPP timed text", nullptr, 0},
    {lv::handler::kText, lv::format::kText, "Text", nullptr, 0},
};

std::string FormatText(lv::FourCC format) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char(format >> shift);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

// The picture size, and the extensions after the colour table up to the description's size.
lv::ByteCursor ReadVideoFields(std::span<const uint8_t> bytes, CodecFacts& facts) {
  VideoDescriptionLayout layout;
  if (!ReadVideoDescriptionLayout(bytes, FieldOrder::kBigEndian, &layout)) return {};
  facts.width = uint32_t(FieldAt(bytes, lv::kVideoEntryWidth, 2));
  facts.height = uint32_t(FieldAt(bytes, lv::kVideoEntryHeight, 2));
  return lv::ByteCursor(
      bytes.subspan(layout.extensionsStart, layout.size - layout.extensionsStart));
}

// The rate and channels of the fixed fields, and the extensions after them up to the
// description's size.
lv::ByteCursor ReadSoundFields(std::span<const uint8_t> bytes, CodecFacts& facts) {
  auto version = uint16_t(FieldAt(bytes, lv::kSoundEntryVersion, 2));
  auto size = size_t(FieldAt(bytes, lv::kSampleEntrySize, 4));
  size_t fixed = lv::SoundEntryFixedSize(version);
  if (!fixed || size < fixed || size > bytes.size()) return {};
  if (version == 2) {
    // A 64-bit float; one out of any sampling rate's range (or not a number) says nothing.
    double rate = std::bit_cast<double>(FieldAt(bytes, lv::kSoundEntryV2SampleRate, 8));
    if (rate >= 1 && rate <= kHighestSampleRate) facts.sampleRate = uint32_t(rate);
    facts.channels = uint32_t(FieldAt(bytes, lv::kSoundEntryV2Channels, 4));
  } else {
    facts.sampleRate = uint32_t(FieldAt(bytes, lv::kSoundEntrySampleRate, 4) >> 16);
    facts.channels = uint32_t(FieldAt(bytes, lv::kSoundEntryChannels, 2));
  }
  return lv::ByteCursor(bytes.subspan(fixed, size - fixed));
}

}  // namespace

CodecFacts DescribeCodec(lv::FourCC mediaType, lv::FourCC format,
                         std::span<const uint8_t> fileBytes) {
  CodecFacts facts;
  const Codec* codec = nullptr;
  for (const Codec& c : kCodecs)
    if (c.mediaType == mediaType && c.format == format) codec = &c;
  facts.name = codec ? codec->name : FormatText(format);
  lv::ByteCursor extensions;
  if (mediaType == lv::handler::kVide)
    extensions = ReadVideoFields(fileBytes, facts);
  else if (mediaType == lv::handler::kSoun)
    extensions = ReadSoundFields(fileBytes, facts);
  if (codec && codec->read) codec->read(extensions, facts);
  if (codec && codec->sampleRate) {
    facts.sampleRate = codec->sampleRate;
    facts.channels = 1;
  }
  if (facts.sampleRate && *facts.sampleRate == 0) facts.sampleRate.reset();
  if (facts.channels && *facts.channels == 0) facts.channels.reset();
  return facts;
}

}  // namespace lvp
