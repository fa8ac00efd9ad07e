// UTF-8 encoding and strict decoding of one code point, shared by the host's string and XML
// services and the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Decodes the character at `pos` and moves past it; none for a byte that starts no well-formed
// character (overlong forms, surrogates and code points above U+10FFFF included), and `pos`
// is left where it was.
inline std::optional<char32_t> NextCodePoint(std::string_view text, size_t& pos) {
  struct LeadByte {
    uint8_t mask, value;
    size_t length;
    char32_t smallest;  // below it the form is overlong
  };
  static constexpr LeadByte kLeads[] = {
      {0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  if (pos >= text.size()) return std::nullopt;
  auto lead = uint8_t(text[pos]);
  for (const LeadByte& form : kLeads) {
    if ((lead & form.mask) != form.value) continue;
    if (form.length > text.size() - pos) return std::nullopt;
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

// Appends the UTF-16 units of a code point.
inline void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += char16_t(cp);
  } else {
    cp -= 0x10000;
    out += char16_t(0xD800 | (cp >> 10));
    out += char16_t(0xDC00 | (cp & 0x3FF));
  }
}

}  // namespace lv
