/*
 * Implements handles as a small record that owns a separate data block. The handle is the address
 * of the record's data pointer, so growth can replace the block while the handle stays valid; a
 * pointer taken from it earlier does not. Pinning keeps a count that forbids such a move.
 * Allocations and resizes leave their outcome in a per-thread error that HostLastAllocError reads.
 * Plain blocks have no record and are freed directly.
 */
#include "platform/memory/Handles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"

namespace lvp {
namespace {

// The record behind a handle: the handle is the address of `data`.
struct HandleRecord {
  char* data;
  int32_t size;
  // Bytes allocated at `data`: at least 1, and never less than `size`.
  int32_t capacity;
  // Pins nest; the block may move only when this is back at 0.
  int32_t pinCount;
  int8_t savedState;
};
// RecordOf casts a handle straight to its record, which holds only while `data` comes first.
static_assert(offsetof(HandleRecord, data) == 0);

// Success writes 0 here too, so read it before the thread's next memory operation.
thread_local lv::OSErr tLastAllocError = 0;

#ifdef LV_MOVE_HANDLES_ON_GROW
bool gMoveOnGrow = true;
#else
bool gMoveOnGrow = false;
#endif

HandleRecord* RecordOf(lv::Handle h) {
  return reinterpret_cast<HandleRecord*>(h);
}

lv::Handle NewHandle(int32_t size, bool zeroed) {
  if (size < 0) {
    tLastAllocError = lv::kParamErr;
    return nullptr;
  }
  if (AllocationFails()) {
    tLastAllocError = lv::kMemFullErr;
    return nullptr;
  }
  auto* record = new (std::nothrow) HandleRecord{};
  // An empty handle still gets one byte, because malloc(0) may return null and would pass for a
  // failure.
  char* data = static_cast<char*>(zeroed ? std::calloc(size_t(std::max(size, 1)), 1)
                                         : std::malloc(size_t(std::max(size, 1))));
  // Either allocation may have failed alone; delete and free both accept null, so one path
  // releases whichever succeeded.
  if (!record || !data) {
    delete record;
    std::free(data);
    tLastAllocError = lv::kMemFullErr;
    return nullptr;
  }
  record->data = data;
  record->size = size;
  record->capacity = std::max(size, 1);
  tLastAllocError = 0;
  return &record->data;
}

}  // namespace

void SetLastAllocError(lv::OSErr error) {
  tLastAllocError = error;
}
void SetHandlesMoveOnGrow(bool move) {
  gMoveOnGrow = move;
}

lv::Handle NewHandleFromBytes(const void* bytes, int32_t size) {
  lv::Handle h = NewHandle(size, false);
  if (h && size > 0) std::memcpy(*h, bytes, size_t(size));
  return h;
}
void DisposeHandle(lv::Handle h) {
  HostReleaseHandle(h);
}
// Leaves the last error alone, while HostHandleLength sets it for a null handle.
int32_t HandleSize(lv::Handle h) {
  return h ? RecordOf(h)->size : 0;
}
bool HandlePinned(lv::Handle h) {
  return h && RecordOf(h)->pinCount > 0;
}

}  // namespace lvp

lv::Handle lvp::HostMakeHandle(int32_t size) {
  return NewHandle(size, false);
}
lv::Handle lvp::HostMakeZeroedHandle(int32_t size) {
  return NewHandle(size, true);
}

lv::OSErr lvp::HostResizeHandle(lv::Handle h, int32_t size) {
  if (!h) return tLastAllocError = lv::kNilHandleErr;
  if (size < 0) return tLastAllocError = lv::kParamErr;
  HandleRecord* record = RecordOf(h);
  bool grows = size > record->size;
  bool fits = size <= record->capacity;
  // The block stays put when shrinking, or when the new size fits and either moving is off or the
  // handle is pinned. Shrinking keeps the capacity for later growth.
  if (!grows || (fits && !gMoveOnGrow) || (fits && record->pinCount > 0)) {
    record->size = size;
    return tLastAllocError = 0;
  }
  // A pinned handle never moves.
  if (record->pinCount > 0) return tLastAllocError = lv::kMemFullErr;
  int32_t capacity = gMoveOnGrow ? size : std::max(size, record->capacity + record->capacity / 2);
  // The old block is given up only after the copy, so a failed growth leaves size and contents
  // intact. The added bytes are not cleared, even in a handle made zeroed.
  char* data = AllocationFails() ? nullptr : static_cast<char*>(std::malloc(size_t(capacity)));
  if (!data) return tLastAllocError = lv::kMemFullErr;
  std::memcpy(data, record->data, size_t(record->size));
  std::free(record->data);
  record->data = data;
  record->size = size;
  record->capacity = capacity;
  return tLastAllocError = 0;
}

int32_t lvp::HostHandleLength(lv::Handle h) {
  if (!h) {
    tLastAllocError = lv::kNilHandleErr;
    return 0;
  }
  return RecordOf(h)->size;
}

void lvp::HostFreeHandle(lv::Handle h) {
  HostReleaseHandle(h);
}

// Frees block and record whatever the pin count; the handle must not be used afterwards.
void lvp::HostReleaseHandle(lv::Handle h) {
  if (!h) return;
  HandleRecord* record = RecordOf(h);
  std::free(record->data);
  delete record;
}

void lvp::HostPinHandle(lv::Handle h) {
  if (h) ++RecordOf(h)->pinCount;
}

// Stops at 0, so a surplus unpin cannot cancel a later pin.
void lvp::HostUnpinHandle(lv::Handle h) {
  if (h && RecordOf(h)->pinCount > 0) --RecordOf(h)->pinCount;
}

lv::Ptr lvp::HostMakeZeroedBlock(int32_t size) {
  if (size < 0) {
    tLastAllocError = lv::kParamErr;
    return nullptr;
  }
  auto* p =
      AllocationFails() ? nullptr : static_cast<lv::Ptr>(std::calloc(size_t(std::max(size, 1)), 1));
  tLastAllocError = p ? 0 : lv::kMemFullErr;
  return p;
}

// The flags have no effect.
lv::Ptr lvp::HostNewClearedBlockWithFlags(int32_t size, uint32_t, lv::OSErr* error) {
  lv::Ptr p = HostMakeZeroedBlock(size);
  if (error) *error = tLastAllocError;
  return p;
}

lv::Ptr lvp::HostAllocRawBlock(int32_t size) {
  if (size < 0) {
    tLastAllocError = lv::kParamErr;
    return nullptr;
  }
  auto* p =
      AllocationFails() ? nullptr : static_cast<lv::Ptr>(std::malloc(size_t(std::max(size, 1))));
  tLastAllocError = p ? 0 : lv::kMemFullErr;
  return p;
}

void lvp::HostFreeBlock(lv::Ptr p) {
  std::free(p);
}
void lvp::HostReleaseBlock(lv::Ptr p) {
  std::free(p);
}
lv::OSErr lvp::HostLastAllocError() {
  return tLastAllocError;
}
