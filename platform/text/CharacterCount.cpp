// Characters of a text in any encoding the host converts: Unicode characters, so a surrogate
// pair or a multi-byte sequence counts once.
#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/text/TextConverter.h"
#include "platform/text/TextEncodings.h"

lv::OSErr lvp::HostCountCharacters(const void* bytes, int32_t length, lv::TextEncoding encoding,
                                   int32_t* count) {
  if (!count) return lv::kParamErr;
  *count = 0;
  if (length < 0 || (!bytes && length > 0)) return lv::kParamErr;
  if (length == 0) return lv::kNoErr;
  std::vector<uint8_t> utf32;
  std::span<const uint8_t> text(static_cast<const uint8_t*>(bytes), size_t(length));
  if (lv::OSErr error = ConvertText(encoding, kEncodingUtf32BE, text, utf32)) return error;
  *count = int32_t(utf32.size() / 4);
  return lv::kNoErr;
}
