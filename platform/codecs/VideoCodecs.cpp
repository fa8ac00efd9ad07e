// Video descriptions: the picture size and depth of the fixed part, then what each coding's
// configuration box says (avcC, esds, d263).
#include <cstring>

#include "base/FourCCs.h"
#include "base/VideoEntryFields.h"
#include "platform/codecs/AvcConfiguration.h"
#include "platform/codecs/CodecFamilies.h"
#include "platform/codecs/SequenceParameterSet.h"
#include "platform/codecs/VideoDescription.h"

namespace lvp {
namespace {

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
  facts.bitsPerSample = sps.bitDepthLuma;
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

// The 'd263' box (3GPP TS 26.244 6.8): vendor, decoder version, level, profile. The host's own
// form has none: its H.263 entries say only their size.
void ReadH263(lv::ByteCursor extensions, CodecFacts& facts) {
  std::optional<lv::ByteCursor> d263 = FindExtension(extensions, lv::box::kD263);
  uint8_t version = 0, level = 0, profile = 0;
  if (!d263 || !d263->Skip(4) || !d263->Read8(version) || !d263->Read8(level) ||
      !d263->Read8(profile))
    return;
  facts.profile = profile == 0 ? std::string("Baseline") : "profile " + std::to_string(profile);
  facts.level = std::to_string(level);
}

using Reader = void (*)(lv::ByteCursor extensions, CodecFacts&);

struct VideoCodec {
  lv::FourCC format;
  const char* name;
  const char* id;
  Reader read;  // what the configuration boxes add; none where the entry says all
};

constexpr VideoCodec kVideoCodecs[] = {
    {lv::format::kH263, "H.263", "h263", ReadH263},
    {lv::format::kS263, "H.263", "h263", ReadH263},
    {lv::format::kMp4v, "MPEG-4 Visual", "mpeg4", ReadMpeg4Visual},
    {lv::format::kAvc1, "H.264", "h264", ReadAvc},
    {lv::format::kAvc3, "H.264", "h264", ReadAvc},
    {lv::format::kHvc1, "H.265", "hevc", nullptr},
    {lv::format::kHev1, "H.265", "hevc", nullptr},
    {lv::format::kJpeg, "JPEG", "mjpeg", nullptr},
    {lv::format::kMjpa, "Motion JPEG A", "mjpeg", nullptr},
    {lv::format::kMjpb, "Motion JPEG B", "mjpegb", nullptr},
    {lv::format::kRle, "RLE", "qtrle", nullptr},
    {lv::format::kRaw, "Uncompressed RGB", "rawvideo", nullptr},
    {lv::format::k2vuy, "Uncompressed YUV 4:2:2", "rawvideo", nullptr},
};

// The entry's depth: 1 to 32 bits of colour, or 33 to 40 for 1 to 8 bits of grey; other values
// (0, and -1 that some writers give) say nothing.
constexpr uint32_t kDeepestColour = 32, kDeepestGrey = 40;

std::optional<uint32_t> DepthOf(uint64_t field) {
  if (field >= 1 && field <= kDeepestColour) return uint32_t(field);
  if (field > kDeepestColour && field <= kDeepestGrey) return uint32_t(field - kDeepestColour);
  return std::nullopt;
}

}  // namespace

void DescribeVideo(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts& facts) {
  const VideoCodec* codec = codec_rows::Find<VideoCodec>(kVideoCodecs, format);
  if (codec) codec_rows::Name(*codec, facts);
  VideoDescriptionLayout layout;
  if (!ReadVideoDescriptionLayout(bytes, FieldOrder::kBigEndian, &layout)) return;
  facts.width = uint32_t(FieldAt(bytes, lv::kVideoEntryWidth, 2));
  facts.height = uint32_t(FieldAt(bytes, lv::kVideoEntryHeight, 2));
  facts.depth = DepthOf(FieldAt(bytes, lv::kVideoEntryDepth, 2));
  if (codec && codec->read)
    codec->read(
        lv::ByteCursor(bytes.subspan(layout.extensionsStart, layout.size - layout.extensionsStart)),
        facts);
}

}  // namespace lvp
