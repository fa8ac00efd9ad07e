#include "platform/movie/SampleDescriptionBytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "platform/codecs/VideoDescription.h"

namespace lvp {
namespace {

struct Field {
  uint8_t offset;
  uint8_t width;
};

// The numbers of a sound description's fixed part, by version. The reserved bytes are copied
// as they are.
constexpr Field kSoundFields[] = {
    {lv::kSampleEntrySize, 4},         {lv::kSampleEntryFormat, 4},
    {lv::kSampleEntryDataRefIndex, 2}, {lv::kSoundEntryVersion, 2},
    {lv::kSoundEntryRevisionLevel, 2}, {lv::kSoundEntryVendor, 4},
    {lv::kSoundEntryChannels, 2},      {lv::kSoundEntrySampleSize, 2},
    {lv::kSoundEntryCompressionId, 2}, {lv::kSoundEntryPacketSize, 2},
    {lv::kSoundEntrySampleRate, 4},
};
constexpr Field kSoundFieldsV1[] = {
    {lv::kSoundEntrySamplesPerPacket, 4},
    {lv::kSoundEntryBytesPerPacket, 4},
    {lv::kSoundEntryBytesPerFrame, 4},
    {lv::kSoundEntryBytesPerSample, 4},
};
constexpr Field kSoundFieldsV2[] = {
    {lv::kSoundEntryV2StructSize, 4},     {lv::kSoundEntryV2SampleRate, 8},
    {lv::kSoundEntryV2Channels, 4},       {lv::kSoundEntryV2Marker, 4},
    {lv::kSoundEntryV2BitsPerChannel, 4}, {lv::kSoundEntryV2FormatFlags, 4},
    {lv::kSoundEntryV2BytesPerPacket, 4}, {lv::kSoundEntryV2FramesPerPacket, 4},
};

// The fixed part of a 3GPP text sample entry (3GPP TS 26.245): size, format, data reference
// index, display flags, the default text box and the 16-bit fields of the default style; the
// justifications and colours are single bytes.
constexpr Field kTextFields[] = {{0, 4},  {4, 4},  {14, 2}, {16, 4}, {26, 2}, {28, 2},
                                 {30, 2}, {32, 2}, {34, 2}, {36, 2}, {38, 2}};
// Any other description held with native fixed fields: its size and format.
constexpr Field kEntryFields[] = {{lv::kSampleEntrySize, 4}, {lv::kSampleEntryFormat, 4}};

// Reverses the byte order of the fields that the bytes hold whole: native to big-endian and
// back are the same swap.
void SwapFields(std::vector<uint8_t>& bytes, std::span<const Field> fields) {
  if constexpr (std::endian::native == std::endian::big) return;
  lv::ByteCursor cursor(bytes.data(), bytes.size());
  for (Field field : fields) {
    if (!cursor.Seek(field.offset) || !cursor.HasBytes(field.width)) return;
    std::reverse(bytes.begin() + field.offset, bytes.begin() + field.offset + field.width);
  }
}

void SwapSoundFields(std::vector<uint8_t>& bytes, int16_t version) {
  SwapFields(bytes, kSoundFields);
  if (version == 1) SwapFields(bytes, kSoundFieldsV1);
  if (version == 2) SwapFields(bytes, kSoundFieldsV2);
}

// The version of a description, -1 when the bytes end before it.
int16_t NativeVersion(std::span<const uint8_t> bytes) {
  lv::ByteCursor cursor(bytes.data(), bytes.size());
  int16_t version = -1;
  if (!cursor.Seek(lv::kSoundEntryVersion) || !cursor.ReadBytes(&version, sizeof version))
    return -1;
  return version;
}
int16_t BigEndianVersion(std::span<const uint8_t> bytes) {
  lv::ByteCursor cursor(bytes.data(), bytes.size());
  uint16_t version = 0;
  if (!cursor.Seek(lv::kSoundEntryVersion) || !cursor.Read16(version)) return -1;
  return int16_t(version);
}

// Whether a description's size field reads as its length only in native order.
bool HasNativeSize(std::span<const uint8_t> bytes) {
  lv::ByteCursor cursor(bytes.data(), bytes.size());
  uint32_t big = 0, native = 0;
  if (!cursor.ReadBytes(&native, sizeof native) || !cursor.Seek(0) || !cursor.Read32(big))
    return false;
  return native == bytes.size() && big != bytes.size();
}

lv::FourCC FileFormat(std::span<const uint8_t> bytes) {
  lv::ByteCursor cursor(bytes.data(), bytes.size());
  uint32_t format = 0;
  return cursor.Seek(lv::kSampleEntryFormat) && cursor.Read32(format) ? format : 0;
}

}  // namespace

DescriptionFileForm SampleDescriptionFileForm(lv::FourCC mediaType,
                                              std::span<const uint8_t> bytes) {
  DescriptionFileForm form;
  if (mediaType == lv::handler::kSoun || mediaType == lv::handler::kVide) {
    form.bytes = SampleDescriptionFileBytes(mediaType, bytes);
  } else {
    form.bytes.assign(bytes.begin(), bytes.end());
    if (HasNativeSize(bytes)) {
      lv::ByteCursor cursor(bytes.data(), bytes.size());
      lv::FourCC nativeFormat = 0;
      if (cursor.Seek(lv::kSampleEntryFormat) &&
          cursor.ReadBytes(&nativeFormat, sizeof nativeFormat) && nativeFormat == lv::format::kTx3g)
        SwapFields(form.bytes, kTextFields);
      else
        SwapFields(form.bytes, kEntryFields);
    }
  }
  form.format = FileFormat(form.bytes);
  return form;
}

std::vector<uint8_t> SampleDescriptionFileBytes(lv::FourCC mediaType,
                                                std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  if (mediaType == lv::handler::kSoun) SwapSoundFields(out, NativeVersion(bytes));
  VideoDescriptionLayout layout;
  if (mediaType == lv::handler::kVide &&
      ReadVideoDescriptionLayout(bytes, FieldOrder::kNative, &layout))
    SwapVideoDescriptionFields(out, layout);
  return out;
}

std::vector<uint8_t> SampleDescriptionNativeBytes(lv::FourCC mediaType,
                                                  std::span<const uint8_t> bytes) {
  std::vector<uint8_t> out(bytes.begin(), bytes.end());
  if (mediaType == lv::handler::kSoun) SwapSoundFields(out, BigEndianVersion(bytes));
  return out;
}

}  // namespace lvp
