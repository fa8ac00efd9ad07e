#include "platform/text/TextEncodings.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace lvp {
namespace {

struct EncodingRow {
  lv::TextEncoding encoding;
  const char* name;  // the converter's name of the encoding
};

// The host's legacy encodings of Japanese, Chinese and Korean convert through the code pages
// that contain them, so that the vendor characters common in phone texts (circled numbers,
// for one) stay convertible. UTF-16 of the unmarked form is big-endian and written without a
// mark; the converter reads a mark itself.
constexpr EncodingRow kEncodings[] = {
    {kEncodingHostRoman, "MACINTOSH"},
    {kEncodingHostJapanese, "CP932"},
    {kEncodingHostChineseTrad, "CP950"},
    {kEncodingHostKorean, "CP949"},
    {kEncodingHostCyrillic, "MAC-CYRILLIC"},
    {kEncodingHostChineseSimp, "CP936"},
    {kEncodingHostCentralEurope, "MAC-CENTRALEUROPE"},
    {kEncodingHostUkrainian, "MAC-UK"},
    {kEncodingUtf16, "UTF-16BE"},
    {kEncodingUtf8, "UTF-8"},
    {kEncodingUtf16BE, "UTF-16BE"},
    {kEncodingUtf16LE, "UTF-16LE"},
    {kEncodingUtf32BE, "UTF-32BE"},
    {kEncodingUtf32LE, "UTF-32LE"},
    {kEncodingIsoLatin1, "ISO-8859-1"},
    {0x0202, "ISO-8859-2"},
    {kEncodingIsoLatin3, "ISO-8859-3"},
    {0x0204, "ISO-8859-4"},
    {0x0205, "ISO-8859-5"},
    {0x0206, "ISO-8859-6"},
    {0x0207, "ISO-8859-7"},
    {0x0208, "ISO-8859-8"},
    {0x0209, "ISO-8859-9"},
    {0x020A, "ISO-8859-10"},
    {0x020D, "ISO-8859-13"},
    {kEncodingIsoLatin8, "ISO-8859-14"},
    {0x020F, "ISO-8859-15"},
    {kEncodingIsoLatin10, "ISO-8859-16"},
    {0x0400, "CP437"},
    {kEncodingDosThai, "CP874"},
    {kEncodingDosJapanese, "CP932"},
    {0x0421, "CP936"},
    {0x0422, "CP949"},
    {0x0423, "CP950"},
    {kEncodingWindowsLatin1, "CP1252"},
    {kEncodingWindowsLatin2, "CP1250"},
    {0x0502, "CP1251"},
    {kEncodingWindowsGreek, "CP1253"},
    {kEncodingWindowsLatin5, "CP1254"},
    {kEncodingWindowsHebrew, "CP1255"},
    {kEncodingWindowsArabic, "CP1256"},
    {0x0507, "CP1257"},
    {kEncodingWindowsVietnamese, "CP1258"},
    {kEncodingAscii, "ASCII"},
    {0x0920, "EUC-JP"},
    {0x0930, "EUC-CN"},
    {0x0940, "EUC-KR"},
    {kEncodingShiftJis, "SHIFT_JIS"},
    {0x0A02, "KOI8-R"},
    {0x0A03, "BIG5"},
};

}  // namespace

lv::TextEncoding NativeUtf16Encoding() {
  return std::endian::native == std::endian::little ? kEncodingUtf16LE : kEncodingUtf16BE;
}

const char* ConverterNameOf(lv::TextEncoding encoding) {
  auto row = std::find_if(std::begin(kEncodings), std::end(kEncodings),
                          [encoding](const EncodingRow& r) { return r.encoding == encoding; });
  return row == std::end(kEncodings) ? nullptr : row->name;
}

}  // namespace lvp
