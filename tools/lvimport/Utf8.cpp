/*
 * Checks and converts text one code point at a time: malformed UTF-8 is either refused or patched
 * with a replacement character, while malformed UTF-16 fails as a whole.
 */
#include "tools/lvimport/Utf8.h"

#include <cstdint>

namespace lvimport {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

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

std::optional<std::string> Utf16ToUtf8(std::span<const uint8_t> bigEndian) {
  std::string out;
  auto unitAt = [&](size_t i) { return char32_t(bigEndian[i] << 8 | bigEndian[i + 1]); };
  for (size_t i = 0; i + 1 < bigEndian.size(); i += 2) {
    char32_t unit = unitAt(i);
    if (unit >= 0xDC00 && unit < 0xE000) return std::nullopt;
    if (unit >= 0xD800 && unit < 0xDC00) {
      // A high surrogate without a whole unit after it gets 0, which fails the range test below.
      char32_t low = i + 3 < bigEndian.size() ? unitAt(i + 2) : 0;
      if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

}  // namespace lvimport
