/*
 * Fills a zeroed buffer with the fixed fields in native order, copies it into a handle, lets the
 * host attach the 'wave' payload and converts the fixed part last. The caller gets the handle only
 * when every step has succeeded; until then its pointer stays null and the local handles own the
 * memory.
 */
#include "translate/SoundDescriptionWriter.h"

#include "host/HostErrors.h"
#include "translate/SoundDescriptionLayout.h"
#include "translate/SoundDescriptions.h"

namespace lv {
namespace {

using namespace fourcc_literals;

void WriteFields(char* d, const SoundFields& f, size_t size) {
  StoreNative<int32_t>(d, int32_t(size));
  StoreNative<uint32_t>(d + 4, f.format);
  StoreNative<uint16_t>(d + kSoundDescDataRefIndex, f.dataRefIndex);
  StoreNative<int16_t>(d + kSoundDescVersion, f.version);
  StoreNative<uint32_t>(d + 20, f.vendor);
  StoreNative<uint16_t>(d + 24, f.channels);
  StoreNative<uint16_t>(d + 26, f.sampleSize);
  StoreNative<int16_t>(d + 28, f.compressionId);
  StoreNative<uint16_t>(d + 30, f.packetSize);
  StoreNative<uint32_t>(d + 32, f.sampleRate);
  // A version 0 buffer ends at byte 36, so the four writes below, up to byte 52, would run past
  // it.
  if (f.version != 1) return;
  StoreNative<uint32_t>(d + 36, f.samplesPerPacket);
  StoreNative<uint32_t>(d + 40, f.bytesPerPacket);
  StoreNative<uint32_t>(d + 44, f.bytesPerFrame);
  StoreNative<uint32_t>(d + 48, f.bytesPerSample);
}

}  // namespace

OSErr BuildSoundDescriptionWithWave(const SoundFields& fields, const ByteWriter& wave,
                                    Handle* description) {
  if (!description) return kParamErr;
  *description = nullptr;
  size_t size = fields.version == 1 ? kSoundDescVersion1Size : kSoundDescVersion0Size;
  std::vector<char> fixed(size, 0);
  WriteFields(fixed.data(), fields, size);
  UniqueHandle built, extension;
  if (OSErr error = HandleFromBytes(fixed.data(), size, &built)) return error;
  if (OSErr error = HandleFromBytes(wave.Bytes().data(), wave.Bytes().size(), &extension))
    return error;
  if (OSErr error = HostAttachSoundExtension(built.get(), "wave"_4cc, extension.get()))
    return error;
  // SoundDescToBig picks its fields by the version read in native order, so nothing may swap the
  // fixed part earlier.
  if (OSErr error = SoundDescToBig(built.get())) return error;
  *description = built.release();
  return 0;
}

}  // namespace lv
