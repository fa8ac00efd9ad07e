// The host's language codes against ISO 639-2/T, both ways, and the encodings of languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/text/HostLanguages.h"
#include "platform/text/TextConverter.h"
#include "platform/text/TextEncodings.h"

namespace {

// The kind tells HostMapLanguageCode how to read its code: 1 for three letters and a space in four
// bytes, 3 for three letters packed into 16 bits.
constexpr int32_t kFourCCKind = 1;
constexpr int32_t kPackedKind = 3;

// Puts the first letter in the highest byte and a space in the lowest, so "eng" gives 0x656E6720.
// The text must have three letters. The casts to uint8_t keep a char with its top bit set from
// spreading its sign over the other bytes.
uint32_t FourCCOf(const std::string& iso) {
  return uint32_t(uint8_t(iso[0])) << 24 | uint32_t(uint8_t(iso[1])) << 16 |
         uint32_t(uint8_t(iso[2])) << 8 | ' ';
}

// One row ties an ISO code to a host code. The same ISO code may stand in several rows, so the
// order of a table of these matters to a search by ISO code.
struct Pair {
  const char* iso;
  int16_t host;
};

// The host's whole numbering, 0 to 94 and 128 to 151, with none given last.
const Pair kNumbering[] = {
    {"eng", 0},   {"fra", 1},   {"deu", 2},   {"ita", 3},   {"nld", 4},   {"swe", 5},
    {"spa", 6},   {"dan", 7},   {"por", 8},   {"nor", 9},   {"heb", 10},  {"jpn", 11},
    {"ara", 12},  {"fin", 13},  {"ell", 14},  {"isl", 15},  {"mlt", 16},  {"tur", 17},
    {"hrv", 18},  {"zho", 19},  {"urd", 20},  {"hin", 21},  {"tha", 22},  {"kor", 23},
    {"lit", 24},  {"pol", 25},  {"hun", 26},  {"est", 27},  {"lav", 28},  {"sme", 29},
    {"fao", 30},  {"fas", 31},  {"rus", 32},  {"zho", 33},  {"nld", 34},  {"gle", 35},
    {"sqi", 36},  {"ron", 37},  {"ces", 38},  {"slk", 39},  {"slv", 40},  {"yid", 41},
    {"srp", 42},  {"mkd", 43},  {"bul", 44},  {"ukr", 45},  {"bel", 46},  {"uzb", 47},
    {"kaz", 48},  {"aze", 49},  {"aze", 50},  {"hye", 51},  {"kat", 52},  {"mol", 53},
    {"kir", 54},  {"tgk", 55},  {"tuk", 56},  {"mon", 57},  {"mon", 58},  {"pus", 59},
    {"kur", 60},  {"kas", 61},  {"snd", 62},  {"bod", 63},  {"nep", 64},  {"san", 65},
    {"mar", 66},  {"ben", 67},  {"asm", 68},  {"guj", 69},  {"pan", 70},  {"ori", 71},
    {"mal", 72},  {"kan", 73},  {"tam", 74},  {"tel", 75},  {"sin", 76},  {"mya", 77},
    {"khm", 78},  {"lao", 79},  {"vie", 80},  {"ind", 81},  {"tgl", 82},  {"msa", 83},
    {"msa", 84},  {"amh", 85},  {"tir", 86},  {"orm", 87},  {"som", 88},  {"swa", 89},
    {"kin", 90},  {"run", 91},  {"nya", 92},  {"mlg", 93},  {"epo", 94},  {"cym", 128},
    {"eus", 129}, {"cat", 130}, {"lat", 131}, {"que", 132}, {"grn", 133}, {"aym", 134},
    {"tat", 135}, {"uig", 136}, {"dzo", 137}, {"jav", 138}, {"sun", 139}, {"glg", 140},
    {"afr", 141}, {"bre", 142}, {"iku", 143}, {"gla", 144}, {"glv", 145}, {"gle", 146},
    {"ton", 147}, {"grc", 148}, {"kal", 149}, {"aze", 150}, {"nno", 151}, {"und", 0x7FFF},
};

// Where several host codes share an ISO code, the ISO code maps to the first of them.
TEST(HostLanguages, EveryCodeMapsBothWays) {
  for (const Pair& pair : kNumbering) {
    SCOPED_TRACE(pair.iso);
    EXPECT_EQ(lvp::IsoOfHostLanguage(pair.host), std::string_view(pair.iso)) << pair.host;
    // The search stops at the earliest row with this ISO code, so the table must keep the
    // preferred host code first: for "zho" that is 19, and the row with 33 expects 19 too. It
    // cannot come back empty, since the current row itself matches.
    const Pair& first = *std::ranges::find(kNumbering, std::string_view(pair.iso),
                                           [](const Pair& p) { return std::string_view(p.iso); });
    // No row expects -1, so a call that reports success without writing the language is caught. It
    // is set again before the second call for the same reason.
    int16_t language = -1;
    auto packed = lvp::PackIsoLanguage(pair.iso);
    // The optional must hold a value before it is dereferenced below, so a failure here ends the
    // test.
    ASSERT_TRUE(packed);
    ASSERT_EQ(lvp::HostMapLanguageCode(kPackedKind, *packed, &language), 0);
    EXPECT_EQ(language, first.host);
    language = -1;
    ASSERT_EQ(lvp::HostMapLanguageCode(kFourCCKind, FourCCOf(pair.iso), &language), 0);
    EXPECT_EQ(language, first.host);
  }
}

TEST(HostLanguages, PackedCodesHoldThreeFiveBitLetters) {
  // Letters count from a = 1, the first in the highest bits. For "eng" they are 5, 14 and 7: 5 <<
  // 10 is 0x1400, 14 << 5 is 0x1C0, and with 7 the sum is 0x15C7.
  EXPECT_EQ(lvp::PackIsoLanguage("eng"), 0x15C7);
  EXPECT_EQ(lvp::PackIsoLanguage("und"), 0x55C4);
  EXPECT_EQ(lvp::UnpackIsoLanguage(0x15C7), "eng");
  EXPECT_EQ(lvp::UnpackIsoLanguage(0x8000 | 0x15C7), "eng") << "the pad bit is not a letter";
  // Packing takes neither two letters nor capitals; it gives no value instead of folding the case.
  EXPECT_FALSE(lvp::PackIsoLanguage("en"));
  EXPECT_FALSE(lvp::PackIsoLanguage("ENG"));
}

// A media header's language: the packed ISO code of a host code, back to the same host code
// through the import's mapping, and "und" where there is none.
TEST(HostLanguages, HostCodesPackForMediaHeaders) {
  EXPECT_EQ(lvp::PackedLanguageOfHost(0), 0x15C7);
  EXPECT_EQ(lvp::PackedLanguageOfHost(11), *lvp::PackIsoLanguage("jpn"));
  // A code without a language still packs, as "und", so a caller gets a usable header value and no
  // error to handle.
  for (int16_t none : {lvp::kLanguageUnspecified, int16_t(200), int16_t(-1)})
    EXPECT_EQ(lvp::PackedLanguageOfHost(none), 0x55C4) << none;
  // The loop spans both runs of the numbering and the gaps around them; codes without an ISO form
  // are skipped.
  for (int code = 0; code < 256; ++code) {
    auto iso = lvp::IsoOfHostLanguage(int16_t(code));
    if (!iso) continue;
    auto unpacked = lvp::UnpackIsoLanguage(lvp::PackedLanguageOfHost(int16_t(code)));
    ASSERT_TRUE(unpacked) << code;
    // Both sides go through the ISO mapping because a shared code does not come back as itself: 33
    // packs as "zho", which maps to 19. Comparing with the loop's code would fail there.
    EXPECT_EQ(lvp::HostLanguageOfIso(*unpacked), lvp::HostLanguageOfIso(*iso)) << code;
  }
}

// Where several host codes share an ISO code, the ISO code maps to the first of them; every
// other code of the table comes back as itself.
TEST(HostLanguages, EveryHostCodeComesBackFromItsIsoCode) {
  // Each pair holds a host code and the earlier code with the same ISO form, which is the one that
  // comes back. A new row in the numbering that repeats an ISO code needs a pair here.
  const std::vector<std::pair<int16_t, int16_t>> shared = {{33, 19}, {34, 4},  {50, 49}, {150, 49},
                                                           {58, 57}, {84, 83}, {146, 35}};
  int known = 0;
  for (int code = 0; code < 256; ++code) {
    auto iso = lvp::IsoOfHostLanguage(int16_t(code));
    if (!iso) continue;
    ++known;
    int16_t expected = int16_t(code);
    for (auto [from, to] : shared)
      if (from == code) expected = to;
    EXPECT_EQ(lvp::HostLanguageOfIso(*iso), expected) << code << " " << *iso;
  }
  // The count shows that the loop did not pass by skipping codes: 0 to 94 are 95 codes and 128 to
  // 151 are 24, together 119.
  EXPECT_EQ(known, 95 + 24) << "0 to 94 and 128 to 151";
}

TEST(HostLanguages, BibliographicFormsAreUnderstood) {
  // These forms are only read, never answered: "fre" leads to 1, but 1 leads back to "fra".
  const Pair aliases[] = {{"fre", 1},  {"ger", 2},  {"dut", 4},  {"gre", 14},
                          {"chi", 19}, {"cze", 38}, {"wel", 128}};
  for (const Pair& pair : aliases) EXPECT_EQ(lvp::HostLanguageOfIso(pair.iso), pair.host);
  EXPECT_EQ(lvp::IsoOfHostLanguage(1), "fra") << "the host answers the terminological form";
}

TEST(HostLanguages, UnusableCodesAreErrors) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t code;
  };
  // The packed 0x7FFF holds three letters of value 31, where z is 26. The code wider than 16 bits
  // has "eng" in its low half, so cutting it to 16 bits would wrongly accept it. "xyz" is well
  // formed and packs, but no language has it. Clearing the low byte of the four-byte form replaces
  // the required space with zero.
  const Case cases[] = {
      {"all zero", kPackedKind, 0},
      {"letters past z", kPackedKind, 0x7FFF},
      {"wider than 16 bits", kPackedKind, 0x10000 | 0x15C7},
      {"no such language", kPackedKind, *lvp::PackIsoLanguage("xyz")},
      {"no space after the code", kFourCCKind, FourCCOf("eng") & ~0xFFu},
      {"upper case", kFourCCKind, FourCCOf("ENG")},
      {"an unknown kind", 2, 0x15C7},
  };
  for (const Case& c : cases) {
    // The starting value must survive each failed call: an error leaves the caller's variable
    // untouched.
    int16_t language = 123;
    EXPECT_EQ(lvp::HostMapLanguageCode(c.kind, c.code, &language), lv::kParamErr) << c.name;
    EXPECT_EQ(language, 123) << c.name;
  }
  // The code is valid here, so the error comes from the missing place for the result alone.
  EXPECT_EQ(lvp::HostMapLanguageCode(kPackedKind, 0x15C7, nullptr), lv::kParamErr);
}

