/*
 * Builds a sound description from fixed fields and a finished 'wave' payload, and gives the caller
 * a new handle. The fields go in native order into a zeroed buffer, which is copied to a handle;
 * the extension is attached, and the conversion to big-endian comes last. On any failure the
 * caller's handle stays null.
 */
#include "translate/SoundDescriptionWriter.h"

#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "host/HostErrors.h"
#include "translate/SoundDescriptions.h"

namespace lv {
namespace {

// Fields not stored here, such as the revision level, keep the buffer's zeros.
void WriteFields(char* d, const SoundFields& f, size_t size) {
  StoreNative<int32_t>(d, int32_t(size));
  StoreNative<uint32_t>(d + kSoundEntryFormat, f.format);
  StoreNative<uint16_t>(d + kSoundEntryDataRefIndex, f.dataRefIndex);
  StoreNative<int16_t>(d + kSoundEntryVersion, f.version);
  StoreNative<uint32_t>(d + kSoundEntryVendor, f.vendor);
  StoreNative<uint16_t>(d + kSoundEntryChannels, f.channels);
  StoreNative<uint16_t>(d + kSoundEntrySampleSize, f.sampleSize);
  StoreNative<int16_t>(d + kSoundEntryCompressionId, f.compressionId);
  StoreNative<uint16_t>(d + kSoundEntryPacketSize, f.packetSize);
  StoreNative<uint32_t>(d + kSoundEntrySampleRate, f.sampleRate);
  // A version 0 buffer ends before these four fields, so storing them would run past it.
  if (f.version != 1) return;
  StoreNative<uint32_t>(d + kSoundEntrySamplesPerPacket, f.samplesPerPacket);
  StoreNative<uint32_t>(d + kSoundEntryBytesPerPacket, f.bytesPerPacket);
  StoreNative<uint32_t>(d + kSoundEntryBytesPerFrame, f.bytesPerFrame);
  StoreNative<uint32_t>(d + kSoundEntryBytesPerSample, f.bytesPerSample);
}

}  // namespace

OSErr BuildSoundDescriptionWithWave(const SoundFields& fields, const ByteWriter& wave,
                                    Handle* description) {
  if (!description) return kParamErr;
  *description = nullptr;
  // Any version other than 1 gets the shorter size, matching the test in WriteFields.
  size_t size = fields.version == 1 ? kSoundEntryVersion1Size : kSoundEntryVersion0Size;
  std::vector<char> fixed(size, 0);
  WriteFields(fixed.data(), fields, size);
  UniqueHandle built, extension;
  if (OSErr error = HandleFromBytes(fixed.data(), size, &built)) return error;
  if (OSErr error = HandleFromBytes(wave.Bytes().data(), wave.Bytes().size(), &extension))
    return error;
  if (OSErr error = HostAttachSoundExtension(built.get(), box::kWave, extension.get()))
    return error;
  if (OSErr error = SoundDescToBig(built.get())) return error;
  *description = built.release();
  return 0;
}

}  // namespace lv
