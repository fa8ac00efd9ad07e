#include "translate/EsDescriptor.h"

#include <cstring>

#include "base/EsDescriptor.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "translate/DescriptionBytes.h"
#include "translate/Mpeg4Warnings.h"

namespace lv {
namespace {

bool CopyDecoderSpecificInfo(ByteCursor bytes, EsInfo& info) {
  Handle h = nullptr;
  if (HostAllocHandleAlt(int32_t(bytes.Size()), &h) || !h) {
    HostReleaseHandle(h);
    return false;
  }
  // Ownership passes before the read, so when the read fails the caller's reset of info releases
  // the handle.
  info.decoderInfo.reset(h);
  return bytes.ReadBytes(*h, bytes.Size());
}

bool Parse(ByteCursor payload, EsInfo& info) {
  EsDescriptor d;
  if (!ReadEsDescriptor(payload, EsLayout::kStrict, d)) return false;
  info.esId = d.esId;
  info.esFlags = d.esFlags;
  info.objectType = d.objectType;
  info.streamType = d.streamByte;
  info.bufferSize = d.bufferSize;
  info.maxBitRate = d.maxBitRate;
  info.avgBitRate = d.avgBitRate;
  info.slPredefined = d.slPredefined;
  return CopyDecoderSpecificInfo(d.specificInfo, info);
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
  OSErr error = HostGetVideoDescExtension(entry, box::kEsds, 1, &extension);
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