TEST(HostLanguages, LegacyEncodingsByLanguage) {
  EXPECT_EQ(lvp::HostEncodingForLanguage(0), lvp::kEncodingHostRoman);
  EXPECT_EQ(lvp::HostEncodingForLanguage(11), lvp::kEncodingHostJapanese);
  EXPECT_EQ(lvp::HostEncodingForLanguage(32), lvp::kEncodingHostCyrillic);
  // Codes with no encoding of their own, and codes that are no language at all, get UTF-8, so the
  // caller receives a usable encoding in either case.
  EXPECT_EQ(lvp::HostEncodingForLanguage(21), lvp::kEncodingUtf8) << "no legacy encoding";
  EXPECT_EQ(lvp::HostEncodingForLanguage(200), lvp::kEncodingUtf8) << "not a language";
  EXPECT_EQ(lvp::HostEncodingForLanguage(0x7FFF), lvp::kEncodingUtf8);
}

// Texts of a language survive the trip into the host's encoding of that language and back.
TEST(HostLanguages, EncodingsHoldTheirLanguagesLetters) {
  struct Sample {
    int16_t language;
    const char* text;
  };
  // The samples lean on letters outside ASCII, since plain ASCII would not tell the encodings
  // apart. The last language, 21, gets UTF-8 and so makes the trip without a legacy encoding.
  const Sample samples[] = {
      {0, "Caf\u00e9 \u00a9 \u201cquoted\u201d \u2026"},
      {1, "\u00c9l\u00e8ve \u0153uvre"},
      {2, "Gr\u00f6\u00dfe \u00c4rger"},
      {10, "\u05e2\u05d1\u05e8\u05d9\u05ea"},
      {11, "\u65e5\u672c\u8a9e\u2460\u3231"},
      {12, "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"},
      {14, "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
      {15, "\u00de\u00f3r\u00f0ur \u00fdmir"},
      {17, "\u0130stanbul \u011f\u015f\u0131"},
      {18, "\u0110ur\u0111evac \u010d\u0107"},
      {19, "\u7e41\u9ad4\u4e2d\u6587"},
      {22, "\u0e20\u0e32\u0e29\u0e32\u0e44\u0e17\u0e22"},
      {23, "\ud55c\uad6d\uc5b4"},
      {24, "\u0105\u010d\u0119\u0117\u012f\u0161\u0173\u016b\u017e"},
      {25, "\u0179d\u017ab\u0142o"},
      {26, "\u0151\u0171"},
      {28, "\u0101\u0113\u0123\u012b\u0137\u013c\u0146"},
      {32, "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
      {33, "\u7b80\u4f53\u4e2d\u6587"},
      {37, "\u0218tiin\u021b\u0103"},
      {38, "P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd"},
      {43, "\u0453\u045c\u0455\u0459\u045a\u045f"},
      {45, "\u0490\u0430\u043d\u043e\u043a \u0457"},
      {80, "Ti\u1ebfng Vi\u1ec7t"},
      {94, "\u0109\u011d\u0125\u0135\u015d\u016d"},
      {128, "\u0175\u0177"},
      {21, "\u0939\u093f\u0928\u094d\u0926\u0940"},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.language);
    const std::string text = s.text;
    std::vector<uint8_t> legacy, back;
    lv::TextEncoding encoding = lvp::HostEncodingForLanguage(s.language);
    // A failed conversion ends the test, because the second one reads the bytes this one produced.
    ASSERT_EQ(
        lvp::ConvertText(lvp::kEncodingUtf8, encoding,
                         {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, legacy),
        0);
    ASSERT_EQ(lvp::ConvertText(encoding, lvp::kEncodingUtf8, legacy, back), 0);
    // Comparing the whole text also catches a letter that was replaced by a substitute while both
    // conversions reported success.
    EXPECT_EQ(std::string(back.begin(), back.end()), text);
  }
}

// Whatever a language gets, the host can convert.
TEST(HostLanguages, EveryEncodingOfALanguageConverts) {
  const uint8_t letter[] = {'A'};
  // Codes that are no language, such as 200, are included on purpose. Only the result code is
  // checked, not the converted letter.
  for (int code = 0; code < 256; ++code) {
    std::vector<uint8_t> out;
    EXPECT_EQ(lvp::ConvertText(lvp::HostEncodingForLanguage(int16_t(code)), lvp::kEncodingUtf8,
                               letter, out),
              0)
        << code;
  }
}

}  // namespace
