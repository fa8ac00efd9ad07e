// A host handle as the storage of a ByteWriter: the movie resource that the rewriter writes.
// It grows by the rewriter's rule (by 1024 bytes, or by the bytes wanted plus 1024
// when more are wanted), keeps the host's error when the handle cannot grow, and hands the
// handle over shrunk to what was written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ByteWriter.h"
#include "host/HostTypes.h"

namespace lv {

class HandleStorage {
 public:
  static constexpr uint32_t kGrowthStep = 1024;
  static constexpr uint32_t kLargestHandle = 0x7FFFFFFF;  // a handle's size is signed 32-bit

  HandleStorage() = default;
  // Takes over h, whose length is capacity bytes; nothing is written yet.
  HandleStorage(Handle h, size_t capacity) : handle_(h), capacity_(capacity) {}
  HandleStorage(HandleStorage&& other) noexcept { *this = static_cast<HandleStorage&&>(other); }
  HandleStorage& operator=(HandleStorage&& other) noexcept;
  HandleStorage(const HandleStorage&) = delete;
  HandleStorage& operator=(const HandleStorage&) = delete;
  ~HandleStorage();

  // Where the bytes are now: the handle moves when it grows.
  uint8_t* Data() { return handle_ ? reinterpret_cast<uint8_t*>(*handle_) : nullptr; }
  const uint8_t* Data() const {
    return handle_ ? reinterpret_cast<const uint8_t*>(*handle_) : nullptr;
  }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  // Room for size bytes, growing the handle by the rule; false, with nothing changed and the
  // host's error kept, when it cannot grow (memFullErr beyond the largest handle).
  [[nodiscard]] bool Reserve(size_t size);
  // The written size: larger takes room first, smaller forgets the bytes after it.
  [[nodiscard]] bool Resize(size_t size);
  // The error of the growth that failed; 0 while none has.
  OSErr Error() const { return error_; }
  Handle Get() const { return handle_; }
  // The handle, shrunk to the bytes written (a shrink that fails only leaves spare room); the
  // storage holds nothing afterwards.
  Handle Release();

 private:
  Handle handle_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  OSErr error_ = 0;
};

using HandleWriter = BasicByteWriter<HandleStorage>;

}  // namespace lv
