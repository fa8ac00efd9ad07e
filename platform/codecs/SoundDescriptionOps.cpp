// The host's sound description services: extensions, and the description of an MPEG-4 audio
// stream. Descriptions are native-order: fixed fields native, extension boxes big-endian.
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "base/ByteCursor.h"
#include "base/ByteWriter.h"
#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/codecs/AudioChannels.h"
#include "platform/codecs/DescriptionBoxes.h"
#include "platform/memory/HandleBytes.h"

namespace lvp {
namespace {

constexpr lv::FourCC kLowestVersionFlavor = lv::MakeFourCC("mvlo");
constexpr int16_t kVariableCompression = -2;
constexpr int16_t kSampleBits = 16;
constexpr uint32_t kV2Marker = 0x7F000000;
// Version 2 keeps 3 channels and a rate of 1.0 in the fields of version 0.
constexpr int16_t kV2Channels = 3;
constexpr uint32_t kV2Rate = 0x10000;
// Far beyond any real descriptor or layout; keeps the box sizes in range.
constexpr uint32_t kMaxPayload = 1u << 24;

// A zero-filled buffer that takes values at byte offsets, so gaps such as bytes 8 to 13 stay 0.
// Put does not check bounds: the offset plus the value's width must lie within the size given at
// construction.
class NativeFields {
 public:
  explicit NativeFields(size_t size) : bytes_(size, 0) {}
  template <class T>
  NativeFields& Put(size_t offset, T value) {
    // Copied as bytes because a field may not be aligned for its type, such as the double at
    // offset 40 of a byte buffer.
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Version 1 holds a rate below 65536 Hz (unsigned 16.16) and a 16-bit channel count; version 2
// any.
std::vector<uint8_t> FixedPart(const lv::AudioStreamInfo& info) {
  bool fits16 = info.sampleRate < 65536.0 && info.channelsPerFrame <= 0x7FFF;
  NativeFields f(fits16 ? lv::kSoundEntryVersion1Size : lv::kSoundEntryVersion2Size);
  f.Put<uint32_t>(lv::kSampleEntrySize, uint32_t(f.Bytes().size()))
      .Put<uint32_t>(lv::kSampleEntryFormat, info.format)
      .Put<int16_t>(lv::kSampleEntryDataRefIndex, 1)
      .Put<int16_t>(lv::kSoundEntrySampleSize, kSampleBits)
      .Put<int16_t>(lv::kSoundEntryCompressionId, kVariableCompression);
  if (fits16) {
    f.Put<int16_t>(lv::kSoundEntryVersion, 1)
        .Put<int16_t>(lv::kSoundEntryChannels, int16_t(info.channelsPerFrame))
        .Put<uint32_t>(lv::kSoundEntrySampleRate, uint32_t(std::lround(info.sampleRate * 65536.0)))
        .Put<uint32_t>(lv::kSoundEntrySamplesPerPacket, info.framesPerPacket)
        .Put<uint32_t>(lv::kSoundEntryBytesPerPacket, info.bytesPerPacket)
        .Put<uint32_t>(lv::kSoundEntryBytesPerFrame, info.bytesPerFrame)
        .Put<uint32_t>(lv::kSoundEntryBytesPerSample, 2);
    return f.Bytes();
  }
  f.Put<int16_t>(lv::kSoundEntryVersion, 2)
      .Put<int16_t>(lv::kSoundEntryChannels, kV2Channels)
      .Put<uint32_t>(lv::kSoundEntrySampleRate, kV2Rate)
      .Put<uint32_t>(lv::kSoundEntryV2StructSize, lv::kSoundEntryVersion2Size)
      .Put<double>(lv::kSoundEntryV2SampleRate, info.sampleRate)
      .Put<uint32_t>(lv::kSoundEntryV2Channels, info.channelsPerFrame)
      .Put<uint32_t>(lv::kSoundEntryV2Marker, kV2Marker)
      .Put<uint32_t>(lv::kSoundEntryV2BitsPerChannel, info.bitsPerChannel)
      .Put<uint32_t>(lv::kSoundEntryV2FormatFlags, info.formatFlags)
      .Put<uint32_t>(lv::kSoundEntryV2BytesPerPacket, info.bytesPerPacket)
      .Put<uint32_t>(lv::kSoundEntryV2FramesPerPacket, info.framesPerPacket);
  return f.Bytes();
}

// The codec's own boxes: the format, the elementary stream descriptor, the terminator.
std::vector<uint8_t> WavePayload(lv::FourCC format, std::span<const uint8_t> configuration) {
  lv::ByteWriter out;
  out.PutBoxHeader(lv::box::kFrma, sizeof format).Put32(format);
  lv::ByteWriter::OpenBox esds = out.Open(lv::box::kEsds);
  out.PutFullBoxHeader(0, 0).PutBytes(configuration);
  out.Close(esds);
  out.PutBoxHeader(0, 0);  // the terminator
  return out.Take();
}

// The layout record in big-endian words after a version and flags; false when its size is not
// that of a record with its channel descriptions.
bool LayoutPayload(std::span<const uint8_t> layout, std::vector<uint8_t>* out) {
  lv::ByteCursor cursor(layout);
  ChannelLayoutRecord record{};
  // The product is taken in 64 bits, so a huge description count cannot wrap round to match the
  // remaining length. With no descriptions the layout must be exactly one record long.
  if (!cursor.ReadBytes(&record, sizeof record) ||
      uint64_t(record.descriptionCount) * kChannelDescriptionSize != cursor.Remaining())
    return false;
  lv::AppendBig32(*out, 0);
  // The check consumed the record, so the cursor starts again to include it in the output. Each
  // group of four bytes is then treated as one word, whatever the field's type.
  cursor = lv::ByteCursor(layout);
  for (uint32_t word = 0; cursor.ReadBytes(&word, sizeof word);) lv::AppendBig32(*out, word);
  return true;
}

lv::OSErr AppendExtension(lv::Handle description, lv::FourCC type,
                          std::span<const uint8_t> payload) {
  lv::ByteCursor cursor(HandleBytes(description));
  uint32_t size = 0;
  if (!cursor.ReadBytes(&size, sizeof size) || size < lv::kSoundEntryVersion0Size ||
      size > cursor.Size())
    return lv::kParamErr;
  if (lv::OSErr error = InsertBox(description, size, type, payload)) return error;
  SetNativeSize(description, size + payload.size() + lv::kBoxHeaderSize);
  return 0;
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostAttachSoundExtension(lv::Handle description, lv::FourCC type,
                                        lv::Handle extension) {
  if (!description || !extension) return lv::kNilHandleErr;
  // The payload is copied out first, so it does not depend on the extension's memory while the
  // description grows.
  return AppendExtension(description, type, HandleCopy(extension));
}

lv::OSErr lvp::HostSoundDescriptionFromStreamInfo(const lv::AudioStreamInfo* info,
                                                  const void* layout, uint32_t layoutSize,
                                                  const void* configuration,
                                                  uint32_t configurationSize, lv::FourCC flavor,
                                                  lv::Handle* description) {
  if (!description) return lv::kParamErr;
  *description = nullptr;
  if (!info || flavor != kLowestVersionFlavor || !configuration || !configurationSize ||
      configurationSize > kMaxPayload || (layoutSize && !layout) || layoutSize > kMaxPayload)
    return lv::kParamErr;
  if (info->format != lv::format::kMp4a) return lv::kNoCodecErr;
  if (!(info->sampleRate > 0) || !std::isfinite(info->sampleRate) || !info->channelsPerFrame)
    return lv::kParamErr;
  std::vector<uint8_t> channels;
  if (layoutSize && !LayoutPayload({static_cast<const uint8_t*>(layout), layoutSize}, &channels))
    return lv::kParamErr;
  std::vector<uint8_t> fixed = FixedPart(*info);
  lv::Handle made = NewHandleFromBytes(fixed.data(), int32_t(fixed.size()));
  if (!made) return lv::kMemFullErr;
  auto config = static_cast<const uint8_t*>(configuration);
  lv::OSErr error =
      AppendExtension(made, lv::box::kWave, WavePayload(info->format, {config, configurationSize}));
  if (!error && layoutSize) error = AppendExtension(made, lv::box::kChan, channels);
  if (error) {
    HostReleaseHandle(made);
    return error;
  }
  *description = made;
  return 0;
}
