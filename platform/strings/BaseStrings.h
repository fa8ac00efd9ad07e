// Strings of the base services: UTF-16 units, counted in units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostTypes.h"
#include "platform/strings/BaseObjects.h"

namespace lvp {

class StringRecord : public BaseObjectRecord {
 public:
  // maxLength 0: no limit.
  StringRecord(bool isMutable, int32_t maxLength) : mutable_(isMutable), maxLength_(maxLength) {}

  bool Mutable() const { return mutable_; }
  int32_t Length() const { return int32_t(units_.size()); }

  // Appends UTF-8 text; false, with the string unchanged, when the bytes are not UTF-8 or
  // the string would pass its limit.
  bool AppendUtf8(std::string_view text);
  // The string in an encoding; an error when a character cannot be written in it.
  lv::OSErr Encode(lv::TextEncoding encoding, std::vector<uint8_t>& bytes) const;

 private:
  std::u16string units_;
  bool mutable_;
  int32_t maxLength_;
};

}  // namespace lvp
