#include "platform/text/HostLanguages.h"

#include <algorithm>
#include <iterator>

#include "platform/text/TextEncodings.h"

namespace lvp {
namespace {

struct LanguageRow {
  int16_t code;
  const char* iso;  // ISO 639-2/T; where several host codes share one, the first row wins
  lv::TextEncoding encoding;
};

constexpr lv::TextEncoding kRoman = kEncodingHostRoman;
constexpr lv::TextEncoding kCentralEurope = kEncodingHostCentralEurope;
constexpr lv::TextEncoding kCyrillic = kEncodingHostCyrillic;
constexpr lv::TextEncoding kArabic = kEncodingWindowsArabic;
constexpr lv::TextEncoding kHebrew = kEncodingWindowsHebrew;
constexpr lv::TextEncoding kLatin1 = kEncodingWindowsLatin1;
constexpr lv::TextEncoding kGaelic = kEncodingIsoLatin8;
// Scripts without a legacy encoding the host converts, and languages whose letters no single
// legacy encoding of theirs holds, keep UTF-8 so that no text is lost.
constexpr lv::TextEncoding kUnicode = kEncodingUtf8;

// The host's numbering of languages: 0 to 94 and 128 to 151, with 0x7FFF for none given.
constexpr LanguageRow kLanguages[] = {
    {0, "eng", kRoman},    // English
    {1, "fra", kRoman},    // French
    {2, "deu", kRoman},    // German
    {3, "ita", kRoman},    // Italian
    {4, "nld", kRoman},    // Dutch
    {5, "swe", kRoman},    // Swedish
    {6, "spa", kRoman},    // Spanish
    {7, "dan", kRoman},    // Danish
    {8, "por", kRoman},    // Portuguese
    {9, "nor", kRoman},    // Norwegian
    {10, "heb", kHebrew},  // Hebrew
    {11, "jpn", kEncodingHostJapanese},
    {12, "ara", kArabic},  // Arabic
    {13, "fin", kRoman},   // Finnish
    {14, "ell", kEncodingWindowsGreek},
    {15, "isl", kLatin1},             // Icelandic
    {16, "mlt", kEncodingIsoLatin3},  // Maltese
    {17, "tur", kEncodingWindowsLatin5},
    {18, "hrv", kEncodingWindowsLatin2},    // Croatian
    {19, "zho", kEncodingHostChineseTrad},  // Chinese in traditional characters
    {20, "urd", kArabic},                   // Urdu
    {21, "hin", kUnicode},                  // Hindi
    {22, "tha", kEncodingDosThai},
    {23, "kor", kEncodingHostKorean},
    {24, "lit", kCentralEurope},            // Lithuanian
    {25, "pol", kCentralEurope},            // Polish
    {26, "hun", kCentralEurope},            // Hungarian
    {27, "est", kCentralEurope},            // Estonian
    {28, "lav", kCentralEurope},            // Latvian
    {29, "sme", kUnicode},                  // Sami
    {30, "fao", kLatin1},                   // Faroese
    {31, "fas", kArabic},                   // Persian
    {32, "rus", kCyrillic},                 // Russian
    {33, "zho", kEncodingHostChineseSimp},  // Chinese in simplified characters
    {34, "nld", kRoman},                    // Flemish
    {35, "gle", kRoman},                    // Irish
    {36, "sqi", kRoman},                    // Albanian
    {37, "ron", kEncodingIsoLatin10},       // Romanian
    {38, "ces", kCentralEurope},            // Czech
    {39, "slk", kCentralEurope},            // Slovak
    {40, "slv", kCentralEurope},            // Slovenian
    {41, "yid", kHebrew},                   // Yiddish
    {42, "srp", kCyrillic},                 // Serbian
    {43, "mkd", kCyrillic},                 // Macedonian
    {44, "bul", kCyrillic},                 // Bulgarian
    {45, "ukr", kEncodingHostUkrainian},
    {46, "bel", kCyrillic},  // Belarusian
    {47, "uzb", kUnicode},   // Uzbek
    {48, "kaz", kUnicode},   // Kazakh
    {49, "aze", kUnicode},   // Azerbaijani in Cyrillic script
    {50, "aze", kUnicode},   // Azerbaijani in Arabic script
    {51, "hye", kUnicode},   // Armenian
    {52, "kat", kUnicode},   // Georgian
    {53, "mol", kUnicode},   // Moldavian
    {54, "kir", kUnicode},   // Kirghiz
    {55, "tgk", kUnicode},   // Tajik
    {56, "tuk", kUnicode},   // Turkmen
    {57, "mon", kUnicode},   // Mongolian in Mongolian script
    {58, "mon", kUnicode},   // Mongolian in Cyrillic script
    {59, "pus", kUnicode},   // Pashto
    {60, "kur", kUnicode},   // Kurdish
    {61, "kas", kUnicode},   // Kashmiri
    {62, "snd", kUnicode},   // Sindhi
    {63, "bod", kUnicode},   // Tibetan
    {64, "nep", kUnicode},   // Nepali
    {65, "san", kUnicode},   // Sanskrit
    {66, "mar", kUnicode},   // Marathi
    {67, "ben", kUnicode},   // Bengali
    {68, "asm", kUnicode},   // Assamese
    {69, "guj", kUnicode},   // Gujarati
    {70, "pan", kUnicode},   // Punjabi
    {71, "ori", kUnicode},   // Oriya
    {72, "mal", kUnicode},   // Malayalam
    {73, "kan", kUnicode},   // Kannada
    {74, "tam", kUnicode},   // Tamil
    {75, "tel", kUnicode},   // Telugu
    {76, "sin", kUnicode},   // Sinhala
    {77, "mya", kUnicode},   // Burmese
    {78, "khm", kUnicode},   // Khmer
    {79, "lao", kUnicode},   // Lao
    {80, "vie", kEncodingWindowsVietnamese},
    {81, "ind", kRoman},              // Indonesian
    {82, "tgl", kRoman},              // Tagalog
    {83, "msa", kRoman},              // Malay in Latin script
    {84, "msa", kUnicode},            // Malay in Arabic script
    {85, "amh", kUnicode},            // Amharic
    {86, "tir", kUnicode},            // Tigrinya
    {87, "orm", kUnicode},            // Oromo
    {88, "som", kRoman},              // Somali
    {89, "swa", kRoman},              // Swahili
    {90, "kin", kRoman},              // Kinyarwanda
    {91, "run", kRoman},              // Rundi
    {92, "nya", kUnicode},            // Nyanja
    {93, "mlg", kRoman},              // Malagasy
    {94, "epo", kEncodingIsoLatin3},  // Esperanto
    {128, "cym", kGaelic},            // Welsh
    {129, "eus", kRoman},             // Basque
    {130, "cat", kRoman},             // Catalan
    {131, "lat", kRoman},             // Latin
    {132, "que", kRoman},             // Quechua
    {133, "grn", kUnicode},           // Guarani
    {134, "aym", kRoman},             // Aymara
    {135, "tat", kUnicode},           // Tatar
    {136, "uig", kUnicode},           // Uighur
    {137, "dzo", kUnicode},           // Dzongkha
    {138, "jav", kRoman},             // Javanese in Latin script
    {139, "sun", kRoman},             // Sundanese in Latin script
    {140, "glg", kRoman},             // Galician
    {141, "afr", kRoman},             // Afrikaans
    {142, "bre", kRoman},             // Breton
    {143, "iku", kUnicode},           // Inuktitut
    {144, "gla", kGaelic},            // Scottish Gaelic
    {145, "glv", kGaelic},            // Manx
    {146, "gle", kGaelic},            // Irish in Gaelic script
    {147, "ton", kUnicode},           // Tongan
    {148, "grc", kUnicode},           // Greek, polytonic
    {149, "kal", kRoman},             // Greenlandic
    {150, "aze", kUnicode},           // Azerbaijani in Latin script
    {151, "nno", kRoman},             // Norwegian Nynorsk
    {kLanguageUnspecified, "und", kUnicode},
};

// Other ISO 639-2 codes that name a language of the table: the bibliographic forms, and the
// individual and collective codes that files use in place of the table's.
struct AliasRow {
  const char* iso;
  int16_t code;
};
constexpr AliasRow kAliases[] = {
    {"alb", 36}, {"arm", 51}, {"baq", 129}, {"bur", 77}, {"chi", 19}, {"cze", 38}, {"dut", 4},
    {"fre", 1},  {"geo", 52}, {"ger", 2},   {"gre", 14}, {"ice", 15}, {"mac", 43}, {"may", 83},
    {"nob", 9},  {"per", 31}, {"rum", 37},  {"slo", 39}, {"smi", 29}, {"tib", 63}, {"wel", 128},
};

const LanguageRow* RowOfCode(int16_t language) {
  auto row = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                          [language](const LanguageRow& r) { return r.code == language; });
  return row == std::end(kLanguages) ? nullptr : row;
}

constexpr uint32_t kLetterBits = 5;
constexpr uint32_t kLetterBase = 0x60;

}  // namespace

