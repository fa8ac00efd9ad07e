// 13K QCELP in 3GPP2 files: an 'mp4a' entry whose elementary stream descriptor has object type
// 0xE1 and carries a QCELP file header (RIFF 'QLCM' form, little-endian) as its
// decoder-specific information.
#include <cstring>

#include "base/FourCCs.h"
#include "base/SoundEntryFields.h"
#include "host/HostErrors.h"
#include "translate/EsDescriptor.h"
#include "translate/SoundDescriptionWriter.h"
#include "translate/SoundDescriptions.h"

namespace lv {
namespace {

constexpr uint8_t kQcelpObjectType = 0xE1;
constexpr size_t kEsdsPayloadOffset = kSoundEntryConfigBox + 12;  // after header, version, flags
// The codec name ends at 32 + 80 = 112 and the five 16-bit values after it end at 122, so this
// length covers all that ReadQcelpHeader reads.
constexpr size_t kQcelpHeaderSize = 122;
constexpr size_t kCodecNameOffset = 32;
constexpr size_t kCodecNameSize = 80;

struct QcelpHeader {
  uint8_t codecName[kCodecNameSize];
  uint16_t averageBitRate;
  uint16_t packetSize;
  uint16_t blockSize;
  uint16_t samplingRate;
  uint16_t sampleSize;
};

// The descriptor of the 'esds' that must fill the entry after its fixed fields.
OSErr ParseEntryEsds(Handle entry, EsInfo* info) {
  ByteCursor bytes;
  if (!EntryCursor(entry, bytes) || bytes.Size() < kEsdsPayloadOffset) return kParamErr;
  uint32_t childSize = 0, childType = 0;
  ByteCursor child = bytes;
  if (!child.Seek(kSoundEntryConfigBox) || !child.Read32(childSize) || !child.Read32(childType))
    return kParamErr;
  // The box must end where the entry does: in a 200-byte entry with the box at offset 36, its size
  // must be 164. A further box after it makes the entry fail.
  if (childType != box::kEsds || childSize != bytes.Size() - kSoundEntryConfigBox) return kParamErr;
  ByteCursor payload;
  if (!bytes.Seek(kEsdsPayloadOffset) || !bytes.Sub(bytes.Remaining(), payload)) return kParamErr;
  return ParseEsDescriptor(payload, info);
}

bool ReadLittle16(ByteCursor& cursor, uint16_t& value) {
  uint8_t b[2];
  if (!cursor.ReadBytes(b, 2)) return false;
  // The low byte comes first whatever the machine's own order: B0 36 gives 0x36B0, which is 14000.
  value = uint16_t(b[0] | b[1] << 8);
  return true;
}

bool ReadQcelpHeader(ByteCursor bytes, QcelpHeader& h) {
  uint8_t form[4];
  // Reads stop at the first failure, which can leave h partly filled, so its values count only
  // when the result is true.
  return bytes.Size() >= kQcelpHeaderSize && bytes.ReadBytes(form, 4) &&
         std::memcmp(form, "QLCM", 4) == 0 && bytes.Seek(kCodecNameOffset) &&
         bytes.ReadBytes(h.codecName, kCodecNameSize) && ReadLittle16(bytes, h.averageBitRate) &&
         ReadLittle16(bytes, h.packetSize) && ReadLittle16(bytes, h.blockSize) &&
         ReadLittle16(bytes, h.samplingRate) && ReadLittle16(bytes, h.sampleSize);
}

// A name compares with its terminating zero, so a longer name that starts alike differs.
bool NameIs(const QcelpHeader& h, const char* name) {
  return std::memcmp(h.codecName, name, std::strlen(name) + 1) == 0;
}

// The codec name outranks the bit rate: "Qcelp 14K fixed rate" gives kFclp even beside a rate of
// 6800. The rate decides when neither name matches.
FourCC RateCode(const QcelpHeader& h) {
  if (NameIs(h, "Qcelp 14K fixed rate")) return format::kFclp;
  if (NameIs(h, "Qcelp 6.8K fixed rate")) return format::kHclp;
  if (h.averageBitRate == 14000) return format::kFclp;
  if (h.averageBitRate == 6800) return format::kHclp;
  return format::kQclp;
}

}  // namespace

OSErr IsQcelpInEsds(Handle entry, bool* isQcelp) {
  if (!entry || !isQcelp) return kParamErr;
  EsInfo info;
  *isQcelp = ParseEntryEsds(entry, &info) == 0 && info.objectType == kQcelpObjectType;
  return 0;
}

OSErr BuildQcelpSoundDescription(Handle entry, Handle* description) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  EsInfo info;
  if (OSErr error = ParseEntryEsds(entry, &info)) return error;
  QcelpHeader h;
  if (!ReadQcelpHeader(HandleCursor(info.decoderInfo.get()), h)) return kParamErr;
  SoundFields fields{};
  fields.format = format::kQclq;
  fields.dataRefIndex = 1;
  fields.version = 1;
  fields.channels = 1;
  fields.sampleSize = h.sampleSize;
  fields.compressionId = -2;
  fields.packetSize = h.packetSize;
  // Widening before the shift avoids signed overflow for rates above 32767; 8000 becomes
  // 0x1F400000.
  fields.sampleRate = uint32_t(h.samplingRate) << 16;
  fields.samplesPerPacket = h.blockSize;
  fields.bytesPerPacket = h.packetSize;
  fields.bytesPerFrame = h.packetSize;
  // Rounds up to whole bytes: 16 bits give 2, and so do 12.
  fields.bytesPerSample = (uint32_t(h.sampleSize) + 7) / 8;
  // The payload takes 40 bytes: 12 for 'frma', 20 for the kQclp atom with the rate atom nested in
  // it, and 8 for the terminator. With the 8-byte 'wave' header and 52 bytes of version 1 fields,
  // the description comes to 100.
  ByteWriter wave;
  wave.PutBoxHeader(box::kFrma, 4).Put32(format::kQclp);
  ByteWriter::OpenBox qclp = wave.Open(format::kQclp);
  wave.PutBoxHeader(RateCode(h), 4).Put32(0);
  wave.Close(qclp);
  wave.PutBoxHeader(0, 0);
  return BuildSoundDescriptionWithWave(fields, wave, description);
}

}  // namespace lv
