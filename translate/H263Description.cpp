#include <algorithm>
#include <cstring>

#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "translate/DescriptionBytes.h"
#include "translate/NativeVideoDescription.h"
#include "translate/VideoDescriptions.h"
#include "translate/VideoEntryLayout.h"

namespace lv {
namespace {

constexpr uint16_t kQualityNormal = 0x200;
constexpr uint16_t kOneFrame = 1;       // frames per sample
constexpr size_t kD263PayloadSize = 7;  // vendor, decoder version, level, profile

struct H263Config {
  uint32_t vendor;
  uint8_t decoderVersion;  // level and profile follow; the description does not need them
};

// A copy of the payload of the entry's first extension of that type.
OSErr CopyExtension(Handle entry, FourCC type, UniqueHandle* payload) {
  // The entry itself is converted in place, not a copy; on an early return the destructor puts it
  // back.
  NativeVideoDescription native(entry);
  if (OSErr error = native.Error()) return error;
  Handle copy = nullptr;
  OSErr error = HostGetVideoDescExtension(entry, type, 1, &copy);
  // Owned before the error is looked at, so a handle returned along with an error is freed too.
  payload->reset(copy);
  if (error) return error;
  return native.Finish();
}

struct EntryFields {
  uint16_t dataRefIndex, width, height;
};

bool ReadEntryFields(Handle entry, EntryFields& f) {
  ByteCursor bytes;
  // Height has no seek of its own, so it must directly follow width in the layout.
  return EntryCursor(entry, bytes) && bytes.Size() >= kVideoEntryFixedSize &&
         bytes.Seek(kVideoEntryDataRefIndex) && bytes.Read16(f.dataRefIndex) &&
         bytes.Seek(kVideoEntryWidth) && bytes.Read16(f.width) && bytes.Read16(f.height);
}

void WriteDescription(char* d, const EntryFields& entry, const H263Config& config,
                      const CodecInfo& codec) {
  std::memset(d, 0, kVideoEntryFixedSize);
  StoreBig32(d + kVideoEntrySize, kVideoEntryFixedSize);
  StoreBig32(d + kVideoEntryFormat, format::kH263);
  StoreBig16(d + kVideoEntryDataRefIndex, entry.dataRefIndex);
  StoreBig16(d + kVideoEntryVersion, config.decoderVersion);
  StoreBig16(d + kVideoEntryRevisionLevel, uint16_t(codec.revisionLevel));
  StoreBig32(d + kVideoEntryVendor, config.vendor);
  StoreBig32(d + kVideoEntryTemporalQuality, kQualityNormal);
  StoreBig32(d + kVideoEntrySpatialQuality, kQualityNormal);
  StoreBig16(d + kVideoEntryWidth, entry.width);
  StoreBig16(d + kVideoEntryHeight, entry.height);
  StoreBig16(d + kVideoEntryFrameCount, kOneFrame);
  std::memcpy(d + kVideoEntryCompressorName, codec.typeName, sizeof codec.typeName);
  ApplyVideoHostFixes(d);
}

}  // namespace

bool IsH263Entry(Handle entry) {
  if (CodeAt(HandleCursor(entry), 4) != format::kS263) return false;
  UniqueHandle payload;
  return CopyExtension(entry, box::kD263, &payload) == 0 && payload;
}

OSErr BuildH263Description(Handle entry, Handle* description, ParseFailure* failure) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  EntryFields fields;
  if (!ReadEntryFields(entry, fields)) {
    if (failure) {
      failure->reason = ParseReason::kTooShort;
      failure->needed = kVideoEntryFixedSize;
      failure->held = size_t(std::max<int32_t>(HostHandleLength(entry), 0));
    }
    return kInvalidMovieResource;
  }
  UniqueHandle payload;
  if (OSErr error = CopyExtension(entry, box::kD263, &payload)) return error;
  H263Config config;
  ByteCursor d263 = HandleCursor(payload.get());
  if (!d263.Read32(config.vendor) || !d263.Read8(config.decoderVersion) || !d263.Skip(2)) {
    if (failure) {
      size_t offset = 0;
      uint64_t size = 0;
      failure->reason = ParseReason::kTooShort;
      failure->needed = kBoxHeaderSize + kD263PayloadSize;
      failure->held = kBoxHeaderSize + d263.Size();
      if (FindVideoExtension(HandleCursor(entry), box::kD263, offset, size)) {
        failure->path.Push(box::kD263);
        failure->offset = offset;
        failure->held = size;
      }
    }
    return kInvalidMovieResource;
  }
  // Without the host's record the description goes unnamed; the codec is still found by type.
  CodecInfo codec{};
  if (HostCodecInfoRecord(format::kH263, &codec)) codec = CodecInfo{};

  char fixed[kVideoEntryFixedSize];
  WriteDescription(fixed, fields, config, codec);
  UniqueHandle built;
  if (OSErr error = HandleFromBytes(fixed, sizeof fixed, &built)) return error;
  NativeVideoDescription native(built.get());
  if (OSErr error = native.Error()) return error;
  if (OSErr error = HostAddVideoDescExtension(built.get(), box::kD263, payload.get())) return error;
  if (OSErr error = native.Finish()) return error;
  *description = built.release();
  return 0;
}

}  // namespace lv
