// The text rules of the output: four-character codes in the host's Roman encoding, UTF-8 repair,
// and the names and sentences of result codes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/Utf8.h"

namespace {

using lvimport::FourCCToText;
using lvimport::TextToFourCC;

// The C library's own table of the host's Roman encoding, as an oracle for ours.
std::string IconvHostRoman(uint8_t byte) {
  iconv_t cd = iconv_open("UTF-8", "MACINTOSH");
  if (cd == iconv_t(-1)) return "";
  char in[1] = {char(byte)};
  char out[8] = {};
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  return done == size_t(-1) ? "" : std::string(out, outPtr);
}

TEST(LvimportText, CopyrightSignStartsUserDataTypes) {
  EXPECT_EQ(FourCCToText(0xA96E616Du), "\xC2\xA9nam");
  EXPECT_EQ(FourCCToText(0xC6F0DB20u), "\xE2\x88\x86\xEF\xA3\xBF\xE2\x82\xAC ");
  EXPECT_EQ(FourCCToText(0x736F756Eu), "soun");
  EXPECT_EQ(FourCCToText(0x616D7220u), "amr ");
}

TEST(LvimportText, HighBytesReadAsHostRoman) {
  if (IconvHostRoman(0xA9).empty())
    GTEST_SKIP() << "the host's Roman encoding is not in this C library";
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    // Where the C library differs from the published table: 0xC6 is the increment sign there,
    // not the Greek capital delta; 0xF0 has no character, and each picks its own private use.
    if (byte == 0xC6 || byte == 0xF0) continue;
    lv::FourCC code = lv::FourCC(byte) << 24 | 0x616161u;
    EXPECT_EQ(FourCCToText(code), IconvHostRoman(uint8_t(byte)) + "aaa") << std::hex << byte;
  }
}

TEST(LvimportText, EveryCodeReadsBackFromItsText) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    lv::FourCC code = 0x41u << 24 | lv::FourCC(byte) << 16 | lv::FourCC(byte) << 8 | 0x5Au;
    EXPECT_EQ(TextToFourCC(FourCCToText(code)), code) << std::hex << byte;
  }
}

