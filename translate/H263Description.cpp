/*
 * Turns an 's263' sample entry into a big-endian 'h263' video description. BuildH263Description
 * reads the data reference index and picture size from the entry, takes vendor and decoder version
 * from a copy of its 'd263' payload, writes the fixed part into a local buffer and has the host
 * add the same payload as an extension. IsH263Entry tells whether an entry has both the type and
 * the extension.
 */
#include <cstring>

#include "host/HostErrors.h"
#include "translate/DescriptionBytes.h"
#include "translate/NativeVideoDescription.h"
#include "translate/VideoDescriptions.h"
#include "translate/VideoEntryLayout.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint16_t kQualityNormal = 0x200;
constexpr uint16_t kOneFrame = 1;  // frames per sample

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
  // Fields that are not stored below stay zero.
  std::memset(d, 0, kVideoEntryFixedSize);
  StoreBig32(d + kVideoEntrySize, kVideoEntryFixedSize);
  StoreBig32(d + kVideoEntryFormat, "h263"_4cc);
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
  if (CodeAt(HandleCursor(entry), 4) != "s263"_4cc) return false;
  UniqueHandle payload;
  return CopyExtension(entry, "d263"_4cc, &payload) == 0 && payload;
}

OSErr BuildH263Description(Handle entry, Handle* description) {
  if (!entry || !description) return kParamErr;
  *description = nullptr;
  EntryFields fields;
  if (!ReadEntryFields(entry, fields)) return kInvalidMovieResource;
  UniqueHandle payload;
  if (OSErr error = CopyExtension(entry, "d263"_4cc, &payload)) return error;
  H263Config config;
  ByteCursor d263 = HandleCursor(payload.get());
  // Takes 4 + 1 + 2 bytes, so a payload shorter than 7 is refused.
  if (!d263.Read32(config.vendor) || !d263.Read8(config.decoderVersion) || !d263.Skip(2))
    return kInvalidMovieResource;
  // Without the host's record the description goes unnamed; the codec is still found by type.
  CodecInfo codec{};
  if (HostCodecInfoRecord("h263"_4cc, &codec)) codec = CodecInfo{};

  char fixed[kVideoEntryFixedSize];
  WriteDescription(fixed, fields, config, codec);
  UniqueHandle built;
  if (OSErr error = HandleFromBytes(fixed, sizeof fixed, &built)) return error;
  // Declared after built and so destroyed first: on an early return the conversion back still
  // finds a live handle.
  NativeVideoDescription native(built.get());
  if (OSErr error = native.Error()) return error;
  if (OSErr error = HostAddVideoDescExtension(built.get(), "d263"_4cc, payload.get())) return error;
  // Must come before the release, so that the caller gets either a big-endian description or the
  // error.
  if (OSErr error = native.Finish()) return error;
  *description = built.release();
  return 0;
}

}  // namespace lv
