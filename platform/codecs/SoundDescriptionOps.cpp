// The host's sound description services: extensions, and the description of an MPEG-4 audio
// stream. Descriptions are native-order: fixed fields native, extension atoms big-endian.
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "base/ByteCursor.h"
#include "base/ByteWriter.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/codecs/AudioChannels.h"
#include "platform/codecs/DescriptionAtoms.h"
#include "platform/memory/HandleBytes.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

// The smallest size an existing description may claim; FixedPart writes only the two larger forms.
constexpr size_t kVersion0Size = 36;
constexpr size_t kVersion1Size = 52;
constexpr size_t kVersion2Size = 72;
constexpr lv::FourCC kLowestVersionFlavor = "mvlo"_4cc;
constexpr int16_t kVariableCompression = -2;
// Far beyond any real descriptor or layout; keeps the atom sizes in range.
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
  // The count is stored as a signed 16-bit value, hence the limit of 0x7FFF. A 96000 Hz stream
  // fails the rate test and gets version 2.
  bool fits16 = info.sampleRate < 65536.0 && info.channelsPerFrame <= 0x7FFF;
  NativeFields f(fits16 ? kVersion1Size : kVersion2Size);
  // The size covers only the fixed part for now; AppendExtension raises it with each atom.
  f.Put<uint32_t>(0, uint32_t(f.Bytes().size())).Put<uint32_t>(4, info.format);
  f.Put<int16_t>(14, 1);  // data reference index
  if (fits16) {
    f.Put<int16_t>(16, 1)
        .Put<int16_t>(24, int16_t(info.channelsPerFrame))
        .Put<int16_t>(26, 16)
        .Put<int16_t>(28, kVariableCompression)
        .Put<uint32_t>(32, uint32_t(std::lround(info.sampleRate * 65536.0)))
        .Put<uint32_t>(36, info.framesPerPacket)
        .Put<uint32_t>(40, info.bytesPerPacket)
        .Put<uint32_t>(44, info.bytesPerFrame)
        .Put<uint32_t>(48, 2);  // bytes per sample
    return f.Bytes();
  }
  // In version 2 the slots from 24 to 32 hold constants, not stream values. The real rate is the
  // double at 40 and the channel count the 32-bit value at 48.
  f.Put<int16_t>(16, 2)
      .Put<int16_t>(24, 3)
      .Put<int16_t>(26, 16)
      .Put<int16_t>(28, kVariableCompression)
      .Put<uint32_t>(32, 65536)
      .Put<uint32_t>(36, uint32_t(kVersion2Size))
      .Put<double>(40, info.sampleRate)
      .Put<uint32_t>(48, info.channelsPerFrame)
      .Put<uint32_t>(52, 0x7F000000u)
      .Put<uint32_t>(56, info.bitsPerChannel)
      .Put<uint32_t>(60, info.formatFlags)
      .Put<uint32_t>(64, info.bytesPerPacket)
      .Put<uint32_t>(68, info.framesPerPacket);
  return f.Bytes();
}

// The codec's own atoms: the format, the elementary stream descriptor, the terminator.
std::vector<uint8_t> WavePayload(lv::FourCC format, std::span<const uint8_t> configuration) {
  lv::ByteWriter out;
  out.PutBoxHeader("frma"_4cc, sizeof format).Put32(format);
  lv::ByteWriter::OpenBox esds = out.Open("esds"_4cc);
  // The version and flags are written here, so the configuration must be passed without them.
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
  // The size field, not the handle's length, says where the description ends; it must cover the
  // smallest fixed part and stay within the handle.
  if (!cursor.ReadBytes(&size, sizeof size) || size < kVersion0Size || size > cursor.Size())
    return lv::kParamErr;
  if (lv::OSErr error = InsertAtom(description, size, type, payload)) return error;
  // Updated only after the insertion succeeds, so a failed one leaves the field as it was. The 8
  // is the atom header: a 52-byte description given a 100-byte payload becomes 160.
  SetNativeSize(description, size + payload.size() + 8);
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
  if (info->format != "mp4a"_4cc) return lv::kNoCodecErr;
  // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
  // through.
  if (!(info->sampleRate > 0) || !std::isfinite(info->sampleRate) || !info->channelsPerFrame)
    return lv::kParamErr;
  std::vector<uint8_t> channels;
  // The layout is converted before the handle is made, so a bad one can return without anything to
  // release.
  if (layoutSize && !LayoutPayload({static_cast<const uint8_t*>(layout), layoutSize}, &channels))
    return lv::kParamErr;
  std::vector<uint8_t> fixed = FixedPart(*info);
  lv::Handle made = NewHandleFromBytes(fixed.data(), int32_t(fixed.size()));
  if (!made) return lv::kMemFullErr;
  auto config = static_cast<const uint8_t*>(configuration);
  lv::OSErr error =
      AppendExtension(made, "wave"_4cc, WavePayload(info->format, {config, configurationSize}));
  // Each atom goes at the current end, so the channel layout follows the codec's atoms.
  if (!error && layoutSize) error = AppendExtension(made, "chan"_4cc, channels);
  // Until it is handed over below, the new handle belongs to this function and must be released on
  // error. The caller's pointer then stays null.
  if (error) {
    HostReleaseHandle(made);
    return error;
  }
  *description = made;
  return 0;
}
