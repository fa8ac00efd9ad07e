#include "platform/codecs/DescriptionBoxes.h"

#include <cstring>
#include <limits>

#include "base/ByteWriter.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/HandleBytes.h"

namespace lvp {
std::vector<uint8_t> HandleCopy(lv::Handle h) {
  std::span<const uint8_t> bytes = HandleBytes(h);
  return {bytes.begin(), bytes.end()};
}

lv::OSErr InsertBox(lv::Handle h, size_t at, lv::FourCC type, std::span<const uint8_t> payload) {
  size_t length = size_t(HandleSize(h));
  size_t boxSize = payload.size() + lv::kBoxHeaderSize;
  if (boxSize > size_t(std::numeric_limits<int32_t>::max()) - length) return lv::kMemFullErr;
  if (lv::OSErr error = HostResizeHandle(h, int32_t(length + boxSize))) return error;
  auto* bytes = reinterpret_cast<uint8_t*>(*h);
  std::memmove(bytes + at + boxSize, bytes + at, length - at);
  lv::EncodedBoxHeader header = lv::EncodeBoxHeader(type, payload.size());
  std::memcpy(bytes + at, header.bytes.data(), header.length);
  if (!payload.empty()) std::memcpy(bytes + at + header.length, payload.data(), payload.size());
  return 0;
}

lv::OSErr EraseBytes(lv::Handle h, size_t at, size_t size) {
  size_t length = size_t(HandleSize(h));
  auto* bytes = reinterpret_cast<uint8_t*>(*h);
  std::memmove(bytes + at, bytes + at + size, length - at - size);
  return HostResizeHandle(h, int32_t(length - size));
}

void SetNativeSize(lv::Handle h, size_t size) {
  auto native = uint32_t(size);
  std::memcpy(*h, &native, sizeof native);
}

}  // namespace lvp
