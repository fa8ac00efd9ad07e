#include "platform/strings/BaseStrings.h"

#include <cstring>
#include <span>

#include "platform/text/TextConverter.h"
#include "platform/text/TextEncodings.h"

namespace lvp {

bool StringRecord::AppendUtf8(std::string_view text) {
  std::vector<uint8_t> utf16;
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (ConvertText(kEncodingUtf8, NativeUtf16Encoding(), bytes, utf16)) return false;
  size_t added = utf16.size() / sizeof(char16_t);
  if (maxLength_ > 0 && units_.size() + added > size_t(maxLength_)) return false;
  size_t end = units_.size();
  units_.resize(end + added);
  if (added) std::memcpy(&units_[end], utf16.data(), added * sizeof(char16_t));
  return true;
}

lv::OSErr StringRecord::Encode(lv::TextEncoding encoding, std::vector<uint8_t>& bytes) const {
  std::span<const uint8_t> native(reinterpret_cast<const uint8_t*>(units_.data()),
                                  units_.size() * sizeof(char16_t));
  return ConvertText(NativeUtf16Encoding(), encoding, native, bytes);
}

}  // namespace lvp
