// A sequence parameter set of ITU-T H.264 (7.3.2.1.1), with its video usability information
// (E.1.1).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace lvp {

// Horizontal to vertical spacing of the samples; 0:0 when the stream leaves it unspecified.
struct SampleAspectRatio {
  uint32_t horizontal = 0;
  uint32_t vertical = 0;
};

// The video usability fields after the colour description.
struct VuiTimingAndRestrictions {
  bool chromaLocInfoPresent = false;
  uint32_t chromaSampleLocTop = 0;
  uint32_t chromaSampleLocBottom = 0;
  bool timingInfoPresent = false;
  uint32_t numUnitsInTick = 0;
  uint32_t timeScale = 0;
  bool fixedFrameRate = false;
  bool nalHrdPresent = false;
  bool vclHrdPresent = false;
  bool picStructPresent = false;
  bool bitstreamRestriction = false;
  uint32_t maxNumReorderFrames = 0;
  uint32_t maxDecFrameBuffering = 0;
};

struct VideoUsabilityInfo {
  bool aspectRatioInfoPresent = false;
  uint8_t aspectRatioIdc = 0;  // 255: Extended_SAR
  SampleAspectRatio sampleAspectRatio;
  bool overscanInfoPresent = false;
  bool overscanAppropriate = false;
  bool videoSignalTypePresent = false;
  uint8_t videoFormat = 5;  // unspecified
  bool videoFullRange = false;
  bool colourDescriptionPresent = false;
  uint8_t colourPrimaries = 2;  // 2: unspecified
  uint8_t transferCharacteristics = 2;
  uint8_t matrixCoefficients = 2;
  // None when the parameter set ends inside these fields or holds values out of their range:
  // the fields before them stay good.
  std::optional<VuiTimingAndRestrictions> later;
};

struct SequenceParameterSet {
  uint8_t profileIdc = 0;
  uint8_t constraintFlags = 0;  // constraint_set0_flag in the top bit
  uint8_t levelIdc = 0;
  uint32_t id = 0;
  uint32_t chromaFormatIdc = 1;
  bool separateColourPlane = false;
  uint32_t bitDepthLuma = 8;
  uint32_t bitDepthChroma = 8;
  bool transformBypass = false;
  bool scalingMatrixPresent = false;
  uint32_t log2MaxFrameNum = 4;
  uint32_t picOrderCntType = 0;
  uint32_t log2MaxPicOrderCntLsb = 0;  // for type 0
  uint32_t maxNumRefFrames = 0;
  bool gapsInFrameNumAllowed = false;
  uint32_t widthInMbs = 0;
  uint32_t heightInMapUnits = 0;
  bool frameMbsOnly = true;
  bool mbAdaptiveFrameField = false;
  bool direct8x8Inference = false;
  bool frameCropping = false;
  uint32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;  // in crop units
  uint32_t width = 0;  // of the cropped frame, in luma samples
  uint32_t height = 0;
  bool vuiPresent = false;
  VideoUsabilityInfo vui;
};

// Parses a NAL unit of type 7 (header byte included). False when the unit is of another type,
// ends before the colour description of its video usability information, or holds a value
// out of its range; nothing is read beyond the unit.
bool ParseSequenceParameterSet(std::span<const uint8_t> nal, SequenceParameterSet* sps);

}  // namespace lvp
