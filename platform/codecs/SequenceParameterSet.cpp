/*
 * Decodes an H.264 sequence parameter set by passing one BitReader through a chain of helpers in
 * bitstream order. Where a field starts depends on the fields before it, so even values that are
 * not kept have to be read. A value out of range marks the reader as failed, and that mark is
 * tested at a few points instead of after each read. The result is built in a local and copied to
 * the caller only on success.
 */
#include "platform/codecs/SequenceParameterSet.h"

#include <algorithm>
#include <vector>

#include "base/BitReader.h"
#include "base/ByteCursor.h"
#include "platform/codecs/AvcConfiguration.h"

namespace lvp {

using lv::BitReader;
namespace {

constexpr uint8_t kSequenceParameterSetType = 7;
constexpr uint8_t kExtendedSar = 255;
constexpr uint32_t kMaxDpbFrames = 16;
// No level allows a frame side that a 16-bit count cannot hold.
constexpr uint64_t kMaxFrameSide = 0xFFFF;

// The profiles whose parameter sets carry the chroma format, bit depths and scaling lists.
constexpr uint8_t kProfilesWithChromaFields[] = {100, 110, 122, 244, 44,  83, 86,
                                                 118, 128, 138, 139, 134, 135};

// Table E-1: the sample aspect ratios of aspect_ratio_idc 1 to 16.
constexpr SampleAspectRatio kAspectRatios[] = {
    {1, 1},   {12, 11}, {10, 11}, {16, 11}, {40, 33},  {24, 11}, {20, 11}, {32, 11},
    {80, 33}, {18, 11}, {15, 11}, {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1},
};

// Reads an unsigned Exp-Golomb value that must not exceed `limit`.
uint32_t Bounded(BitReader& r, uint32_t limit) {
  // An excessive value is still returned after the reader is marked as failed, so loops that use
  // it as a count must also test Failed.
  uint32_t value = r.UnsignedExpGolomb();
  if (value > limit) r.Fail();
  return value;
}

// 7.3.2.1.1.1: the lists themselves are not kept.
void SkipScalingList(BitReader& r, int size) {
  // The codes vary in length, so the list has to be walked to find where it ends. Once next
  // becomes 0 no further deltas are coded and the remaining entries take no bits: a first delta of
  // -8 gives (8 - 8 + 256) % 256 = 0. Adding 256 keeps small negative sums positive, so a delta of
  // -10 gives 254.
  int last = 8, next = 8;
  for (int j = 0; j < size && !r.Failed(); ++j) {
    if (next != 0) {
      int32_t delta = r.SignedExpGolomb();
      if (delta < -128 || delta > 127) r.Fail();
      next = (last + delta + 256) % 256;
    }
    last = next == 0 ? last : next;
  }
}

void ReadChromaFields(BitReader& r, SequenceParameterSet& s) {
  s.chromaFormatIdc = Bounded(r, 3);
  if (s.chromaFormatIdc == 3) s.separateColourPlane = r.Flag();
  s.bitDepthLuma = 8 + Bounded(r, 6);
  s.bitDepthChroma = 8 + Bounded(r, 6);
  s.transformBypass = r.Flag();
  s.scalingMatrixPresent = r.Flag();
  if (!s.scalingMatrixPresent) return;
  // Formats other than 4:4:4 have 8 lists, 4:4:4 has 12. The first six are 4x4 lists of 16
  // entries, the others 8x8 lists of 64.
  int lists = s.chromaFormatIdc != 3 ? 8 : 12;
  for (int i = 0; i < lists && !r.Failed(); ++i)
    if (r.Flag()) SkipScalingList(r, i < 6 ? 16 : 64);
}

void ReadPictureOrder(BitReader& r, SequenceParameterSet& s) {
  s.picOrderCntType = Bounded(r, 2);
  // Type 2 has no fields of its own, so nothing is read for it.
  if (s.picOrderCntType == 0) {
    s.log2MaxPicOrderCntLsb = 4 + Bounded(r, 12);
  } else if (s.picOrderCntType == 1) {
    r.Flag();             // delta_pic_order_always_zero_flag
    r.SignedExpGolomb();  // offset_for_non_ref_pic
    r.SignedExpGolomb();  // offset_for_top_to_bottom_field
    uint32_t cycle = Bounded(r, 255);
    for (uint32_t i = 0; i < cycle && !r.Failed(); ++i) r.SignedExpGolomb();
  }
}

// The frame size after cropping (7.4.2.1.1, the crop units of Table 6-1).
void ReadFrameSize(BitReader& r, SequenceParameterSet& s) {
  // Widened before adding 1, so the largest 32-bit code cannot wrap to 0; the products below are
  // kept in 64 bits for the same reason.
  uint64_t widthInMbs = uint64_t(r.UnsignedExpGolomb()) + 1;
  uint64_t heightInMapUnits = uint64_t(r.UnsignedExpGolomb()) + 1;
  s.frameMbsOnly = r.Flag();
  if (!s.frameMbsOnly) s.mbAdaptiveFrameField = r.Flag();
  s.direct8x8Inference = r.Flag();
  s.frameCropping = r.Flag();
  if (s.frameCropping) {
    s.cropLeft = r.UnsignedExpGolomb();
    s.cropRight = r.UnsignedExpGolomb();
    s.cropTop = r.UnsignedExpGolomb();
    s.cropBottom = r.UnsignedExpGolomb();
  }
  // Separately coded colour planes are treated like monochrome, which makes the horizontal crop
  // unit one luma sample.
  uint32_t chromaArrayType = s.separateColourPlane ? 0 : s.chromaFormatIdc;
  uint64_t unitX = chromaArrayType == 1 || chromaArrayType == 2 ? 2 : 1;
  // When a frame may hold fields, a map unit and a crop unit both span twice as many rows. For
  // 4:2:0 with frame macroblocks only, 68 map units give 1088 rows, and a bottom crop of 4 removes
  // 4 * 2 = 8, leaving 1080.
  uint64_t unitY = (chromaArrayType == 1 ? 2 : 1) * (s.frameMbsOnly ? 1 : 2);
  uint64_t width = widthInMbs * 16;
  uint64_t height = heightInMapUnits * 16 * (s.frameMbsOnly ? 1 : 2);
  uint64_t cropX = unitX * (uint64_t(s.cropLeft) + s.cropRight);
  uint64_t cropY = unitY * (uint64_t(s.cropTop) + s.cropBottom);
  // The side limit applies before cropping. Refusing a crop as large as the frame rules out an
  // empty picture and keeps the subtractions below from going under zero.
  if (width > kMaxFrameSide || height > kMaxFrameSide || cropX >= width || cropY >= height) {
    r.Fail();
    return;
  }
  s.widthInMbs = uint32_t(widthInMbs);
  s.heightInMapUnits = uint32_t(heightInMapUnits);
  s.width = uint32_t(width - cropX);
  s.height = uint32_t(height - cropY);
}

void ReadAspectRatio(BitReader& r, VideoUsabilityInfo& v) {
  v.aspectRatioIdc = uint8_t(r.Bits(8));
  if (v.aspectRatioIdc == kExtendedSar) {
    // The declarators are evaluated from left to right, so the horizontal value is read first. If
    // either is 0, the ratio stays 0:0.
    uint32_t horizontal = r.Bits(16), vertical = r.Bits(16);
    if (horizontal && vertical) v.sampleAspectRatio = {horizontal, vertical};
  } else if (v.aspectRatioIdc >= 1 && v.aspectRatioIdc <= std::size(kAspectRatios)) {
    v.sampleAspectRatio = kAspectRatios[v.aspectRatioIdc - 1];
  }
}

void ReadVideoSignalType(BitReader& r, VideoUsabilityInfo& v) {
  v.videoFormat = uint8_t(r.Bits(3));
  v.videoFullRange = r.Flag();
  v.colourDescriptionPresent = r.Flag();
  if (!v.colourDescriptionPresent) return;
  v.colourPrimaries = uint8_t(r.Bits(8));
  v.transferCharacteristics = uint8_t(r.Bits(8));
  v.matrixCoefficients = uint8_t(r.Bits(8));
}

// E.1.2; the values are not kept.
void SkipHrdParameters(BitReader& r) {
  uint32_t count = Bounded(r, 31) + 1;
  r.Skip(8);  // bit_rate_scale, cpb_size_scale
  for (uint32_t i = 0; i < count && !r.Failed(); ++i) {
    r.UnsignedExpGolomb();  // bit_rate_value_minus1
    r.UnsignedExpGolomb();  // cpb_size_value_minus1
    r.Flag();               // cbr_flag
  }
  r.Skip(20);  // four delay and length fields of 5 bits
}

VuiTimingAndRestrictions ReadLaterFields(BitReader& r) {
  VuiTimingAndRestrictions t;
  t.chromaLocInfoPresent = r.Flag();
  if (t.chromaLocInfoPresent) {
    t.chromaSampleLocTop = Bounded(r, 5);
    t.chromaSampleLocBottom = Bounded(r, 5);
  }
  t.timingInfoPresent = r.Flag();
  if (t.timingInfoPresent) {
    t.numUnitsInTick = r.Bits(32);
    t.timeScale = r.Bits(32);
    t.fixedFrameRate = r.Flag();
  }
  t.nalHrdPresent = r.Flag();
  if (t.nalHrdPresent) SkipHrdParameters(r);
  t.vclHrdPresent = r.Flag();
  if (t.vclHrdPresent) SkipHrdParameters(r);
  // This flag is coded once, after both HRD structures, when at least one of them is present.
  if (t.nalHrdPresent || t.vclHrdPresent) r.Flag();  // low_delay_hrd_flag
  t.picStructPresent = r.Flag();
  t.bitstreamRestriction = r.Flag();
  if (t.bitstreamRestriction) {
    r.Flag();        // motion_vectors_over_pic_boundaries_flag
    Bounded(r, 16);  // max_bytes_per_pic_denom
    Bounded(r, 16);  // max_bits_per_mb_denom
    Bounded(r, 16);  // log2_max_mv_length_horizontal
    Bounded(r, 16);  // log2_max_mv_length_vertical
    t.maxNumReorderFrames = Bounded(r, kMaxDpbFrames);
    t.maxDecFrameBuffering = Bounded(r, kMaxDpbFrames);
  }
  return t;
}

bool ReadVideoUsability(BitReader& r, VideoUsabilityInfo& v) {
  v.aspectRatioInfoPresent = r.Flag();
  if (v.aspectRatioInfoPresent) ReadAspectRatio(r, v);
  v.overscanInfoPresent = r.Flag();
  if (v.overscanInfoPresent) v.overscanAppropriate = r.Flag();
  v.videoSignalTypePresent = r.Flag();
  if (v.videoSignalTypePresent) ReadVideoSignalType(r, v);
  // A failure up to here rejects the whole parameter set. A failure in the later fields only
  // leaves them empty, and the function still returns true.
  if (r.Failed()) return false;
  VuiTimingAndRestrictions later = ReadLaterFields(r);
  if (!r.Failed()) v.later = later;
  return true;
}

uint8_t NalHeader(std::span<const uint8_t> nal) {
  lv::ByteCursor cursor(nal);
  // An empty unit yields 0xFF, whose top bit makes the caller refuse it.
  uint8_t header = 0xFF;
  return cursor.Read8(header) ? header : 0xFF;
}

}  // namespace

bool ParseSequenceParameterSet(std::span<const uint8_t> nal, SequenceParameterSet* sps) {
  uint8_t header = NalHeader(nal);
  // The top bit must be 0 and the low five bits hold the type; the two bits between are ignored,
  // so 0x67 and 0x27 both pass as type 7.
  if ((header & 0x80) || (header & 0x1F) != kSequenceParameterSetType) return false;
  std::vector<uint8_t> payload = NalUnitPayload(nal);
  BitReader r(payload);
  SequenceParameterSet s;
  s.profileIdc = uint8_t(r.Bits(8));
  s.constraintFlags = uint8_t(r.Bits(8));
  s.levelIdc = uint8_t(r.Bits(8));
  s.id = Bounded(r, 31);
  // Other profiles do not carry these fields and keep the defaults, 4:2:0 with 8-bit samples.
  // Reading them anyway would shift each later field.
  if (std::ranges::find(kProfilesWithChromaFields, s.profileIdc) !=
      std::end(kProfilesWithChromaFields))
    ReadChromaFields(r, s);
  s.log2MaxFrameNum = 4 + Bounded(r, 12);
  ReadPictureOrder(r, s);
  s.maxNumRefFrames = Bounded(r, kMaxDpbFrames);
  s.gapsInFrameNumAllowed = r.Flag();
  ReadFrameSize(r, s);
  s.vuiPresent = r.Flag();
  // This one test covers all the reads above, and comes before the presence flag is acted on.
  if (r.Failed()) return false;
  if (s.vuiPresent && !ReadVideoUsability(r, s.vui)) return false;
  *sps = s;
  return true;
}

}  // namespace lvp
