// The host operations that make strings from strings and bytes, and bytes from strings.
#include <memory>
#include <span>

#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/strings/Allocators.h"
#include "platform/strings/BaseData.h"
#include "platform/strings/BaseStrings.h"

namespace lvp {
namespace {

// A new string holding the units, or none when they pass its limit.
lv::BaseString NewString(bool isMutable, int32_t maxLength, std::u16string_view units) {
  auto record = std::make_unique<StringRecord>(isMutable, maxLength);
  if (!record->AppendUnits(units)) return nullptr;
  return ObjectOf(record.release());
}

}  // namespace
}  // namespace lvp

// A source longer than maxLength gives none: the copy would start past its own limit.
lv::BaseMutableString lvp::HostStringCreateMutableCopy(lv::BaseAllocator allocator,
                                                       int32_t maxLength, lv::BaseString string) {
  const StringRecord* source = BaseRecordOf<StringRecord>(string);
  if (!CreatesObjects(allocator) || maxLength < 0 || !source || AllocationFails()) return nullptr;
  return NewString(true, maxLength, source->Units());
}

lv::BaseString lvp::HostStringCopy(lv::BaseAllocator allocator, lv::BaseString string) {
  const StringRecord* source = BaseRecordOf<StringRecord>(string);
  if (!CreatesObjects(allocator) || !source || AllocationFails()) return nullptr;
  return NewString(false, 0, source->Units());
}

// Any encoding the host converts; none when the bytes are not text of that encoding.
lv::BaseString lvp::HostStringFromBytes(lv::BaseAllocator allocator, const void* bytes,
                                        int32_t length, lv::TextEncoding encoding) {
  if (!CreatesObjects(allocator) || length < 0 || (length > 0 && !bytes)) return nullptr;
  if (AllocationFails()) return nullptr;
  std::span<const uint8_t> text(static_cast<const uint8_t*>(bytes), size_t(length));
  auto record = std::make_unique<StringRecord>(false, 0);
  if (!record->AppendEncoded(encoding, text)) return nullptr;
  return ObjectOf(record.release());
}

// The object owns its bytes. None when a character cannot be written in the encoding.
lv::BaseData lvp::HostStringToData(lv::BaseAllocator allocator, lv::BaseString string,
                                   lv::TextEncoding encoding) {
  const StringRecord* source = BaseRecordOf<StringRecord>(string);
  if (!CreatesObjects(allocator) || !source || AllocationFails()) return nullptr;
  std::vector<uint8_t> bytes;
  if (source->Encode(encoding, bytes) || bytes.size() > size_t(INT32_MAX)) return nullptr;
  return ObjectOf(new DataRecord(std::move(bytes)));
}
