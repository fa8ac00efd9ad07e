// The base services' string operations as the importers use them: replacing, trimming,
// numbers, order, and strings to and from encoded bytes.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/platform/strings/BaseObjectTesting.h"

namespace {

using lvtest::DefaultAllocator;
using lvtest::MutableStringOf;
using lvtest::OwnedObject;
using lvtest::StringOf;
using lvtest::TextOf;

// A negative value far from -1, because a length of -1 is itself one of the cases and must reach
// the call unchanged.
constexpr int32_t kWhole = INT32_MIN;  // the range is the whole string

// The range counts 16-bit units, as HostStringLength does, not the bytes of the UTF-8 literals.
// The count is the number of replacements the call returns.
struct ReplaceCase {
  const char* text;
  const char* find;
  const char* replacement;
  int32_t start;
  int32_t length;
  uint32_t options;
  int32_t count;
  const char* expected;
};

TEST(StringReplaceAll, ReplacesWithinTheRange) {
  // Matches do not overlap, so "aaaa" holds "aa" twice, and replaced text is not searched again,
  // so "aaa" with "a" to "aa" ends at six letters. A match must lie wholly in the range: units 0
  // to 4 of "abcabc" hold only the first "abc". Start 4 with length 5 would end at 9, past the 6
  // units, and such a range changes nothing, as does an empty search text.
  const ReplaceCase cases[] = {
      {"wrap=true x WRAP=TRUE", "wrap=true", "wrap=\"true\"", 0, kWhole, 0, 1,
       "wrap=\"true\" x WRAP=TRUE"},
      {"wrap=true x WRAP=TRUE", "wrap=true", "wrap=\"true\"", 0, kWhole, 1, 2,
       "wrap=\"true\" x wrap=\"true\""},
      {"\u00c9cole \u00e9COLE", "\u00e9cole", "x", 0, kWhole, 1, 2, "x x"},
      {"\u00c9cole", "\u00e9cole", "x", 0, kWhole, 0, 0, "\u00c9cole"},
      {"aaaa", "aa", "b", 0, kWhole, 0, 2, "bb"},
      {"aaa", "a", "aa", 0, kWhole, 0, 3, "aaaaaa"},
      {"a-b-c", "-", "", 0, kWhole, 0, 2, "abc"},
      {"\U0001F600a\U0001F600", "\U0001F600", "-", 0, kWhole, 0, 2, "-a-"},
      {"abcabc", "abc", "x", 1, 5, 0, 1, "abcx"},
      {"abcabc", "abc", "x", 0, 5, 0, 1, "xabc"},
      {"abcabc", "abc", "x", 6, 0, 0, 0, "abcabc"},
      {"abcabc", "abc", "x", 4, 5, 0, 0, "abcabc"},
      {"abcabc", "abc", "x", -1, 3, 0, 0, "abcabc"},
      {"abcabc", "abc", "x", 0, -1, 0, 0, "abcabc"},
      {"abcabc", "", "x", 0, kWhole, 0, 0, "abcabc"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.find);
    OwnedObject string = MutableStringOf(c.text);
    OwnedObject find = StringOf(c.find);
    OwnedObject replacement = StringOf(c.replacement);
    // The length is asked of the string because it differs from the literal's size: the two emoji
    // around "a" make 5 units but 9 bytes of UTF-8.
    int32_t length = c.length == kWhole ? lvp::HostStringLength(string.get()) : c.length;
    EXPECT_EQ(lvp::HostStringReplaceAll(string.get(), find.get(), replacement.get(), c.start,
                                        length, c.options),
              c.count);
    EXPECT_EQ(TextOf(string.get()), c.expected);
  }
}

TEST(StringReplaceAll, ChangesOnlyMutableStringsWithinTheirLimit) {
  OwnedObject find = StringOf("b");
  OwnedObject replacement = StringOf("xxxx");
  OwnedObject immutable = StringOf("abc");
  EXPECT_EQ(lvp::HostStringReplaceAll(immutable.get(), find.get(), replacement.get(), 0, 3, 0), 0);
  EXPECT_EQ(TextOf(immutable.get()), "abc");
  // Replacing "b" with four letters would make "axxxxc", 6 units against a limit of 5. The call
  // then reports 0 and leaves the text whole instead of cutting it.
  OwnedObject limited = MutableStringOf("abc", 5);
  EXPECT_EQ(lvp::HostStringReplaceAll(limited.get(), find.get(), replacement.get(), 0, 3, 0), 0);
  EXPECT_EQ(TextOf(limited.get()), "abc");
  // A missing replacement is not taken as an empty one: nothing is deleted and the count is 0.
  EXPECT_EQ(lvp::HostStringReplaceAll(limited.get(), find.get(), nullptr, 0, 3, 0), 0);
  EXPECT_EQ(lvp::HostStringReplaceAll(nullptr, find.get(), replacement.get(), 0, 0, 0), 0);
}

TEST(StringTrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  const std::pair<const char*, const char*> cases[] = {
      {" \t\nabc \r\n", "abc"},
      {"\u3000\u00a0x  y\u2003\u0085", "x  y"},
      {"\u200bx\u200b", "\u200bx\u200b"},  // a zero-width space is not white space
      {" \t ", ""},
      {"", ""},
  };
  for (auto [text, expected] : cases) {
    // Trimming works in place, so each case needs a mutable string. White space between other
    // characters stays, as the two spaces in "x  y" show.
    OwnedObject string = MutableStringOf(text);
    lvp::HostStringTrimWhitespace(string.get());
    EXPECT_EQ(TextOf(string.get()), expected) << text;
  }
  OwnedObject immutable = StringOf(" x ");
  lvp::HostStringTrimWhitespace(immutable.get());
  lvp::HostStringTrimWhitespace(nullptr);
  EXPECT_EQ(TextOf(immutable.get()), " x ");
}

TEST(StringIntValue, ReadsTheDecimalNumberAtTheStart) {
  // Leading white space, the ideographic space included, is skipped, then one sign is read, then
  // digits up to the first other character. Numbers out of range stop at the nearest limit instead
  // of wrapping: 2147483648 gives INT_MAX. A second sign is no digit, so "--1" gives 0.
  const std::pair<const char*, int32_t> cases[] = {
      {"42", 42},
      {"  -17ms", -17},
      {"+5", 5},
      {"\u30007", 7},
      {"1 2", 1},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"--1", 0},
      {"\uff11\uff12", 0},  // full-width digits are not decimal digits here
  };
  for (auto [text, expected] : cases) {
    OwnedObject string = StringOf(text);
    EXPECT_EQ(lvp::HostStringIntValue(string.get()), expected) << text;
  }
  EXPECT_EQ(lvp::HostStringIntValue(nullptr), 0);
}

