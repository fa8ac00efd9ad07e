// Data objects of the base services: a run of bytes that the object owns, or the caller's
// bytes that it only points at.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/strings/BaseObjects.h"

namespace lvp {

class DataRecord : public BaseObjectRecord {
 public:
  // Borrows the bytes: they must outlive the object.
  explicit DataRecord(std::span<const uint8_t> borrowed) : bytes_(borrowed) {}
  explicit DataRecord(std::vector<uint8_t> owned) : owned_(std::move(owned)), bytes_(owned_) {}
  DataRecord(const DataRecord&) = delete;
  DataRecord& operator=(const DataRecord&) = delete;

  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> owned_;
  std::span<const uint8_t> bytes_;
};

}  // namespace lvp
