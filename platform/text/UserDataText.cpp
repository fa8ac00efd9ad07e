/*
 * Looks up the encoding of the language, converts the bytes to UTF-8 in one call and copies them
 * into a string.
 */
#include "platform/text/UserDataText.h"

#include <vector>

#include "platform/text/HostLanguages.h"
#include "platform/text/TextConverter.h"
#include "platform/text/TextEncodings.h"

namespace lvp {

std::optional<std::string> UserDataTextToUtf8(int16_t language, std::span<const uint8_t> text) {
  std::vector<uint8_t> utf8;
  // Any error of the conversion gives none, lack of memory included.
  if (ConvertText(EncodingOfHostLanguage(language), kEncodingUtf8, text, utf8)) return std::nullopt;
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace lvp
