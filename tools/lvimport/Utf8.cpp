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

}  // namespace lvimport
