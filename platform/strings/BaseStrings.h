// Strings of the base services: UTF-16 units, counted in units.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostTypes.h"
#include "platform/strings/BaseObjects.h"

namespace lvp {

class StringRecord : public BaseObjectRecord {
 public:
  // maxLength 0: no limit. A permanent string ignores releases: it belongs to a table or to
  // the object that holds it.
  StringRecord(bool isMutable, int32_t maxLength, bool permanent = false)
      : BaseObjectRecord(permanent), mutable_(isMutable), maxLength_(maxLength) {}

  bool Mutable() const { return mutable_; }
  int32_t MaxLength() const { return maxLength_; }
  int32_t Length() const { return int32_t(units_.size()); }
  const std::u16string& Units() const { return units_; }

  // Each append and replacement is whole or nothing: false, with the string unchanged, when
  // the text does not decode or the string would pass its limit.
  bool AppendUnits(std::u16string_view units);
  bool AppendEncoded(lv::TextEncoding encoding, std::span<const uint8_t> bytes);
  bool AppendUtf8(std::string_view text);
  bool ReplaceUnits(std::u16string units);
  // The string in an encoding; an error when a character cannot be written in it.
  lv::OSErr Encode(lv::TextEncoding encoding, std::vector<uint8_t>& bytes) const;

 private:
  bool Fits(size_t length) const;

  std::u16string units_;
  bool mutable_;
  int32_t maxLength_;
};

}  // namespace lvp
