#include "tools/lvimport/Utf8.h"

#include <cstdint>

namespace lvimport {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct LeadByte {
  uint8_t mask, value;
  size_t length;
  char32_t smallest;  // below it the form is overlong
};
constexpr LeadByte kLeads[] = {
    {0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

}  // namespace

std::optional<char32_t> NextCodePoint(std::string_view text, size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  auto lead = uint8_t(text[pos]);
  for (const LeadByte& form : kLeads) {
    if ((lead & form.mask) != form.value) continue;
    if (pos + form.length > text.size()) return std::nullopt;
    char32_t cp = lead & uint8_t(~form.mask);
    for (size_t i = 1; i < form.length; ++i) {
      auto next = uint8_t(text[pos + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (next & 0x3F);
    }
    if (cp < form.smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    pos += form.length;
    return cp;
  }
  return std::nullopt;
}

bool IsUtf8(std::span<const uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  for (size_t pos = 0; pos < text.size();)
    if (!NextCodePoint(text, pos)) return false;
  return true;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    size_t start = pos;
    if (NextCodePoint(text, pos)) {
      out.append(text.substr(start, pos - start));
    } else {
      AppendUtf8(out, kReplacement);
      ++pos;
    }
  }
  return out;
}

}  // namespace lvimport