TEST(StringCompare, OrdersBySixteenBitUnits) {
  struct CompareCase {
    const char* a;
    const char* b;
    int32_t expected;
  };
  // In the last row U+FFFF is the single unit 0xFFFF, while U+1F600 begins with the surrogate
  // 0xD83D. The first therefore sorts higher although its code point is lower.
  const CompareCase cases[] = {
      {"telop", "telop", 0},
      {"a", "b", -1},
      {"b", "a", 1},
      {"a", "ab", -1},
      {"", "", 0},
      {"A", "a", -1},
      {"\uffff", "\U0001F600", 1},  // units, not code points
  };
  for (const CompareCase& c : cases) {
    OwnedObject a = StringOf(c.a);
    OwnedObject b = StringOf(c.b);
    EXPECT_EQ(lvp::HostStringCompare(a.get(), b.get()), c.expected) << c.a << " / " << c.b;
  }
  OwnedObject empty = StringOf("");
  EXPECT_EQ(lvp::HostStringCompare(nullptr, nullptr), 0);
  // A missing string sorts before even the empty one, and only two missing strings compare equal.
  EXPECT_EQ(lvp::HostStringCompare(nullptr, empty.get()), -1) << "none never equals a string";
  EXPECT_EQ(lvp::HostStringCompare(empty.get(), nullptr), 1);
}

