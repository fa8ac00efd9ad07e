// The user-data container: 3GPP strings become the host's international text items, one per
// kind after the other children, in the host's encoding of their language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/notices/Notices.h"
#include "tests/translate/MovieFixtures.h"
#include "translate/RewriteContexts.h"

namespace {

using namespace lvtest;

// Feeds small user-data containers to the host handler and compares the bytes it writes, the
// offset it reaches and the warnings it posts with expected values. Most cases go through Rewrite,
// which wraps child boxes in a container, and RewriteUserData, which calls the handler directly on
// a fresh rewriter. String builds the 3GPP side of a case and Item the host side, so a test reads
// as input against output. The last test runs a complete movie translation instead, through
// Translated. Notices are cleared before a direct run and taken after it, because they are kept
// outside the rewriter.
constexpr uint16_t kEnglish = 0x15C7;       // packed 'eng'
constexpr uint16_t kFrench = 0x1A41;        // 'fra'
constexpr uint16_t kJapanese = 0x2A0E;      // 'jpn'
constexpr uint16_t kHindi = 0x212E;         // 'hin', kept in UTF-8
constexpr uint16_t kUndetermined = 0x55C4;  // 'und': no host code below 256

// UTF-8 with its terminator.
Bytes Utf8(const std::string& text) {
  // A terminator is added even to empty text, so Utf8("") is one zero byte and not an empty
  // payload. The tests treat the two differently: the first is a valid empty text, the second is
  // refused with a warning.
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}
// UTF-16 big-endian with its mark and terminator.
Bytes Utf16(const std::u16string& text) {
  Bytes bytes = {0xFE, 0xFF};
  for (char16_t unit : text) {
    bytes.push_back(uint8_t(unit >> 8));
    bytes.push_back(uint8_t(unit));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The text is written as given, so the caller decides on mark and terminator. Flags other than 0
// make a string that the handler must refuse.
Box String(const char (&type)[5], uint16_t language, const Bytes& text, uint32_t flags = 0) {
  return Box(type).Full(0, flags).U16(language).Raw(text);
}

// The language here is the host's own code, such as 0 for English or 1 for French, not the packed
// three-letter code of the source string.
struct Record {
  int16_t language;
  Bytes text;
};
Box Item(const char (&type)[5], std::initializer_list<Record> records) {
  Box item(type);
  // The length counts the text alone, not the four bytes of length and language before it, and no
  // terminator follows. "Hello" in English gives 00 05, 00 00 and five letters.
  for (const Record& r : records)
    item.U16(uint16_t(r.text.size())).U16(uint16_t(r.language)).Raw(r.text);
  return item;
}

struct Rewritten {
  lv::OSErr error = 0;
  Bytes output;
  uint32_t readOffset = 0;
  std::vector<int32_t> warnings;
};

// Runs the handler on a user-data container at the start of the source.
Rewritten RewriteUserData(const Bytes& udta) {
  RegisterPlugin();
  lvp::ClearNotices();
  lv::MovieRewriter rewriter{};
  rewriter.source = HandleOf(udta);
  // The source starts with the container's own header, and its size is the whole atom, so a
  // correct run ends with the read offset equal to udta.size().
  rewriter.sourceSize = uint32_t(udta.size());
  rewriter.output = OutputHolding({});
  Rewritten result;
  result.error = lv::HandleUserData(&rewriter, "udta"_4cc, uint32_t(udta.size()), nullptr);
  result.readOffset = rewriter.readOffset;
  result.output = WrittenBy(rewriter);
  for (const lvp::Notice& notice : lvp::TakeNotices()) result.warnings.push_back(notice.code);
  lv::HostReleaseHandle(rewriter.source);
  // This holds for failing atoms too, since MalformedChildrenAreErrors comes through here: an
  // error must still leave the reader at the end of the atom.
  EXPECT_EQ(result.readOffset, udta.size()) << "the handler consumes its whole atom";
  return result;
}

Rewritten Rewrite(std::initializer_list<Box> children) {
  return RewriteUserData(Container("udta", children).Build());
}

TEST(UserDataTexts, ContainersWithoutChildrenAreDropped) {
  // One container holds four zero bytes and the other is a bare header. Neither may leave an empty
  // container in the output.
  for (const Bytes& udta : {Box("udta").U32(0).Build(), Box("udta").Build()}) {
    Rewritten r = RewriteUserData(udta);
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(r.output.empty());
  }
}

// The foreign child stands between the two titles in the source but comes first in the output,
// because the texts are gathered by kind and written after the children that are copied. Within
// the item the records keep their source order.
TEST(UserDataTexts, LanguagesOfOneKindShareAnItemAfterTheOtherChildren) {
  const Box other = Box("Xtra").Text("kept as it is");
  Rewritten r = Rewrite(
      {String("titl", kEnglish, Utf8("Hello")), other, String("titl", kFrench, Utf8("Bonjour"))});
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(
      r.output,
      Container("udta", {other, Item("\251nam", {{0, B("Hello")}, {1, B("Bonjour")}})}).Build());
  EXPECT_TRUE(r.warnings.empty());
}

// The source order is the exact opposite of the expected one, so a handler that wrote items as it
// met them would fail.
TEST(UserDataTexts, ItemsComeInTheHostsOrderOfKinds) {
  Rewritten r = Rewrite({String("dscp", kEnglish, Utf8("d")), String("titl", kEnglish, Utf8("t")),
                         String("auth", kEnglish, Utf8("a")), String("cprt", kEnglish, Utf8("c"))});
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.output,
            Container("udta", {Item("\251cpy", {{0, B("c")}}), Item("\251aut", {{0, B("a")}}),
                               Item("\251nam", {{0, B("t")}}), Item("\251des", {{0, B("d")}})})
                .Build());
}

TEST(UserDataTexts, TextsTakeTheEncodingOfTheirLanguage) {
  struct Case {
    const char* name;
    uint16_t language;
    Bytes string;
    Record expected;
  };
  // The accented letter is a useful probe: U+00E9 becomes 0x8E in the Roman encoding, while a
  // plain narrowing of the code point would give 0xE9. In the Hindi case the bytes 01 00 00 41
  // hold two neighbouring zeros that belong to different units, so a bytewise search for the
  // terminator would cut the text too early. Strings holding just a terminator still produce a
  // record, with length 0.
  const Case cases[] = {
      {"UTF-8 into the host's Roman encoding",
       kEnglish,
       Utf8("\u00a9 2008"),
       {0, {0xA9, ' ', '2', '0', '0', '8'}}},
      {"UTF-16 into the host's Roman encoding",
       kEnglish,
       Utf16(u"\u00a9 2008"),
       {0, {0xA9, ' ', '2', '0', '0', '8'}}},
      {"UTF-16 little-endian",
       kEnglish,
       {0xFF, 0xFE, 0xA9, 0x00, 'x', 0x00, 0, 0},
       {0, {0xA9, 'x'}}},
      {"UTF-8 with a mark", kFrench, {0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0}, {1, {0x8E}}},
      {"Japanese into the host's Japanese",
       kJapanese,
       Utf8("\u65e5\u672c\u8a9e"),
       {11, {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}}},
      {"a mark and a terminator only", kEnglish, Utf16(u""), {0, {}}},
      {"an empty UTF-8 string", kEnglish, Utf8(""), {0, {}}},
      {"no terminator: every character is kept", kEnglish, B("abc"), {0, B("abc")}},
      {"the text ends at its first zero", kEnglish, B(std::string("ab\0cd\0", 6)), {0, B("ab")}},
      {"a UTF-16 text ends at a zero unit, not at two zero bytes",
       kHindi,
       {0xFE, 0xFF, 0x01, 0x00, 0x00, 'A', 0x00, 0x00},
       {21, {0xC4, 0x80, 'A'}}},
  };
  for (const Case& c : cases) {
    Rewritten r = Rewrite({String("dscp", c.language, c.string)});
    EXPECT_EQ(r.error, 0) << c.name;
    EXPECT_EQ(r.output, Container("udta", {Item("\251des", {c.expected})}).Build()) << c.name;
    EXPECT_TRUE(r.warnings.empty()) << c.name;
  }
}

// Each of these strings is dropped with its warning; the strings around it still translate.
TEST(UserDataTexts, UnusableStringsArePassedOverWithAWarning) {
  struct Case {
    const char* name;
    Bytes atom;
    int32_t warning;
  };
  // Apart from the repeated-language case, the usable language codes here are French, because
  // "first" already holds English and a second English title would be refused as a duplicate. In
  // the malformed UTF-8, 0xC3 announces a two-byte character but 0x28 cannot continue one.
  const Case cases[] = {
      {"a second text in one language", String("titl", kEnglish, Utf8("again")).Build(), -101},
      {"flags other than 0", String("titl", kFrench, Utf8("x"), 1).Build(), -102},
      {"a version other than 0", Box("titl").Full(1, 0).U16(kFrench).Raw(Utf8("x")).Build(), -102},
      {"a language without a host code", String("titl", kUndetermined, Utf8("x")).Build(), -100},
      {"a packed code that is no language", String("titl", 0, Utf8("x")).Build(), -100},
      {"malformed UTF-8", String("titl", kFrench, {'a', 0xC3, 0x28, 0}).Build(), -100},
      {"a character the host's Roman encoding lacks",
       String("titl", kFrench, Utf8("\u65e5")).Build(), -100},
      {"an odd byte of UTF-16", String("titl", kFrench, {0xFE, 0xFF, 0x00, 'A', 0x00}).Build(),
       -100},
      {"room for the language but not a terminator", String("titl", kFrench, {}).Build(), -100},
      {"no room for the language", Box("titl").Full(0, 0).U8(0x1A).Build(), -100},
      {"no room for version and flags", Box("titl").U16(0).Build(), -100},
      {"a header only", Box("titl").Build(), -100},
  };
  for (const Case& c : cases) {
    Bytes udta = Concat({String("titl", kEnglish, Utf8("first")).Build(), c.atom,
                         String("cprt", kEnglish, Utf8("c")).Build()});
    Rewritten r = RewriteUserData(Box("udta").Raw(udta).Build());
    EXPECT_EQ(r.error, 0) << c.name;
    EXPECT_EQ(r.output, Container("udta", {Item("\251cpy", {{0, B("c")}}),
                                           Item("\251nam", {{0, B("first")}})})
                            .Build())
        << c.name;
    // Comparing the whole list also catches a second warning for the same atom.
    EXPECT_EQ(r.warnings, std::vector<int32_t>{c.warning}) << c.name;
  }
}

// Four bytes are too few for a child's eight-byte header, so they end the list without an error or
// an item. With five stray bytes the container is malformed, as the next test shows.
TEST(UserDataTexts, TrailingBytesUpToFourArePassedOver) {
  Rewritten r =
      RewriteUserData(Box("udta").Child(String("titl", kEnglish, Utf8("t"))).U32(0).Build());
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(r.output, Container("udta", {Item("\251nam", {{0, B("t")}})}).Build());
}

TEST(UserDataTexts, MalformedChildrenAreErrors) {
  const Box title = String("titl", kEnglish, Utf8("t"));
  // The valid title in front shows that one good child does not rescue the container. The extra
  // child really has 12 bytes, so 40 runs past the container's end, and 4 is less than a header. A
  // size of 1 announces a 64-bit size; the 16 that follows is correct, yet the form is refused.
  const Bytes cases[] = {
      Box("udta").Child(title).Raw(B("12345")).Build(),  // five stray bytes
      Box("udta").Child(title).Child(Box("Xtra").U32(0).DeclaredSize(40)).Build(),  // too long
      Box("udta").Child(title).Child(Box("Xtra").U32(0).DeclaredSize(4)).Build(),   // too short
      Box("udta").Child(title).Child(Box("Xtra").U64(16).DeclaredSize(1)).Build(),  // 64-bit size
  };
  for (const Bytes& udta : cases) {
    Rewritten r = RewriteUserData(udta);
    EXPECT_EQ(r.error, lv::kInvalidMovieResource);
  }
}

Bytes Translated(const Bytes& movie) {
  Translation t = Translate(movie);
  EXPECT_EQ(t.error, 0);
  return t.output;
}

// The character size is in bytes of the host's encoding, not of the source string, and gives the
// expected cut.
struct LongText {
  uint16_t language;
  Bytes string;
  Bytes whole;  // the whole text in the host's encoding
  size_t characterSize;
};

// A text longer than its record can say is cut after its last whole character that fits, and
// the record's length tells how many bytes follow.
TEST(UserDataTexts, LongTextsAreCutAtACharacterBoundary) {
  // The host texts come to 80000, 80000 and 70000 bytes, all beyond the 65535 that a 16-bit length
  // can state.
  std::string japanese, emoji, ascii;
  Bytes japaneseInHost, emojiInHost;
  for (int i = 0; i < 40000; ++i) {
    japanese += "\u65e5";
    japaneseInHost.insert(japaneseInHost.end(), {0x93, 0xFA});
  }
  std::u16string emoji16;
  for (int i = 0; i < 20000; ++i) {
    emoji16 += u"\U0001F600";
    emoji += "\U0001F600";
  }
  for (int i = 0; i < 70000; ++i) ascii += char('a' + i % 26);
  const LongText cases[] = {
      {kJapanese, Utf8(japanese), japaneseInHost, 2},
      {kHindi, Utf16(emoji16), B(emoji), 4},
      {kEnglish, Utf8(ascii), B(ascii), 1},
  };
  for (const LongText& c : cases) {
    SCOPED_TRACE(c.characterSize);
    Rewritten r = Rewrite({String("titl", c.language, c.string)});
    ASSERT_EQ(r.error, 0);
    ASSERT_TRUE(r.warnings.empty());
    auto item = Find(r.output, {"udta", "\251nam"});
    ASSERT_TRUE(item);
    // The record's length follows the eight-byte box header; the text starts four bytes later,
    // after length and language.
    uint16_t length = Big16(r.output, item->offset + 8);
    EXPECT_EQ(item->size, 8u + 4u + length) << "one record, exactly as long as it says";
    // The division rounds down to whole characters: 65534 bytes for two-byte Japanese, 65532 for
    // four-byte emoji and 65535 for ASCII.
    EXPECT_EQ(length, 65535 / c.characterSize * c.characterSize);
    Bytes text(r.output.begin() + long(item->offset) + 12,
               r.output.begin() + long(item->offset + item->size));
    EXPECT_TRUE(std::equal(text.begin(), text.end(), c.whole.begin())) << "a prefix of the text";
  }
}

// Through a whole translation: the movie's and a track's user data each get their own items.
TEST(UserDataTexts, MovieAndTrackUserDataTranslateSeparately) {
  // Both titles are English. Had the duplicate check carried over from one container to the other,
  // one of them would be missing.
  Bytes movie =
      Moov({Mvhd(), Trak({Tkhd(), Container("udta", {String("titl", kEnglish, Utf8("track"))})}),
            Container("udta", {String("titl", kEnglish, Utf8("movie")),
                               String("auth", kFrench, Utf8("Zo\u00e9"))})});
  Bytes output = Translated(movie);
  auto movieTitle = Find(output, {"moov", "udta", "\251nam"});
  auto movieAuthor = Find(output, {"moov", "udta", "\251aut"});
  auto trackTitle = Find(output, {"moov", "trak", "udta", "\251nam"});
  ASSERT_TRUE(movieTitle && movieAuthor && trackTitle);
  EXPECT_EQ(BytesOf(output, *movieTitle), Item("\251nam", {{0, B("movie")}}).Build());
  EXPECT_EQ(BytesOf(output, *movieAuthor), Item("\251aut", {{1, {'Z', 'o', 0x8E}}}).Build());
  EXPECT_EQ(BytesOf(output, *trackTitle), Item("\251nam", {{0, B("track")}}).Build());
}

}  // namespace
