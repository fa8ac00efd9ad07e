// Sequence parameter sets written field by field (ITU-T H.264 7.3.2.1.1 and E.1.1), as NAL
// units, and decoder configuration records around them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "tests/support/BitWriter.h"
#include "tests/platform/codecs/Hex.h"

namespace lvtest {

// Turns a plain struct of sequence parameter set fields into bits. SpsPayload writes the fields in
// syntax order through a BitWriter, handing over to WriteVui when usability information is set,
// and SpsNal puts the 0x67 header in front. An optional stands for a presence flag: empty writes a
// 0 bit and no value. Nothing here checks ranges or whether fields agree. AvcConfigurationRecord
// expects the finished NAL unit, because it takes the profile from the byte after the header.
struct SpsColour {
  uint8_t primaries, transfer, matrix;
};

struct SpsVui {
  std::optional<uint8_t> aspectRatioIdc;
  uint16_t sarWidth = 0, sarHeight = 0;  // for idc 255
  std::optional<bool> overscanAppropriate;
  // Gates the next three fields: while it is false, a set colour is not written either.
  bool videoSignalType = false;
  uint8_t videoFormat = 5;
  bool fullRange = false;
  std::optional<SpsColour> colour;
  std::optional<std::array<uint32_t, 2>> chromaLoc;
  std::optional<std::array<uint32_t, 2>> timing;  // num_units_in_tick, time_scale
  int hrdCpbCount = 0;                            // NAL HRD parameters when nonzero
  std::optional<std::array<uint32_t, 2>>
      restriction;  // max_num_reorder_frames, max_dec_frame_buffering
};

struct SpsFields {
  uint8_t profile = 66, constraints = 0, level = 30;
  uint32_t id = 0;
  // For the high profiles.
  uint32_t chromaFormat = 1;
  bool separateColourPlane = false;
  uint32_t bitDepthLumaMinus8 = 0, bitDepthChromaMinus8 = 0;
  // Present lists, as the delta_scale values written for each (8 or 12 lists); none: no matrix.
  std::optional<std::vector<std::optional<std::vector<int32_t>>>> scalingLists;
  uint32_t log2MaxFrameNumMinus4 = 0;
  uint32_t pocType = 0;
  uint32_t log2MaxPocLsbMinus4 = 2;
  std::vector<int32_t> pocCycle;  // for type 1
  uint32_t maxRefFrames = 1;
  // The defaults make 11 by 9 macroblocks, which is 176x144 luma samples for frame-only coding.
  uint32_t widthInMbsMinus1 = 10, heightInMapUnitsMinus1 = 8;
  bool frameMbsOnly = true;
  std::optional<std::array<uint32_t, 4>> crop;  // left, right, top, bottom
  std::optional<SpsVui> vui;
};

// A parser decides from the profile number alone whether these fields follow, so a wrong answer
// here would shift the fields after them.
inline bool HasChromaFields(uint8_t profile) {
  for (uint8_t p : {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135})
    if (p == profile) return true;
  return false;
}

inline void WriteVui(BitWriter& w, const SpsVui& v) {
  w.Flag(v.aspectRatioIdc.has_value());
  if (v.aspectRatioIdc) {
    w.Bits(*v.aspectRatioIdc, 8);
    if (*v.aspectRatioIdc == 255) w.Bits(v.sarWidth, 16).Bits(v.sarHeight, 16);
  }
  w.Flag(v.overscanAppropriate.has_value());
  if (v.overscanAppropriate) w.Flag(*v.overscanAppropriate);
  w.Flag(v.videoSignalType);
  if (v.videoSignalType) {
    w.Bits(v.videoFormat, 3).Flag(v.fullRange).Flag(v.colour.has_value());
    if (v.colour)
      w.Bits(v.colour->primaries, 8).Bits(v.colour->transfer, 8).Bits(v.colour->matrix, 8);
  }
  w.Flag(v.chromaLoc.has_value());
  if (v.chromaLoc) w.Ue((*v.chromaLoc)[0]).Ue((*v.chromaLoc)[1]);
  w.Flag(v.timing.has_value());
  if (v.timing) w.Bits((*v.timing)[0], 32).Bits((*v.timing)[1], 32).Flag(true);
  w.Flag(v.hrdCpbCount > 0);
  if (v.hrdCpbCount > 0) {
    w.Ue(uint32_t(v.hrdCpbCount - 1)).Bits(4, 4).Bits(6, 4);
    // Each entry gets its own values, so a parser that skips one is noticed: entry 0 writes 1000,
    // 2000, 0 and entry 1 writes 1001, 2001, 1.
    for (int i = 0; i < v.hrdCpbCount; ++i) w.Ue(1000 + i).Ue(2000 + i).Flag(i % 2);
    // The first three are lengths minus one, so 23 means 24 bits; the last is the length itself.
    w.Bits(23, 5).Bits(23, 5).Bits(23, 5).Bits(24, 5);
  }
  w.Flag(false);                         // VCL HRD
  if (v.hrdCpbCount > 0) w.Flag(false);  // low_delay_hrd_flag
  w.Flag(false);                         // pic_struct_present_flag
  w.Flag(v.restriction.has_value());
  if (v.restriction)
    w.Flag(true).Ue(2).Ue(1).Ue(16).Ue(16).Ue((*v.restriction)[0]).Ue((*v.restriction)[1]);
}

// The RBSP, trailing bits included, before the emulation-prevention bytes.
inline Bytes SpsPayload(const SpsFields& f) {
  BitWriter w;
  w.Bits(f.profile, 8).Bits(f.constraints, 8).Bits(f.level, 8).Ue(f.id);
  if (HasChromaFields(f.profile)) {
    w.Ue(f.chromaFormat);
    if (f.chromaFormat == 3) w.Flag(f.separateColourPlane);
    w.Ue(f.bitDepthLumaMinus8).Ue(f.bitDepthChromaMinus8).Flag(false);
    w.Flag(f.scalingLists.has_value());
    if (f.scalingLists) {
      // The number of lists is not written, so the vector needs as many elements as a parser
      // expects: 8, or 12 when chromaFormat is 3.
      for (const auto& list : *f.scalingLists) {
        w.Flag(list.has_value());
        if (list)
          for (int32_t delta : *list) w.Se(delta);
      }
    }
  }
  w.Ue(f.log2MaxFrameNumMinus4).Ue(f.pocType);
  if (f.pocType == 0) w.Ue(f.log2MaxPocLsbMinus4);
  if (f.pocType == 1) {
    // The fixed -3 and 5 give a parser one negative and one positive signed value to read before
    // the cycle.
    w.Flag(false).Se(-3).Se(5).Ue(uint32_t(f.pocCycle.size()));
    for (int32_t offset : f.pocCycle) w.Se(offset);
  }
  w.Ue(f.maxRefFrames).Flag(false).Ue(f.widthInMbsMinus1).Ue(f.heightInMapUnitsMinus1);
  w.Flag(f.frameMbsOnly);
  if (!f.frameMbsOnly) w.Flag(true);  // mb_adaptive_frame_field_flag
  // The first flag is direct_8x8_inference_flag, which must be 1 when frameMbsOnly is false.
  w.Flag(true).Flag(f.crop.has_value());
  if (f.crop)
    for (uint32_t c : *f.crop) w.Ue(c);
  w.Flag(f.vui.has_value());
  if (f.vui) WriteVui(w, *f.vui);
  return w.TrailingBits().Build();
}

inline Bytes SpsNal(const SpsFields& f) {
  return NalUnit(0x67, SpsPayload(f));
}

// An 'avcC' payload with these parameter sets, and one picture parameter set.
inline Bytes AvcConfigurationRecord(const Bytes& sps) {
  // 0xFF holds a length size of four bytes and 0xE1 a count of one sequence parameter set. An
  // input too short to have a profile byte gets 66.
  Bytes out{1, sps.size() > 1 ? sps[1] : uint8_t(66), 0, 30, 0xFF, 0xE1};
  out.push_back(uint8_t(sps.size() >> 8));
  out.push_back(uint8_t(sps.size()));
  out.insert(out.end(), sps.begin(), sps.end());
  Bytes pps{0x68, 0xCE, 0x3C, 0x80};
  out.insert(out.end(), {1, 0, uint8_t(pps.size())});
  out.insert(out.end(), pps.begin(), pps.end());
  return out;
}

}  // namespace lvtest