std::optional<int16_t> HostLanguageOfIso(std::string_view iso) {
  for (const LanguageRow& row : kLanguages)
    if (iso == row.iso) return row.code;
  for (const AliasRow& alias : kAliases)
    if (iso == alias.iso) return alias.code;
  return std::nullopt;
}

std::optional<std::string_view> IsoOfHostLanguage(int16_t language) {
  const LanguageRow* row = RowOfCode(language);
  if (!row) return std::nullopt;
  return std::string_view(row->iso);
}

std::optional<std::string> UnpackIsoLanguage(uint32_t packed) {
  if (packed > 0xFFFF) return std::nullopt;
  std::string iso(3, ' ');
  for (int i = 0; i < 3; ++i) {
    uint32_t letter = (packed >> (kLetterBits * uint32_t(2 - i))) & 0x1F;
    if (letter < 1 || letter > 26) return std::nullopt;
    iso[size_t(i)] = char(kLetterBase + letter);
  }
  return iso;
}

std::optional<uint16_t> PackIsoLanguage(std::string_view iso) {
  if (iso.size() != 3) return std::nullopt;
  uint32_t packed = 0;
  for (char c : iso) {
    if (c < 'a' || c > 'z') return std::nullopt;
    packed = (packed << kLetterBits) | (uint32_t(uint8_t(c)) - kLetterBase);
  }
  return uint16_t(packed);
}

uint16_t PackedLanguageOfHost(int16_t language) {
  std::optional<std::string_view> iso = IsoOfHostLanguage(language);
  std::optional<uint16_t> packed = PackIsoLanguage(iso.value_or("und"));
  return packed ? *packed : *PackIsoLanguage("und");
}

lv::TextEncoding EncodingOfHostLanguage(int16_t language) {
  const LanguageRow* row = RowOfCode(language);
  return row ? row->encoding : kUnicode;
}

}  // namespace lvp
