// AMR narrow-band in 3GPP files: the 'samr' sample entry with its 'damr' decoder information
// (3GPP TS 26.244: vendor, decoder version, mode set, mode change period, frames per sample).
#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "host/HostErrors.h"
#include "translate/SoundDescriptionWriter.h"
#include "translate/SoundDescriptions.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr size_t kDamrPayloadSize = 9;
constexpr OSErr kNoDecoderInformation = -1;

}  // namespace

OSErr IsAmrEntry(Handle entry, bool* isAmr) {
  if (!entry || !isAmr) return kParamErr;
  *isAmr = CodeAt(HandleCursor(entry), kSoundEntryFormat) == format::kSamr;
  return 0;
}

OSErr BuildAmrEntrySoundDescription(Handle entry, Handle* description) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  ByteCursor bytes;
  if (!EntryCursor(entry, bytes) || CodeAt(bytes, kSoundEntryFormat) != format::kSamr ||
      bytes.Size() <= kSoundEntryConfigBox)
    return kBadSoundDescription;
  uint16_t dataRefIndex = 0;
  ByteCursor fields = bytes;
  if (!fields.Seek(kSoundEntryDataRefIndex) || !fields.Read16(dataRefIndex))
    return kBadSoundDescription;
  // The whole 'damr' payload must lie inside both the child and the entry.
  ByteCursor child = bytes, damr;
  uint32_t childSize = 0, childType = 0;
  uint8_t payload[kDamrPayloadSize];
  if (!child.Seek(kSoundEntryConfigBox) || !child.Read32(childSize) || !child.Read32(childType) ||
      childType != box::kDamr || childSize < 8 || !child.Sub(childSize - 8, damr) ||
      !damr.ReadBytes(payload, kDamrPayloadSize))
    return kNoDecoderInformation;
  SoundFields sound{};
  sound.format = format::kSamr;
  sound.dataRefIndex = dataRefIndex;
  sound.version = 0;
  sound.vendor = "POPW"_4cc;
  sound.channels = 1;
  sound.sampleSize = 16;
  sound.compressionId = -2;
  sound.sampleRate = 8000u << 16;
  ByteWriter wave;
  wave.PutBoxHeader(box::kFrma, 4).Put32(format::kSamr);
  wave.PutBoxHeader(box::kEnda, 2).Put16(0);  // the samples are big-endian
  ByteWriter::OpenBox samr = wave.Open(format::kSamr);
  wave.PutBytes(payload, kDamrPayloadSize).Put8(0);
  wave.Close(samr);
  wave.PutBoxHeader(0, 0);
  return BuildSoundDescriptionWithWave(sound, wave, description);
}

}  // namespace lv
