/*
 * Answers property requests from the sequence parameter set inside an AVC configuration record,
 * keeping nothing between calls. GetProperty finds the property's row, takes the record's address
 * out of the caller's buffer, parses the set and hands it to the row's function, which writes the
 * answer over that same buffer. An unknown property is refused before the buffer is looked at.
 */
#include "platform/codecs/AvcDecoder.h"

#include <cstring>
#include <span>

#include "host/HostErrors.h"
#include "platform/codecs/AvcConfiguration.h"
#include "platform/codecs/SequenceParameterSet.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

// The calls spell out T because it fixes the width written; memcpy allows offsets that are not
// aligned for it.
template <class T>
void PutNative(void* value, size_t offset, T field) {
  std::memcpy(static_cast<uint8_t*>(value) + offset, &field, sizeof field);
}

// Writes the answer and its size, or answers why there is none.
using Answer = lv::OSErr (*)(const SequenceParameterSet& sps, void* value, uint32_t* sizeUsed);

lv::OSErr ColourParameters(const SequenceParameterSet& sps, void* value, uint32_t* sizeUsed) {
  const VideoUsabilityInfo& vui = sps.vui;
  if (!sps.vuiPresent || !vui.colourDescriptionPresent) return lv::kPropertyValueAbsentErr;
  PutNative<uint32_t>(value, 0, "nclc"_4cc);
  PutNative<uint16_t>(value, 4, vui.colourPrimaries);
  PutNative<uint16_t>(value, 6, vui.transferCharacteristics);
  PutNative<uint16_t>(value, 8, vui.matrixCoefficients);
  *sizeUsed = 10;
  return 0;
}

lv::OSErr PixelAspectRatio(const SequenceParameterSet& sps, void* value, uint32_t* sizeUsed) {
  const SampleAspectRatio& sar = sps.vui.sampleAspectRatio;
  // A zero in either half leaves the ratio unstated, so 0:1 counts as absent just like missing
  // usability information.
  if (!sps.vuiPresent || !sar.horizontal || !sar.vertical) return lv::kPropertyValueAbsentErr;
  PutNative<uint32_t>(value, 0, sar.horizontal);
  PutNative<uint32_t>(value, 4, sar.vertical);
  *sizeUsed = 8;
  return 0;
}

struct PropertyRow {
  lv::FourCC propertyClass;
  lv::FourCC propertyID;
  Answer answer;
};

constexpr PropertyRow kProperties[] = {
    {"h264"_4cc, "nclc"_4cc, &ColourParameters},
    {"h264"_4cc, "pasp"_4cc, &PixelAspectRatio},
};

}  // namespace

lv::ComponentResult AvcDecoder::GetProperty(lv::FourCC propertyClass, lv::FourCC propertyID,
                                            uint32_t valueSize, void* value, uint32_t* sizeUsed) {
  const PropertyRow* row = nullptr;
  for (const PropertyRow& r : kProperties)
    if (r.propertyClass == propertyClass && r.propertyID == propertyID) row = &r;
  if (!row) return lv::kPropertyNotSupportedErr;
  if (!value) return lv::kParamErr;
  const uint8_t* record = nullptr;
  // Copied out before the answer is written, since the answer overwrites this word.
  std::memcpy(&record, value, sizeof record);
  // A null address with a size of 0 passes here and goes on as an empty record.
  if (!record && valueSize) return lv::kParamErr;
  std::span<const uint8_t> nal;
  SequenceParameterSet sps;
  if (!FirstSequenceParameterSet({record, valueSize}, &nal) ||
      !ParseSequenceParameterSet(nal, &sps))
    return lv::kParamErr;
  // Stays 0 when the stream lacks the value, so the caller gets that size along with the error.
  uint32_t used = 0;
  lv::OSErr error = row->answer(sps, value, &used);
  if (sizeUsed) *sizeUsed = used;
  return error;
}

}  // namespace lvp
