// UTF-8 encoding and decoding for what the command line prints.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace lvimport {

using lv::AppendUtf8;

// Decodes the character at `pos` and moves past it; none for a byte that starts no well-formed
// character (overlong forms, surrogates and code points above U+10FFFF included), and `pos`
// is left where it was.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& pos);

bool IsUtf8(std::span<const uint8_t> bytes);

// The text with every byte that is not part of a well-formed character replaced by U+FFFD, so
// that paths and messages of any encoding still print.
std::string ToUtf8(std::string_view text);

}  // namespace lvimport
