// The host's numbering of text encodings and the converter tables behind each number.
#pragma once

#include "host/HostTypes.h"

namespace lvp {

// A Unicode encoding is 0x100 with its form in bits 26 to 29.
constexpr lv::TextEncoding kUnicodeBase = 0x0100;
constexpr lv::TextEncoding UnicodeEncoding(int32_t form) {
  return (lv::TextEncoding(form & 0xF) << 26) | kUnicodeBase;
}

constexpr lv::TextEncoding kEncodingHostRoman = 0x0000;
constexpr lv::TextEncoding kEncodingHostJapanese = 0x0001;
constexpr lv::TextEncoding kEncodingHostChineseTrad = 0x0002;
constexpr lv::TextEncoding kEncodingHostKorean = 0x0003;
constexpr lv::TextEncoding kEncodingHostCyrillic = 0x0007;
constexpr lv::TextEncoding kEncodingHostChineseSimp = 0x0019;
constexpr lv::TextEncoding kEncodingHostCentralEurope = 0x001D;
constexpr lv::TextEncoding kEncodingHostUkrainian = 0x0098;
constexpr lv::TextEncoding kEncodingUtf16 = UnicodeEncoding(0);  // big-endian unless marked
constexpr lv::TextEncoding kEncodingUtf8 = UnicodeEncoding(2);
constexpr lv::TextEncoding kEncodingUtf16BE = UnicodeEncoding(4);
constexpr lv::TextEncoding kEncodingUtf16LE = UnicodeEncoding(5);
constexpr lv::TextEncoding kEncodingUtf32BE = UnicodeEncoding(6);
constexpr lv::TextEncoding kEncodingUtf32LE = UnicodeEncoding(7);
constexpr lv::TextEncoding kEncodingIsoLatin1 = 0x0201;
constexpr lv::TextEncoding kEncodingIsoLatin3 = 0x0203;
constexpr lv::TextEncoding kEncodingIsoLatin8 = 0x020E;
constexpr lv::TextEncoding kEncodingIsoLatin10 = 0x0210;
constexpr lv::TextEncoding kEncodingDosThai = 0x041D;
constexpr lv::TextEncoding kEncodingDosJapanese = 0x0420;  // code page 932
constexpr lv::TextEncoding kEncodingWindowsLatin1 = 0x0500;
constexpr lv::TextEncoding kEncodingWindowsLatin2 = 0x0501;
constexpr lv::TextEncoding kEncodingWindowsGreek = 0x0503;
constexpr lv::TextEncoding kEncodingWindowsLatin5 = 0x0504;
constexpr lv::TextEncoding kEncodingWindowsHebrew = 0x0505;
constexpr lv::TextEncoding kEncodingWindowsArabic = 0x0506;
constexpr lv::TextEncoding kEncodingWindowsVietnamese = 0x0508;
constexpr lv::TextEncoding kEncodingAscii = 0x0600;
constexpr lv::TextEncoding kEncodingShiftJis = 0x0A01;

// UTF-16 in the order of this machine, as the base services keep their strings.
lv::TextEncoding NativeUtf16Encoding();

// The converter's name of an encoding; null for an encoding the host does not convert.
const char* ConverterNameOf(lv::TextEncoding encoding);

}  // namespace lvp
