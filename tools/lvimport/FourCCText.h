// Four-character codes as text: bytes below 0x80 as ASCII, bytes from 0x80 up read as
// the host's Roman encoding, the character set these codes are written in (0xA9, the first byte of
// the user-data text types, is the copyright sign).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/HostTypes.h"

namespace lvimport {

// The code's four characters as UTF-8.
std::string FourCCToText(lv::FourCC code);
// The same between single quotes: 'soun'.
std::string QuotedFourCC(lv::FourCC code);

// The code whose characters are this UTF-8 text: one to four characters, padded with spaces
// (so "amr" is 'amr '), each ASCII or in the host's Roman encoding. None for any other text.
std::optional<lv::FourCC> TextToFourCC(std::string_view text);

}  // namespace lvimport
