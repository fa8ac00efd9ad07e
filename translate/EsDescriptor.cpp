#include "translate/EsDescriptor.h"

#include <cstring>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "translate/DescriptionBytes.h"
#include "translate/Mpeg4Warnings.h"

namespace lv {
namespace {

using namespace fourcc_literals;

enum DescriptorTag : uint8_t {
  kEsDescriptorTag = 3,
  kDecoderConfigTag = 4,
  kDecoderSpecificInfoTag = 5,
  kSlConfigTag = 6,
};
enum EsFlag : uint8_t { kStreamDependence = 0x80, kUrl = 0x40, kOcrStream = 0x20 };
constexpr size_t kDecoderConfigFields = 13;

// The expandable size: up to four bytes of seven bits, most significant first.
bool ReadDescriptorSize(ByteCursor& cursor, uint32_t& size) {
  size = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t byte = 0;
    if (!cursor.Read8(byte)) return false;
    size = size << 7 | (byte & 0x7F);
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// The header of a descriptor with this tag at the cursor, whose contents lie within the cursor;
// the cursor is left at the contents.
bool ExpectTag(ByteCursor& cursor, uint8_t tag, uint32_t& size) {
  uint8_t found = 0;
  return cursor.Read8(found) && found == tag && ReadDescriptorSize(cursor, size) &&
         cursor.HasBytes(size);
}

// The same, with the contents cut to their own cursor and the outer cursor stepped past them.
bool ExpectDescriptor(ByteCursor& cursor, uint8_t tag, ByteCursor& contents) {
  uint32_t size = 0;
  return ExpectTag(cursor, tag, size) && cursor.Sub(size, contents);
}

bool Read24(ByteCursor& cursor, uint32_t& value) {
  uint8_t high = 0;
  uint16_t low = 0;
  if (!cursor.Read8(high) || !cursor.Read16(low)) return false;
  value = uint32_t(high) << 16 | low;
  return true;
}

bool SkipOptionalFields(ByteCursor& es, uint8_t flags) {
  if ((flags & kStreamDependence) && !es.Skip(2)) return false;
  if (flags & kUrl) {
    uint8_t urlLength = 0;
    if (!es.Read8(urlLength) || !es.Skip(urlLength)) return false;
  }
  return !(flags & kOcrStream) || es.Skip(2);
}

// The decoder configuration's fixed fields are bounded by its own size; what follows them is
// read against the ES descriptor's end.
bool ReadDecoderConfig(ByteCursor& es, EsInfo& info) {
  uint32_t size = 0;
  if (!ExpectTag(es, kDecoderConfigTag, size)) return false;
  ByteCursor config(es.Current(), size);
  return config.Read8(info.objectType) && config.Read8(info.streamType) &&
         Read24(config, info.bufferSize) && config.Read32(info.maxBitRate) &&
         config.Read32(info.avgBitRate) && es.Skip(kDecoderConfigFields);
}

bool CopyDecoderSpecificInfo(ByteCursor& es, EsInfo& info) {
  ByteCursor bytes;
  if (!ExpectDescriptor(es, kDecoderSpecificInfoTag, bytes)) return false;
  Handle h = nullptr;
  if (HostAllocHandleAlt(int32_t(bytes.Size()), &h) || !h) {
    HostReleaseHandle(h);
    return false;
  }
  info.decoderInfo.reset(h);
  return bytes.ReadBytes(*h, bytes.Size());
}

bool Parse(ByteCursor payload, EsInfo& info) {
  ByteCursor es, sl;
  return ExpectDescriptor(payload, kEsDescriptorTag, es) && es.Read16(info.esId) &&
         es.Read8(info.esFlags) && SkipOptionalFields(es, info.esFlags) &&
         ReadDecoderConfig(es, info) && CopyDecoderSpecificInfo(es, info) &&
         ExpectDescriptor(es, kSlConfigTag, sl) && sl.Read8(info.slPredefined);
}

}  // namespace

OSErr ParseEsDescriptor(ByteCursor payload, EsInfo* info) {
  if (!info) return kParamErr;
  *info = EsInfo{};
  if (Parse(payload, *info)) return 0;
  *info = EsInfo{};
  return kMalformedEsDescriptor;
}

OSErr ExtractDecoderConfig(Handle entry, Handle config, ComponentInstance warningTarget) {
  if (!entry || !config) return kParamErr;
  Handle extension = nullptr;
  OSErr error = HostGetVideoDescExtension(entry, "esds"_4cc, 1, &extension);
  UniqueHandle owner(extension);
  if (error) return error;
  ByteCursor payload = HandleCursor(extension);
  EsInfo info;
  ByteCursor descriptor;
  if (!payload.Skip(4) || !payload.Sub(payload.Remaining(), descriptor) ||
      ParseEsDescriptor(descriptor, &info)) {
    if (warningTarget)
      PostWarnings(warningTarget, {kWarnMalformedConfig, kWarnUnexpectedStartCode});
    return kInvalidMovie;
  }
  int32_t size = HostHandleLength(info.decoderInfo.get());
  error = HostResizeHandle(config, size);
  if (error) return error;
  if (size > 0) std::memcpy(*config, *info.decoderInfo, size_t(size));
  return 0;
}

}  // namespace lv
