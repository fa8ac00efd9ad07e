// The objects of the base services: reference counted, reached by the library as opaque
// pointers and released with HostReleaseObject.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/HostTypes.h"

namespace lvp {

class BaseObjectRecord {
 public:
  virtual ~BaseObjectRecord() = default;

  void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the object with its last reference; a permanent object is never deleted.
  void Release();

 protected:
  BaseObjectRecord() = default;
  explicit BaseObjectRecord(bool permanent) : permanent_(permanent) {}

 private:
  std::atomic<int32_t> references_{1};
  bool permanent_ = false;
};

// The record of an object handed out, or null when it is none or of another kind.
template <class Record>
Record* BaseRecordOf(lv::BaseObject object) {
  auto* base = static_cast<BaseObjectRecord*>(const_cast<void*>(object));
  return dynamic_cast<Record*>(base);
}

// How an object is handed out: its base record's address.
inline lv::BaseObject ObjectOf(BaseObjectRecord* record) {
  return static_cast<const void*>(record);
}

}  // namespace lvp
