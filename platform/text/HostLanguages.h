// The host's language codes, each with its ISO 639-2/T code and the text encoding the host
// keeps texts of that language in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

constexpr int16_t kLanguageUnspecified = 0x7FFF;

// The host code of a three-letter ISO 639-2 code in lower case. The bibliographic forms
// ("fre", "ger", ...) are understood too; "und" is the unspecified language.
std::optional<int16_t> HostLanguageOfIso(std::string_view iso);

// The ISO 639-2/T code of a host code.
LVP_API std::optional<std::string_view> IsoOfHostLanguage(int16_t language);

// A packed code holds a pad bit and three 5-bit letters, each the letter's code minus 0x60.
std::optional<std::string> UnpackIsoLanguage(uint32_t packed);
std::optional<uint16_t> PackIsoLanguage(std::string_view iso);
// The packed ISO 639-2/T code of a host language, as a movie file's media header holds it:
// "und" for the unspecified language and for codes without an ISO code.
uint16_t PackedLanguageOfHost(int16_t language);

// The encoding of the host's texts in a language: its legacy encoding where the host has one
// that holds the language's texts, UTF-8 otherwise and for codes the host does not know.
lv::TextEncoding EncodingOfHostLanguage(int16_t language);

}  // namespace lvp
