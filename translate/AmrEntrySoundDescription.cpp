// AMR narrow-band in 3GPP files: the 'samr' sample entry with its 'damr' decoder information
// (3GPP TS 26.244: vendor, decoder version, mode set, mode change period, frames per sample).
#include "host/HostErrors.h"
#include "translate/SoundDescriptionLayout.h"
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
  *isAmr = CodeAt(HandleCursor(entry), kSoundEntryFormat) == "samr"_4cc;
  return 0;
}

OSErr BuildAmrEntrySoundDescription(Handle entry, Handle* description) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  ByteCursor bytes;
  if (!EntryCursor(entry, bytes) || CodeAt(bytes, kSoundEntryFormat) != "samr"_4cc ||
      bytes.Size() <= kSoundEntryConfigAtom)
    return kBadSoundDescription;
  uint16_t dataRefIndex = 0;
  ByteCursor fields = bytes;
  if (!fields.Seek(kSoundEntryDataRefIndex) || !fields.Read16(dataRefIndex))
    return kBadSoundDescription;
  // The whole 'damr' payload must lie inside both the child and the entry.
  ByteCursor child = bytes, damr;
  uint32_t childSize = 0, childType = 0;
  uint8_t payload[kDamrPayloadSize];
  if (!child.Seek(kSoundEntryConfigAtom) || !child.Read32(childSize) || !child.Read32(childType) ||
      childType != "damr"_4cc || childSize < 8 || !child.Sub(childSize - 8, damr) ||
      !damr.ReadBytes(payload, kDamrPayloadSize))
    return kNoDecoderInformation;
  SoundFields sound{};
  sound.format = "samr"_4cc;
  sound.dataRefIndex = dataRefIndex;
  sound.version = 0;
  sound.vendor = "POPW"_4cc;
  sound.channels = 1;
  sound.sampleSize = 16;
  sound.compressionId = -2;
  sound.sampleRate = 8000u << 16;
  ByteWriter wave;
  wave.PutBoxHeader("frma"_4cc, 4).Put32("samr"_4cc);
  wave.PutBoxHeader("enda"_4cc, 2).Put16(0);  // the samples are big-endian
  ByteWriter::OpenBox samr = wave.Open("samr"_4cc);
  wave.PutBytes(payload, kDamrPayloadSize).Put8(0);
  wave.Close(samr);
  wave.PutBoxHeader(0, 0);
  return BuildSoundDescriptionWithWave(sound, wave, description);
}

}  // namespace lv
