/*
 * Changes and encodes the UTF-16 text of a string record. Appends and replacements have their new
 * text ready and check the resulting length with Fits before they touch units_, so a call that
 * answers false leaves the string as it was.
 */
#include "platform/strings/BaseStrings.h"

#include <cstring>
#include <optional>

#include "base/Utf8.h"
#include "platform/text/TextConverter.h"
#include "platform/text/TextEncodings.h"

namespace lvp {

bool StringRecord::Fits(size_t length) const {
  // A maximum of 0 or less means no limit but INT32_MAX. With a maximum of 5, adding 2 units to 4
  // is refused whole, not cut short.
  return length <= size_t(INT32_MAX) && (maxLength_ <= 0 || length <= size_t(maxLength_));
}

bool StringRecord::AppendUnits(std::u16string_view units) {
  if (!Fits(units_.size() + units.size())) return false;
  units_.append(units);
  return true;
}

bool StringRecord::AppendEncoded(lv::TextEncoding encoding, std::span<const uint8_t> bytes) {
  std::vector<uint8_t> utf16;
  if (ConvertText(encoding, NativeUtf16Encoding(), bytes, utf16)) return false;
  // The converter answers bytes: 6 bytes are 3 units.
  size_t added = utf16.size() / sizeof(char16_t);
  if (!Fits(units_.size() + added)) return false;
  size_t end = units_.size();
  units_.resize(end + added);
  if (added) std::memcpy(&units_[end], utf16.data(), added * sizeof(char16_t));
  return true;
}

// Decoded here rather than by the converter: strings are built by many small appends.
bool StringRecord::AppendUtf8(std::string_view text) {
  std::u16string added;
  // Enough for any text, as UTF-8 never takes fewer bytes than UTF-16 takes units.
  added.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    std::optional<char32_t> cp = lv::NextCodePoint(text, pos);
    if (!cp) return false;
    lv::AppendUtf16(added, *cp);
  }
  if (!Fits(units_.size() + added.size())) return false;
  units_ += added;
  return true;
}

bool StringRecord::ReplaceUnits(std::u16string units) {
  if (!Fits(units.size())) return false;
  units_ = std::move(units);
  return true;
}

lv::OSErr StringRecord::Encode(lv::TextEncoding encoding, std::vector<uint8_t>& bytes) const {
  std::span<const uint8_t> native(reinterpret_cast<const uint8_t*>(units_.data()),
                                  units_.size() * sizeof(char16_t));
  return ConvertText(NativeUtf16Encoding(), encoding, native, bytes);
}

}  // namespace lvp
