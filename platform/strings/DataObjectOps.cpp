// The host operations of the base services' data objects.
#include <new>

#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/strings/Allocators.h"
#include "platform/strings/BaseData.h"

// Only the null allocator is taken as deallocator: the bytes stay the caller's. Nothing the
// library holds was allocated by the base services, so there is no other deallocator that
// could free them, and any other one (none included) gives none.
lv::BaseData lvp::HostCreateDataObjectNoCopy(lv::BaseAllocator allocator, const void* bytes,
                                             int32_t length, lv::BaseAllocator deallocator) {
  if (!CreatesObjects(allocator) || deallocator != NullAllocator()) return nullptr;
  if (length < 0 || (length > 0 && !bytes) || AllocationFails()) return nullptr;
  std::span<const uint8_t> borrowed(static_cast<const uint8_t*>(bytes), size_t(length));
  auto* record = new (std::nothrow) DataRecord(borrowed);
  return record ? ObjectOf(record) : nullptr;
}

int32_t lvp::HostDataObjectLength(lv::BaseData data) {
  const DataRecord* record = BaseRecordOf<DataRecord>(data);
  return record ? int32_t(record->Bytes().size()) : 0;
}

const uint8_t* lvp::HostDataObjectBytes(lv::BaseData data) {
  const DataRecord* record = BaseRecordOf<DataRecord>(data);
  return record ? record->Bytes().data() : nullptr;
}
