// The memory services built on the handle and block primitives: handles made, copied and grown
// with an error result, locking and the saved pin state, and byte moves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"

namespace lvp {
namespace {

// Locking is pinning in this host, so a handle's state is its pin depth: bit 7 says it is
// pinned at all, the low bits how deeply (up to 127), so that a restore undoes exactly the pins
// made since the save.
constexpr lv::HandleState kStatePinned = 0x80;
constexpr int kMaxSavedDepth = 0x7F;

int PinDepth(lv::Handle h) {
  int depth = 0;
  while (HandlePinned(h)) {
    HostUnpinHandle(h);
    ++depth;
  }
  for (int i = 0; i < depth; ++i) HostPinHandle(h);
  return depth;
}

lv::OSErr Fail(lv::OSErr error) {
  SetLastAllocError(error);
  return error;
}

lv::OSErr AllocHandle(int32_t size, lv::Handle* h) {
  if (!h) return Fail(lv::kParamErr);
  *h = HostMakeHandle(size);
  return *h ? 0 : HostLastAllocError();
}

lv::OSErr HandleFromBytes(const void* bytes, int32_t size, lv::Handle* h) {
  if (!h) return Fail(lv::kParamErr);
  *h = nullptr;
  if (size > 0 && !bytes) return Fail(lv::kParamErr);
  lv::Handle made = HostMakeHandle(size);
  if (!made) return HostLastAllocError();
  if (size > 0) std::memcpy(*made, bytes, size_t(size));
  *h = made;
  return 0;
}

lv::OSErr CloneHandle(lv::Handle source, lv::Handle* copy) {
  if (!copy) return Fail(lv::kParamErr);
  *copy = nullptr;
  if (!source) return Fail(lv::kNilHandleErr);
  return HandleFromBytes(*source, HostHandleLength(source), copy);
}

lv::OSErr AppendBytes(lv::Handle h, const void* bytes, int32_t size) {
  if (!h) return Fail(lv::kNilHandleErr);
  if (size < 0 || (size > 0 && !bytes)) return Fail(lv::kParamErr);
  if (size == 0) return Fail(0);
  int32_t length = HostHandleLength(h);
  if (size > std::numeric_limits<int32_t>::max() - length) return Fail(lv::kMemFullErr);
  // Bytes from the handle itself are found again by offset: growth may move them.
  const char* from = static_cast<const char*>(bytes);
  bool inside = from >= *h && from < *h + length;
  ptrdiff_t insideOffset = inside ? from - *h : 0;
  if (lv::OSErr error = HostResizeHandle(h, length + size)) return error;
  if (inside) from = *h + insideOffset;
  std::memmove(*h + length, from, size_t(size));
  return 0;
}

lv::OSErr AppendHandle(lv::Handle destination, lv::Handle source) {
  if (!destination || !source) return Fail(lv::kNilHandleErr);
  return AppendBytes(destination, *source, HostHandleLength(source));
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostAllocHandle(int32_t size, lv::Handle* h) {
  return AllocHandle(size, h);
}
lv::OSErr lvp::HostAllocHandleAlt(int32_t size, lv::Handle* h) {
  return AllocHandle(size, h);
}
lv::OSErr lvp::HostCloneHandle(lv::Handle source, lv::Handle* copy) {
  return CloneHandle(source, copy);
}
lv::OSErr lvp::HostCloneHandleAlt(lv::Handle source, lv::Handle* copy) {
  return CloneHandle(source, copy);
}
lv::OSErr lvp::HostHandleFromBytes(const void* bytes, int32_t size, lv::Handle* h) {
  return HandleFromBytes(bytes, size, h);
}
lv::OSErr lvp::HostHandleFromBytesAlt(const void* bytes, int32_t size, lv::Handle* h) {
  return HandleFromBytes(bytes, size, h);
}
lv::OSErr lvp::HostAppendBytes(lv::Handle h, const void* bytes, int32_t size) {
  return AppendBytes(h, bytes, size);
}
lv::OSErr lvp::HostAppendBytesAlt(lv::Handle h, const void* bytes, int32_t size) {
  return AppendBytes(h, bytes, size);
}
lv::OSErr lvp::HostAppendHandle(lv::Handle destination, lv::Handle source) {
  return AppendHandle(destination, source);
}
lv::OSErr lvp::HostAppendHandleAlt(lv::Handle destination, lv::Handle source) {
  return AppendHandle(destination, source);
}

void lvp::HostLockHandle(lv::Handle h) {
  HostPinHandle(h);
}
void lvp::HostUnlockHandle(lv::Handle h) {
  HostUnpinHandle(h);
}

lv::OSErr lvp::HostSaveHandleState(lv::Handle h, lv::HandleState* state) {
  if (!h) return Fail(lv::kNilHandleErr);
  if (!state) return Fail(lv::kParamErr);
  int depth = std::min(PinDepth(h), kMaxSavedDepth);
  *state = depth ? lv::HandleState(kStatePinned | depth) : 0;
  return Fail(0);
}

void lvp::HostRestoreHandleState(lv::Handle h, lv::HandleState state) {
  if (!h) return;
  int wanted = state & kStatePinned ? std::max(state & kMaxSavedDepth, 1) : 0;
  int depth = PinDepth(h);
  for (; depth < wanted; ++depth) HostPinHandle(h);
  for (; depth > wanted; --depth) HostUnpinHandle(h);
}

// Blocks that report a failure only through the last allocation error.
lv::Ptr lvp::HostNewBlock(int32_t size) {
  return HostAllocRawBlock(size);
}
lv::Ptr lvp::HostNewClearedBlock(int32_t size) {
  return HostMakeZeroedBlock(size);
}
lv::Ptr lvp::HostAllocBlock(int32_t size) {
  return HostAllocRawBlock(size);
}

void lvp::HostMoveBytes(const void* source, void* destination, int32_t size) {
  if (size > 0 && source && destination) std::memmove(destination, source, size_t(size));
}
// Overlapping ranges are the caller's fault here, but they are moved correctly all the same.
void lvp::HostCopyBytes(const void* source, void* destination, int32_t size) {
  HostMoveBytes(source, destination, size);
}
