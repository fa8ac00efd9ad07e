// The sequence parameter set parser on parameter sets written by an encoder and on ones written
// field by field, including emulation-prevention bytes and truncated or out-of-range ones.
#include <gtest/gtest.h>

#include "platform/codecs/AvcConfiguration.h"
#include "platform/codecs/SequenceParameterSet.h"
#include "tests/platform/codecs/SpsBuilder.h"

namespace lvtest {
namespace {

using lvp::ParseSequenceParameterSet;
using lvp::SequenceParameterSet;

// Turns H.264 sequence parameter sets, given as hex from an encoder or as fields written out by
// SpsNal, into SequenceParameterSet records and compares the fields. Parsed is for sets that must
// be accepted and hands back the record; Parses gives just the verdict, for sets to be refused.
// Many fields vary in length, so misreading one shifts those after it, and some tests rely on this
// by checking the last fields of a set. The final test covers the step before the parser, finding
// the first parameter set in an AVC configuration record.
SequenceParameterSet Parsed(const Bytes& nal) {
  SequenceParameterSet sps;
  EXPECT_TRUE(ParseSequenceParameterSet(nal, &sps));
  return sps;
}

// The record is thrown away, and a refusal is no test failure here, unlike in Parsed.
bool Parses(const Bytes& nal) {
  SequenceParameterSet sps;
  return ParseSequenceParameterSet(nal, &sps);
}

// Parameter sets of one-frame encodings by libx264, with what ffprobe and ffmpeg's header trace
// read from them.
TEST(SequenceParameterSetTest, ReadsEncodedParameterSetsOfEachProfile) {
  // Width and height are the sizes after cropping. The first set codes 12 by 10 macroblocks, 192
  // by 160, and crops 7 units on the right and at the bottom at 2 samples each, leaving 178 by
  // 146. In the interlaced one a map unit covers two macroblock rows, so 2 units are 64 rows, and
  // 4 crop units of 4 rows leave 48.
  struct {
    const char* name;
    const char* hex;
    uint8_t profile;
    uint32_t chromaFormat, bitDepth, width, height;
    bool frameMbsOnly;
    uint32_t sarH, sarV;
    bool fullRange, colour;
    uint8_t primaries, transfer, matrix;
    uint32_t reorder;
  } const cases[] = {
      {"constrained baseline, cropped, SAR 4:3", "6742c00bd9030578888c3840000003004000000c83c50a92",
       66, 1, 8, 178, 146, true, 4, 3, false, false, 2, 2, 2, 0},
      {"main, BT.709", "674d400beca1627602d4040405000003000100000300320f142996", 77, 1, 8, 176, 144,
       true, 1, 1, false, true, 1, 1, 1, 2},
      {"high 10, SAR 40:33", "676e000aa6cd9447b051000003000100000300320f122596", 110, 1, 10, 64, 48,
       true, 40, 33, false, false, 2, 2, 2, 2},
      {"high 4:2:2", "677a000abcd9447b011000000300100000030320f1225960", 122, 2, 8, 64, 48, true, 1,
       1, false, false, 2, 2, 2, 2},
      {"high 4:4:4, cropped, full range, SAR 2:1",
       "67f4000a919b28a4f1f1f88364000003000400000300c83c489658", 244, 3, 8, 66, 50, true, 2, 1,
       true, false, 2, 2, 2, 2},
      {"high, interlaced, cropped in field units",
       "67640015acd9444fcb808800000300080000030190f8a14cb0", 100, 1, 8, 64, 48, false, 1, 1, false,
       false, 2, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SequenceParameterSet s = Parsed(Hex(c.hex));
    EXPECT_EQ(s.profileIdc, c.profile);
    EXPECT_EQ(s.chromaFormatIdc, c.chromaFormat);
    EXPECT_EQ(s.bitDepthLuma, c.bitDepth);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.frameMbsOnly, c.frameMbsOnly);
    ASSERT_TRUE(s.vuiPresent);
    EXPECT_EQ(s.vui.sampleAspectRatio.horizontal, c.sarH);
    EXPECT_EQ(s.vui.sampleAspectRatio.vertical, c.sarV);
    EXPECT_EQ(s.vui.videoFullRange, c.fullRange);
    EXPECT_EQ(s.vui.colourDescriptionPresent, c.colour);
    // Without a colour description the three codes come out as 2, which means unspecified, not as
    // 0.
    EXPECT_EQ(s.vui.colourPrimaries, c.primaries);
    EXPECT_EQ(s.vui.transferCharacteristics, c.transfer);
    EXPECT_EQ(s.vui.matrixCoefficients, c.matrix);
    // The fields past the colours are optional in the record, so the test must stop here if they
    // are missing: reading through an empty optional is undefined.
    ASSERT_TRUE(s.vui.later.has_value());
    EXPECT_EQ(s.vui.later->timeScale, 50u);
    EXPECT_EQ(s.vui.later->maxNumReorderFrames, c.reorder);
  }
}

// Lists that end early (a delta that makes the next scale 0) and full ones of 16 and 64.
std::vector<std::optional<std::vector<int32_t>>> ScalingLists(size_t count) {
  // Each list is either absent or a run of deltas. Scales start from 8, so a lone -8 gives 0 and
  // ends the list after one code. The first six lists have 16 entries and the later ones 64, which
  // is why index 6 takes the long one; count must be at least 7 for that index to exist, and the
  // callers use 8 and 12.
  std::vector<std::optional<std::vector<int32_t>>> lists(count);
  std::vector<int32_t> sixteen(16, 0);
  // The scales are 11 five times, then 9 to the end; none is 0, so all 16 deltas have to be read.
  sixteen[0] = 3;
  sixteen[5] = -2;
  std::vector<int32_t> sixtyFour(64);
  // The scales swing between 9 and 8 and never reach 0, so the list runs to its full 64 deltas.
  for (size_t i = 0; i < 64; ++i) sixtyFour[i] = i % 2 ? -1 : 1;
  lists[0] = std::vector<int32_t>{-8};
  lists[2] = sixteen;
  lists[6] = sixtyFour;
  lists[count - 1] = std::vector<int32_t>{-8};
  if (count == 12) lists[10] = sixtyFour;
  return lists;
}

TEST(SequenceParameterSetTest, ReadsPastScalingListsPictureOrderCyclesAndHrdParameters) {
  SpsFields f;
  // Profile 100 is one of those whose sets carry the chroma format, bit depths and scaling lists.
  f.profile = 100;
  f.scalingLists = ScalingLists(8);
  f.pocType = 1;
  f.pocCycle = {1, -1, 7, 1000};
  f.frameMbsOnly = false;
  // Left, right, top and bottom in crop units: 1 + 2 take 6 columns, 1 + 3 take 16 rows.
  f.crop = std::array<uint32_t, 4>{1, 2, 1, 3};
  SpsVui v;
  // Entry 13 of the ratio table is 160:99.
  v.aspectRatioIdc = 13;
  v.overscanAppropriate = true;
  v.videoSignalType = true;
  v.videoFormat = 2;
  v.colour = SpsColour{1, 6, 6};
  v.chromaLoc = std::array<uint32_t, 2>{1, 2};
  v.timing = std::array<uint32_t, 2>{1001, 60000};
  v.hrdCpbCount = 3;
  v.restriction = std::array<uint32_t, 2>{2, 4};
  f.vui = v;
  SequenceParameterSet s = Parsed(SpsNal(f));
  EXPECT_TRUE(s.scalingMatrixPresent);
  EXPECT_EQ(s.picOrderCntType, 1u);
  // 11 by 9 macroblock pairs of fields; crop units 2 across and 4 down.
  EXPECT_EQ(s.width, 176u - 2 * 3);
  EXPECT_EQ(s.height, 288u - 4 * 4);
  EXPECT_EQ(s.vui.sampleAspectRatio.horizontal, 160u);
  EXPECT_EQ(s.vui.sampleAspectRatio.vertical, 99u);
  EXPECT_EQ(s.vui.colourPrimaries, 1);
  EXPECT_EQ(s.vui.transferCharacteristics, 6);
  EXPECT_EQ(s.vui.matrixCoefficients, 6);
  ASSERT_TRUE(s.vui.later.has_value());
  EXPECT_EQ(s.vui.later->chromaSampleLocBottom, 2u);
  EXPECT_EQ(s.vui.later->timeScale, 60000u);
  EXPECT_TRUE(s.vui.later->nalHrdPresent);
  // These two limits come after the HRD parameters, so they come out right only if the optional
  // parts before them were read to their exact length.
  EXPECT_EQ(s.vui.later->maxNumReorderFrames, 2u);
  EXPECT_EQ(s.vui.later->maxDecFrameBuffering, 4u);
}

TEST(SequenceParameterSetTest, FourFourFourHasTwelveListsAndSeparatePlanesCropInLumaUnits) {
  SpsFields f;
  f.profile = 244;
  // Chroma format 3 is the one that brings the separate plane flag and four more 8x8 scaling
  // lists.
  f.chromaFormat = 3;
  f.bitDepthLumaMinus8 = 6;
  f.bitDepthChromaMinus8 = 4;
  f.scalingLists = ScalingLists(12);
  // With no subsampled chroma a crop unit is one luma sample each way: 176 - 3 = 173 and 144 - 5 =
  // 139.
  f.crop = std::array<uint32_t, 4>{0, 3, 0, 5};
  SpsVui v;
  v.aspectRatioIdc = 255;
  v.sarWidth = 64;
  v.sarHeight = 45;
  f.vui = v;
  for (bool separate : {false, true}) {
    SCOPED_TRACE(separate);
    f.separateColourPlane = separate;
    SequenceParameterSet s = Parsed(SpsNal(f));
    EXPECT_EQ(s.separateColourPlane, separate);
    EXPECT_EQ(s.bitDepthLuma, 14u);
    EXPECT_EQ(s.bitDepthChroma, 12u);
    EXPECT_EQ(s.width, 176u - 3);
    EXPECT_EQ(s.height, 144u - 5);
    EXPECT_EQ(s.vui.sampleAspectRatio.horizontal, 64u);
    EXPECT_EQ(s.vui.sampleAspectRatio.vertical, 45u);
  }
}

TEST(SequenceParameterSetTest, AspectRatiosFromTheTableExtendedOrUnspecified) {
  // Codes 1 to 16 pick a ratio from a table, 255 takes the width and height written in the set,
  // and others such as 0, 17 and 254 leave 0 by 0. A written ratio with either term 0 counts as
  // unspecified too, so 7 by 0 gives 0 by 0.
  struct {
    std::optional<uint8_t> idc;
    uint16_t width, height;
    uint32_t expectH, expectV;
  } const cases[] = {
      {std::nullopt, 0, 0, 0, 0}, {0, 0, 0, 0, 0},   {1, 0, 0, 1, 1},           {2, 0, 0, 12, 11},
      {16, 0, 0, 2, 1},           {17, 0, 0, 0, 0},  {254, 0, 0, 0, 0},         {255, 4, 3, 4, 3},
      {255, 0, 1, 0, 0},          {255, 7, 0, 0, 0}, {255, 65535, 1, 65535, 1},
  };
  for (const auto& c : cases) {
    // An absent code is traced as 0, just like a code of 0; aspectRatioInfoPresent is what tells
    // the two apart.
    SCOPED_TRACE(c.idc.value_or(0));
    SpsFields f;
    SpsVui v;
    v.aspectRatioIdc = c.idc;
    v.sarWidth = c.width;
    v.sarHeight = c.height;
    f.vui = v;
    SequenceParameterSet s = Parsed(SpsNal(f));
    EXPECT_EQ(s.vui.aspectRatioInfoPresent, c.idc.has_value());
    EXPECT_EQ(s.vui.sampleAspectRatio.horizontal, c.expectH);
    EXPECT_EQ(s.vui.sampleAspectRatio.vertical, c.expectV);
  }
}

TEST(SequenceParameterSetTest, WithoutVideoUsabilityInformation) {
  SequenceParameterSet s = Parsed(SpsNal(SpsFields{}));
  EXPECT_EQ(s.profileIdc, 66);
  EXPECT_EQ(s.width, 176u);
  EXPECT_EQ(s.height, 144u);
  EXPECT_FALSE(s.vuiPresent);
  EXPECT_FALSE(s.vui.colourDescriptionPresent);
}

// Zero-valued fields make runs of zero bytes, which the NAL unit carries escaped.
TEST(SequenceParameterSetTest, EmulationPreventionBytesAreNotPartOfTheFields) {
  SpsFields f;
  f.profile = 77;
  f.constraints = 0;
  f.level = 0;
  SpsVui v;
  v.aspectRatioIdc = 255;
  v.sarWidth = 0x0003;
  v.sarHeight = 0x0001;
  v.timing = std::array<uint32_t, 2>{1, 0x00000300};
  f.vui = v;
  Bytes nal = SpsNal(f);
  Bytes escape{0, 0, 3};
  // Makes sure the fixture has an escape at all; without one the checks below would also pass in a
  // parser that never removes them.
  ASSERT_NE(std::search(nal.begin(), nal.end(), escape.begin(), escape.end()), nal.end());
  SequenceParameterSet s = Parsed(nal);
  EXPECT_EQ(s.vui.sampleAspectRatio.horizontal, 3u);
  EXPECT_EQ(s.vui.sampleAspectRatio.vertical, 1u);
  ASSERT_TRUE(s.vui.later.has_value());
  EXPECT_EQ(s.vui.later->timeScale, 0x300u);
  // Unescaping gives back exactly the payload as written, without the header byte.
  EXPECT_EQ(lvp::NalUnitPayload(nal), SpsPayload(f));
}

// The parameter set of video_colr_nclx_two_colr.mp4: its colour description ends in its 15th
// byte, the timing and restriction fields run to its end.
TEST(SequenceParameterSetTest, ATruncatedSetIsRejectedBeforeItsColoursAndKeepsThemAfter) {
  Bytes full = Hex("6764000aacd95f8888c05a848904a0000003002000000641e244b2c0");
  // Both ends count: length 0 is an empty unit and length 28 the whole set. From 15 to 27 bytes
  // the set is accepted with its colours but without the later fields.
  for (size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE(length);
    Bytes cut(full.begin(), full.begin() + length);
    SequenceParameterSet s;
    bool parsed = ParseSequenceParameterSet(cut, &s);
    EXPECT_EQ(parsed, length >= 15);
    if (!parsed) continue;
    EXPECT_EQ(s.vui.colourPrimaries, 9);
    EXPECT_EQ(s.vui.transferCharacteristics, 18);
    EXPECT_EQ(s.vui.matrixCoefficients, 9);
    EXPECT_EQ(s.vui.later.has_value(), length == full.size());
  }
}

TEST(SequenceParameterSetTest, RejectsOtherUnitsAndValuesOutOfRange) {
  // Starts from profile 100 so that the chroma format, bit depth and scaling list fields are
  // written at all.
  auto with = [](auto change) {
    SpsFields f;
    f.profile = 100;
    change(f);
    return SpsNal(f);
  };
  // Several values sit just past their limits: id 31, chroma format 3, bit depth 14 (8 + 7 is 15),
  // delta 127, 16-bit frame numbers (4 + 13 is 17), order type 2, 16 reference frames. A width of
  // 4097 macroblocks is 65552 samples. The picture parameter set and forbidden bit cases carry a
  // payload that is accepted elsewhere, so the header byte alone must turn them away.
  struct {
    const char* name;
    Bytes nal;
  } const cases[] = {
      {"empty", {}},
      {"header only", {0x67}},
      {"a picture parameter set", NalUnit(0x68, SpsPayload(SpsFields{}))},
      {"forbidden bit", NalUnit(0xE7, SpsPayload(SpsFields{}))},
      {"id 32", with([](SpsFields& f) { f.id = 32; })},
      {"chroma format 4", with([](SpsFields& f) { f.chromaFormat = 4; })},
      {"bit depth 15", with([](SpsFields& f) { f.bitDepthLumaMinus8 = 7; })},
      {"delta scale 128",
       with([](SpsFields& f) { f.scalingLists = {{std::vector<int32_t>{128}}}; })},
      {"frame number of 17 bits", with([](SpsFields& f) { f.log2MaxFrameNumMinus4 = 13; })},
      {"picture order type 3", with([](SpsFields& f) { f.pocType = 3; })},
      {"17 reference frames", with([](SpsFields& f) { f.maxRefFrames = 17; })},
      {"cropped to nothing", with([](SpsFields& f) {
         // 44 + 44 units of 2 samples take all 176 columns.
         f.crop = std::array<uint32_t, 4>{44, 44, 0, 0};
       })},
      {"wider than 65535", with([](SpsFields& f) { f.widthInMbsMinus1 = 4096; })},
      {"32 leading zeros", Bytes{0x67, 100, 0, 30, 0, 0, 0, 0, 1, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Parses(c.nal));
  }
}

TEST(AvcConfigurationTest, FindsTheFirstSequenceParameterSet) {
  Bytes sps = SpsNal(SpsFields{});
  Bytes record = AvcConfigurationRecord(sps);
  // A span holds no copy, so the record has to outlive it.
  std::span<const uint8_t> found;
  ASSERT_TRUE(lvp::FirstSequenceParameterSet(record, &found));
  EXPECT_EQ(Bytes(found.begin(), found.end()), sps);

  Bytes noSets = record;
  // The low five bits of byte 5 are the number of sets; 0xE0 makes them 0 and keeps the three
  // reserved bits set.
  noSets[5] = 0xE0;
  Bytes version0 = record;
  version0[0] = 0;
  Bytes overlong = record;
  // Bytes 6 and 7 are the length of the first set; the low one now claims 20 bytes more than the
  // set has.
  overlong[7] = uint8_t(sps.size() + 20);
  // The two cut records end inside the length field and one byte before the end of the set.
  for (const Bytes& bad : {Bytes{}, Bytes(record.begin(), record.begin() + 7), noSets, version0,
                           Bytes(record.begin(), record.begin() + 8 + sps.size() - 1), overlong}) {
    EXPECT_FALSE(lvp::FirstSequenceParameterSet(bad, &found));
  }
}

}  // namespace
}  // namespace lvtest