TEST(StringBytes, RoundTripThroughEncodings) {
  struct BytesCase {
    std::string bytes;
    lv::TextEncoding encoding;
    int32_t length;  // in units; -1: the bytes do not decode
    const char* utf8;
  };
  // Each text that decodes must also encode back to the very same bytes. The UTF-16LE row gives
  // its size of 6 explicitly, since its zero bytes would otherwise end the literal early; its
  // units are 0x0061, 0xD83D and 0xDE00, hence the length 3.
  const BytesCase cases[] = {
      {"abc", lvtest::kAscii, 3, "abc"},
      {"\u00e9\U0001F600", lvtest::kUtf8, 3, "\u00e9\U0001F600"},
      {"\x82\xa0", 0x0A01, 1, "\u3042"},                                      // Shift-JIS
      {std::string("a\0\x3d\xd8\x00\xde", 6), 0x14000100, 3, "a\U0001F600"},  // UTF-16LE
      {"", lvtest::kUtf8, 0, ""},
      {"\xc3\x28", lvtest::kUtf8, -1, ""},
      {"\x80", lvtest::kAscii, -1, ""},
      {"abc", 0x7777, -1, ""},  // not an encoding of the host
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    OwnedObject string(lvp::HostStringFromBytes(DefaultAllocator(), c.bytes.data(),
                                                int32_t(c.bytes.size()), c.encoding));
    // A refused row has no string to measure or encode, so it ends here.
    if (c.length < 0) {
      EXPECT_EQ(string, nullptr);
      continue;
    }
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(lvp::HostStringLength(string.get()), c.length);
    EXPECT_EQ(TextOf(string.get()), c.utf8);
    EXPECT_EQ(TextOf(string.get(), c.encoding), c.bytes);
  }
}

TEST(StringBytes, NonAsciiTextHasNoAsciiForm) {
  // Three of the four characters would fit in ASCII. The one that does not makes the whole
  // conversion fail, so the text is neither shortened nor given a substitute letter.
  OwnedObject string = StringOf("#FF\u00e9");
  EXPECT_EQ(TextOf(string.get(), lvtest::kAscii), "(none)");
  char buffer[16];
  EXPECT_FALSE(lvp::HostStringGetCString(string.get(), buffer, sizeof buffer, lvtest::kAscii));
  EXPECT_EQ(lvp::HostStringToData(DefaultAllocator(), nullptr, lvtest::kUtf8), nullptr);
  // A length of 1 without bytes is refused, unlike the empty text in the table above.
  EXPECT_EQ(lvp::HostStringFromBytes(DefaultAllocator(), nullptr, 1, lvtest::kUtf8), nullptr);
}

TEST(StringCopies, AreIndependentOfTheirSource) {
  // The source is mutable and both copies are taken before it changes, so a copy that shared its
  // text would show the later append.
  OwnedObject source = MutableStringOf("ab");
  OwnedObject copy(lvp::HostStringCopy(DefaultAllocator(), source.get()));
  OwnedObject mutableCopy(lvp::HostStringCreateMutableCopy(DefaultAllocator(), 0, source.get()));
  lvp::HostStringAppend(source.get(), source.get());
  EXPECT_EQ(TextOf(source.get()), "abab") << "appending a string to itself doubles it";
  lvp::HostStringAppend(copy.get(), source.get());
  EXPECT_EQ(TextOf(copy.get()), "ab") << "a copy is immutable";
  // The immutable copy still holds "ab", so this gives "abab"; had the append before it worked,
  // the result would be longer.
  lvp::HostStringAppend(mutableCopy.get(), copy.get());
  EXPECT_EQ(TextOf(mutableCopy.get()), "abab");
  // The source has 4 units by now, which a limit of 3 cannot hold. The copy is refused, not cut to
  // fit.
  EXPECT_EQ(lvp::HostStringCreateMutableCopy(DefaultAllocator(), 3, source.get()), nullptr)
      << "longer than its limit";
  EXPECT_EQ(lvp::HostStringCopy(DefaultAllocator(), nullptr), nullptr);
  // The 2 units already there and the 2 appended would make 4, one past the limit.
  OwnedObject limited = MutableStringOf("ab", 3);
  lvp::HostStringAppend(limited.get(), copy.get());
  EXPECT_EQ(TextOf(limited.get()), "ab") << "an append past the limit appends nothing";
}

}  // namespace
