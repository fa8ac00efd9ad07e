// MPEG-4 audio in 'mp4a' entries: the host derives the description from the elementary stream
// descriptor; this side finds the descriptor and supplies the channel layout when it can.
#include <utility>

#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "translate/DescriptionBytes.h"
#include "translate/SoundDescriptions.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr size_t kMinimumEntrySize = 48;
constexpr uint32_t kEsdsHeaderSize = 12;  // header, version and flags

// The channel layout of the stream, or none when the host cannot tell one: the description does
// without it. Running out of memory for a layout that the stream has is an error all the same.
OSErr ChannelLayout(ByteCursor descriptor, UniqueBlock* layout, uint32_t* layoutSize) {
  *layoutSize = 0;
  uint32_t size = 0;
  uint32_t length = uint32_t(descriptor.Size());
  if (HostAudioPropertySize("escl"_4cc, length, descriptor.Current(), &size) || size == 0) return 0;
  UniqueBlock made(HostAllocBlock(int32_t(size)));
  if (!made) return kMemFullErr;
  if (HostAudioProperty("escl"_4cc, length, descriptor.Current(), &size, made.get())) return 0;
  *layout = std::move(made);
  *layoutSize = size;
  return 0;
}

}  // namespace

OSErr BuildMpeg4AudioSoundDescription(Handle entry, Handle* description) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  ByteCursor bytes;
  if (!EntryCursor(entry, bytes) || CodeAt(bytes, kSoundEntryFormat) != format::kMp4a ||
      bytes.Size() < kMinimumEntrySize)
    return kBadSoundDescription;
  uint16_t dataRefIndex = 0;
  uint32_t childSize = 0;
  ByteCursor fields = bytes, child = bytes, descriptor;
  if (!fields.Seek(kSoundEntryDataRefIndex) || !fields.Read16(dataRefIndex) ||
      !child.Seek(kSoundEntryConfigBox) || !child.Read32(childSize) ||
      childSize < kEsdsHeaderSize || !child.Seek(kSoundEntryConfigBox + kEsdsHeaderSize) ||
      !child.Sub(childSize - kEsdsHeaderSize, descriptor))
    return kBadSoundDescription;

  AudioStreamInfo info{};
  if (HostStreamInfoFromEsds(descriptor.Current(), uint32_t(descriptor.Size()), &info))
    return kBadSoundDescription;
  uint32_t layoutSize = 0;
  UniqueBlock layout;
  if (OSErr error = ChannelLayout(descriptor, &layout, &layoutSize)) return error;
  Handle made = nullptr;
  OSErr error =
      HostSoundDescriptionFromStreamInfo(&info, layout.get(), layoutSize, descriptor.Current(),
                                         uint32_t(descriptor.Size()), "mvlo"_4cc, &made);
  UniqueHandle built(made);
  if (error || !built || HostHandleLength(built.get()) < int32_t(kSoundEntryVersion0Size))
    return kBadSoundDescription;
  StoreNative<uint16_t>(*built + kSoundEntryDataRefIndex, dataRefIndex);
  if (SoundDescToBig(built.get())) return kBadSoundDescription;
  *description = built.release();
  return 0;
}

}  // namespace lv
