// The host operations of text: conversion, Unicode forms, encodings and language codes.
#include <new>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"
#include "platform/text/HostLanguages.h"
#include "platform/text/TextConverter.h"
#include "platform/text/UnicodeForm.h"

namespace lvp {
namespace {

constexpr int32_t kLanguageFourCC = 1;  // an ISO 639-2/T code and a space, as a 4CC
constexpr int32_t kLanguagePacked = 3;

std::span<const uint8_t> BytesOf(const void* bytes, int32_t length) {
  return {static_cast<const uint8_t*>(bytes), size_t(length)};
}

// The three letters sit in the upper bytes and the low byte must be a space: 0x656E6720 passes the
// test and yields "eng", read from the top byte down.
std::optional<std::string> IsoOfFourCC(uint32_t code) {
  if ((code & 0xFF) != ' ') return std::nullopt;
  std::string iso;
  for (int shift = 24; shift >= 8; shift -= 8) iso += char(code >> shift);
  return iso;
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostConvertText(lv::TextEncoding from, lv::TextEncoding to, const void* bytes,
                               int32_t length, lv::Handle* converted) {
  if (!converted) return lv::kParamErr;
  *converted = nullptr;
  // Null bytes are accepted with length 0, so an empty text goes through the conversion like any
  // other.
  if (length < 0 || (!bytes && length > 0)) return lv::kParamErr;
  std::vector<uint8_t> text;
  if (lv::OSErr error = ConvertText(from, to, BytesOf(bytes, length), text)) return error;
  // A handle's size is a signed 32-bit count, and a conversion can lengthen the text, so the size
  // is checked before it is narrowed.
  if (text.size() > size_t(INT32_MAX)) return lv::kMemFullErr;
  lv::Handle h = NewHandleFromBytes(text.data(), int32_t(text.size()));
  if (!h) return lv::kMemFullErr;
  *converted = h;
  return lv::kNoErr;
}

// For the bytes EF BB BF 41 the form is 2, the offset 3 and the length 1. On an error the three
// outputs keep their earlier values.
lv::OSErr lvp::HostDetectUnicodeForm(const void* bytes, int32_t length, int32_t* form,
                                     int32_t* textOffset, int32_t* textLength) {
  if (!form || !textOffset || !textLength) return lv::kParamErr;
  if (length < 0 || (!bytes && length > 0)) return lv::kParamErr;
  UnicodeForm detected = DetectUnicodeForm(BytesOf(bytes, length));
  *form = detected.form;
  *textOffset = int32_t(detected.textOffset);
  *textLength = int32_t(detected.textLength);
  return lv::kNoErr;
}

lv::TextEncoding lvp::HostEncodingForLanguage(int16_t language) {
  return EncodingOfHostLanguage(language);
}

lv::OSErr lvp::HostMapLanguageCode(int32_t kind, uint32_t code, int16_t* language) {
  if (!language) return lv::kParamErr;
  std::optional<std::string> iso;
  if (kind == kLanguageFourCC)
    iso = IsoOfFourCC(code);
  else if (kind == kLanguagePacked)
    iso = UnpackIsoLanguage(code);
  else
    return lv::kParamErr;
  // A code that does not unpack and a language the host has no number for end alike in kParamErr,
  // with `language` left as it was.
  std::optional<int16_t> host = iso ? HostLanguageOfIso(*iso) : std::nullopt;
  if (!host) return lv::kParamErr;
  *language = *host;
  return lv::kNoErr;
}
