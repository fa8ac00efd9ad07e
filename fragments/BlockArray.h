// An array in one host block that owns its elements: the fragment import's storage comes from
// the host's allocation operations, and is released with its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

template <class T>
class MFH_BlockArray {
 public:
  MFH_BlockArray() = default;
  ~MFH_BlockArray() { Release(); }
  MFH_BlockArray(const MFH_BlockArray&) = delete;
  MFH_BlockArray& operator=(const MFH_BlockArray&) = delete;

  // Replaces the array by `count` value-initialised elements; an allocation error leaves none.
  // More bytes than a block holds are -108, and the array stays as it was.
  OSErr Allocate(uint64_t count) {
    if (count > uint64_t(std::numeric_limits<int32_t>::max()) / sizeof(T)) return kMemFullErr;
    Release();
    if (count == 0) return 0;
    Ptr block = HostNewClearedBlock(int32_t(count * sizeof(T)));
    if (!block) {
      OSErr error = HostLastAllocError();
      return error ? error : kMemFullErr;
    }
    // A cleared block already holds value-initialised elements of an implicit-lifetime type.
    if constexpr (kConstructed)
      std::uninitialized_value_construct_n(reinterpret_cast<T*>(block), count);
    elements_ = reinterpret_cast<T*>(block);
    count_ = uint32_t(count);
    return 0;
  }

  void Release() {
    if (!elements_) return;
    if constexpr (kConstructed) std::destroy_n(elements_, count_);
    HostFreeBlock(reinterpret_cast<Ptr>(elements_));
    elements_ = nullptr;
    count_ = 0;
  }

  bool Empty() const { return count_ == 0; }
  uint32_t Size() const { return count_; }
  T* Data() const { return elements_; }
  std::span<T> Elements() const { return {elements_, count_}; }

 private:
  static constexpr bool kConstructed =
      !std::is_trivially_default_constructible_v<T> || !std::is_trivially_destructible_v<T>;

  T* elements_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace lv
