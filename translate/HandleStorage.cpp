#include "translate/HandleStorage.h"

#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

HandleStorage& HandleStorage::operator=(HandleStorage&& other) noexcept {
  if (this == &other) return *this;
  if (handle_) HostReleaseHandle(handle_);
  handle_ = other.handle_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  error_ = other.error_;
  other.handle_ = nullptr;
  other.size_ = other.capacity_ = 0;
  other.error_ = 0;
  return *this;
}

HandleStorage::~HandleStorage() {
  if (handle_) HostReleaseHandle(handle_);
}

bool HandleStorage::Reserve(size_t size) {
  if (size <= capacity_) return true;
  if (!handle_) {
    error_ = kNilHandleErr;
    return false;
  }
  uint64_t wanted = uint64_t(size) - size_;
  uint64_t step = wanted > kGrowthStep ? wanted + kGrowthStep : kGrowthStep;
  uint64_t capacity = uint64_t(capacity_) + step;
  if (capacity > kLargestHandle) {
    error_ = kMemFullErr;
    return false;
  }
  if (OSErr error = HostResizeHandle(handle_, int32_t(capacity))) {
    error_ = error;
    return false;
  }
  capacity_ = size_t(capacity);
  return true;
}

bool HandleStorage::Resize(size_t size) {
  if (!Reserve(size)) return false;
  size_ = size;
  return true;
}

Handle HandleStorage::Release() {
  Handle h = handle_;
  if (h) (void)HostResizeHandle(h, int32_t(size_));
  handle_ = nullptr;
  size_ = capacity_ = 0;
  return h;
}

}  // namespace lv