TEST(LvimportText, SubtypeTextFromTheCommandLine) {
  struct Case {
    const char* text;
    std::optional<lv::FourCC> code;
  };
  const Case cases[] = {
      {"amr", 0x616D7220u},  // padded with spaces
      {"3gpp", 0x33677070u},
      {"a", 0x61202020u},
      {"\xC2\xA9nam", 0xA96E616Du},  // UTF-8 of a character of the host's Roman encoding
      {"", std::nullopt},
      {"toolong", std::nullopt},
      {"\xE6\x97\xA5", std::nullopt},  // a character the host's Roman encoding does not have
      {"ab\xFF", std::nullopt},        // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(TextToFourCC(c.text), c.code) << c.text;
}

TEST(LvimportText, Utf8IsCheckedAndRepaired) {
  auto bytes = [](std::string_view s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  EXPECT_TRUE(lvimport::IsUtf8(bytes("plain \xC2\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")));
  for (std::string_view bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
    EXPECT_FALSE(lvimport::IsUtf8(bytes(bad))) << lvimport::ToUtf8(bad);
  EXPECT_EQ(lvimport::ToUtf8("a\xFF"
                             "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(lvimport::ToUtf8("ok \xC2\xA9"), "ok \xC2\xA9");
}

TEST(LvimportText, ResultCodesHaveNamesAndSentences) {
  struct Case {
    int32_t code;
    const char* name;
  };
  const Case cases[] = {
      {0, "noErr"},
      {-2048, "noMovieFound"},
      {-2095, "hostNotBound"},
      {-2094, "hostEntryMissing"},
      {-50, "paramErr"},
      {-108, "memFullErr"},
      {-43, "fnfErr"},
      {-4, "unimpErr"},
      {int32_t(0x80008002u), "badComponentSelector"},
      {-2002, "invalidMovieResource"},
      {-2010, "invalidMovie"},
      {-2041, "badSoundDescription"},
      {-2101, "missingXmlElement"},
      {-2158, "xmlNotWellFormed"},
      {-1310, "offsetTooLargeErr"},
      {-123, "fragmentSequenceErr"},
      {-666, "noSampleDescriptionErr"},
      {-2149, "dataNotAvailable"},
      {-5408, "dataStalled"},
      {-9464, "mediaTooLong"},
      {-2003, "noImporterFound"},
      {-36, "ioErr"},
      {-37, "badNameErr"},
      {-39, "eofErr"},
      {-42, "tooManyFilesErr"},
      {-54, "permissionErr"},
      {-109, "nilHandleErr"},
      {-192, "resNotFound"},
      {-1302, "notAFileErr"},
      {-2042, "cantOpenHandler"},
      {-2047, "dataNoDataRef"},
      {-2072, "badComponentInstance"},
      {-2105, "duplicateAtomErr"},
  };
  for (const Case& c : cases) {
    lvimport::ErrorName e = lvimport::DescribeResult(c.code);
    EXPECT_EQ(e.code, c.code);
    EXPECT_EQ(e.name, c.name) << c.code;
    EXPECT_GT(e.sentence.size(), 10u) << c.code;
    EXPECT_NE(e.sentence.back(), '.') << "sentences end the message line themselves";
  }
  EXPECT_EQ(lvimport::DescribeResult(-2048).sentence,
            "the file holds no movie the importer can read");
  EXPECT_EQ(lvimport::DescribeResult(-31999).name, "unknownErr");
}

// A notice's row follows from its code, the severity it was posted with and the import's result:
// -102 is the user data's when posted as a warning and the timed-text import's as a message of
// information; -1 and -2 are the no-movie notices only beside the result -2048.
TEST(LvimportText, NoticesHaveNamesAndSentencesByTheirPoster) {
  constexpr int16_t kInformation = 1, kWarning = 2;
  struct Case {
    int32_t code;
    int16_t severity;
    int32_t importResult;
    const char* name;
  };
  const Case cases[] = {
      {-1, kWarning, -2048, "noMovieNotice"},
      {-2, kWarning, -2048, "noMovieDetail"},
      {-1, kWarning, 0, "malformedConfiguration"},
      {-1, kWarning, -2010, "malformedConfiguration"},
      {-6, kWarning, -2010, "unexpectedStartCode"},
      {-3, kWarning, -2010, "unsupportedVideoStream"},
      {-9, kWarning, -2010, "interlaced"},
      {-18, kWarning, 0, "unknownProfile"},
      {-20, kWarning, 0, "unknownLayerVersion"},
      {-100, kWarning, 0, "unreadableUserDataText"},
      {-101, kWarning, 0, "repeatedUserDataLanguage"},
      {-102, kWarning, 0, "unknownUserDataVersion"},
      {-102, kInformation, 0, "missingAttribute"},
      {-102, kInformation, -2048, "missingAttribute"},
      {-103, kInformation, 0, "badAttributeValue"},
      {-103, kWarning, 0, "unknownNotice"},
      {-2, kWarning, 0, "unknownNotice"},
      {-99, kWarning, 0, "unknownNotice"},
  };
  for (const Case& c : cases) {
    lvimport::ErrorName n = lvimport::DescribeNotice(c.code, c.severity, c.importResult);
    EXPECT_EQ(n.code, c.code);
    EXPECT_EQ(n.name, c.name) << c.code << " of severity " << c.severity;
    EXPECT_GT(n.sentence.size(), 10u) << c.code;
    EXPECT_NE(n.sentence.back(), '.') << "sentences end the message line themselves";
  }
  EXPECT_NE(lvimport::DescribeNotice(-102, kWarning, 0).sentence,
            lvimport::DescribeNotice(-102, kInformation, 0).sentence);
}

}  // namespace
