// UTF-8 encoding and decoding for what the command line prints.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace lvimport {

using lv::AppendUtf8;

using lv::NextCodePoint;

bool IsUtf8(std::span<const uint8_t> bytes);

// The text with every byte that is not part of a well-formed character replaced by U+FFFD, so
// that paths and messages of any encoding still print.
std::string ToUtf8(std::string_view text);

// Big-endian UTF-16 (an odd last byte is left out) as UTF-8; none for a lone surrogate.
std::optional<std::string> Utf16ToUtf8(std::span<const uint8_t> bigEndian);

}  // namespace lvimport
