// Shift-JIS text with the carriers' emoji to and from Unicode: the emoji through the fixed
// tables, the ordinary text through the host's converter, one call per stretch between emoji.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "platform/faults/FaultSwitch.h"
#include "tests/support/ComponentHarness.h"
#include "tests/tsml/HostConvertTextCalls.h"
#include "tsml/EmojiMap.h"
#include "tsml/TextEncodingConversion.h"

namespace {

using Bytes = std::vector<uint8_t>;
using lv::kShiftJISEncoding;
using lv::kUtf16BigEndianEncoding;
using lv::kUtf16LittleEndianEncoding;
using lv::kUtf16NativeEncoding;
using lv::kUtf8Encoding;
using lvtest::ConvertTextCall;
using lvtest::ConvertTextCalls;

constexpr lv::TextEncoding kHostUnmarkedUtf16 = 0x00000100;

// The left operand is taken by value and extended, so a named sequence used on the left stays as
// it is.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Ascii(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// The emoji's private-use code points take three bytes.
Bytes Utf8(uint16_t codePoint) {
  // U+E468 gives 0xE0 | 0xE = EE, then 0x80 | 0x11 = 91, then 0x80 | 0x28 = A8. The three-byte
  // form is right only from U+0800 up, which holds for every code point passed here.
  return {uint8_t(0xE0 | codePoint >> 12), uint8_t(0x80 | (codePoint >> 6 & 0x3F)),
          uint8_t(0x80 | (codePoint & 0x3F))};
}
Bytes BigUnit(uint16_t unit) {
  return {uint8_t(unit >> 8), uint8_t(unit)};
}
Bytes LittleUnit(uint16_t unit) {
  return {uint8_t(unit), uint8_t(unit >> 8)};
}
// Copies the units as they lie in memory, so the bytes have the order of the machine that runs the
// test, as the native UTF-16 encoding expects.
Bytes NativeUnits(std::initializer_list<uint16_t> units) {
  Bytes out(units.size() * 2);
  std::memcpy(out.data(), std::data(units), out.size());
  return out;
}
// A two-byte Shift-JIS code is written with its lead byte in the upper half, so 0xF640 becomes F6
// 40.
Bytes LeadByteFirst(uint16_t code) {
  return BigUnit(code);
}

std::string Hex(const Bytes& bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Each byte is followed by a space, also the last, so a name can be appended directly in the
  // traces.
  for (uint8_t b : bytes) out += {kDigits[b >> 4], kDigits[b & 0xF], ' '};
  return out;
}

// Error and bytes are compared together, so one expectation covers both success with the right
// text and failure with none.
struct Result {
  lv::OSErr error = 0;
  Bytes bytes;
  bool operator==(const Result&) const = default;
};
// gtest finds this by argument lookup in the namespace of Result and prints the bytes in hex when
// a comparison fails.
void PrintTo(const Result& r, std::ostream* os) {
  *os << "error " << r.error << ", bytes " << Hex(r.bytes);
}
Result Ok(Bytes bytes) {
  return {0, std::move(bytes)};
}

Bytes BytesOf(lv::Handle h) {
  int32_t length = lv::HostHandleLength(h);
  // The length is checked first, so an empty handle is never dereferenced. Going through uint8_t
  // turns a char that is negative on some platforms back into its byte value.
  return length > 0 ? Bytes(*h, *h + length) : Bytes{};
}

// A conversion into the caller's handle, which a failure must leave as it was.
template <class Conversion>
Result IntoNewHandle(Conversion conversion) {
  // The marker is a handle of the test's own, not one from the host. It is neither null nor
  // anything the library could return, so any write to the caller's variable shows. It must not be
  // released.
  char* markerData = nullptr;
  lv::Handle marker = &markerData;
  lv::Handle h = marker;
  Result r;
  r.error = conversion(&h);
  // On failure the bytes stay empty, so tests can compare with an error and an empty list. On
  // success the new handle belongs to the caller and is released once its bytes are copied.
  if (r.error) {
    EXPECT_EQ(h, marker) << "a failure set the caller's handle";
  } else if (h == marker || !h) {
    ADD_FAILURE() << "a success gave no new handle";
  } else {
    r.bytes = BytesOf(h);
    lv::HostReleaseHandle(h);
  }
  return r;
}

// The length is in bytes for every encoding, UTF-16 included.
Result Convert(lv::TextEncoding from, lv::TextEncoding to, const Bytes& text) {
  return IntoNewHandle([&](lv::Handle* h) {
    return lv::TSML_ConvertTextEncoding(from, to, text.data(), int32_t(text.size()), h);
  });
}
Result ShiftJISToUtf16(const Bytes& text) {
  return IntoNewHandle([&](lv::Handle* h) {
    return lv::TSML_ShiftJISToUTF16(text.data(), int32_t(text.size()), h);
  });
}
Result Utf16ToShiftJIS(const Bytes& text) {
  return IntoNewHandle([&](lv::Handle* h) {
    return lv::TSML_UTF16ToShiftJIS(text.data(), int32_t(text.size()), h);
  });
}

// What the host's converter makes of the text by itself.
Result HostAlone(lv::TextEncoding from, lv::TextEncoding to, const Bytes& text) {
  // Expected results are obtained from the host at run time instead of being written down, so they
  // hold for whatever the host does with an unusual code. Tests that count calls finish with this
  // function before they create their ConvertTextCalls, which keeps these calls out of the count.
  lv::Handle h = nullptr;
  Result r;
  r.error = lv::HostConvertText(from, to, text.data(), int32_t(text.size()), &h);
  if (!r.error) r.bytes = BytesOf(h);
  lv::HostReleaseHandle(h);
  return r;
}

// A pair that has to map in both directions, so one list serves the tests of both tables.
struct EmojiCode {
  uint16_t shiftJIS;
  uint16_t unicode;
};

// The first and the last code of each run.
constexpr EmojiCode kRunEnds[] = {
    {0xF340, 0xE5CD}, {0xF352, 0xE5DF}, {0xF353, 0xEA80}, {0xF37E, 0xEAAB}, {0xF380, 0xEAAC},
    {0xF3CE, 0xEAFA}, {0xF3CF, 0xEB0E}, {0xF3FC, 0xEB3B}, {0xF440, 0xEB3C}, {0xF47E, 0xEB7A},
    {0xF480, 0xEB7B}, {0xF48D, 0xEB88}, {0xF640, 0xE468}, {0xF67E, 0xE4A6}, {0xF680, 0xE4A7},
    {0xF6FC, 0xE523}, {0xF740, 0xE524}, {0xF77E, 0xE562}, {0xF780, 0xE563}, {0xF7D1, 0xE5B4},
    {0xF7D2, 0xEAFB}, {0xF7E4, 0xEB0D}, {0xF7E5, 0xE5B5}, {0xF7FC, 0xE5CC},
};

// Next to a run, inside the emoji rows or just outside them, but in no run.
constexpr uint16_t kShiftJISBetweenRuns[] = {0xF33F, 0xF37F, 0xF3FD, 0xF43F, 0xF47F, 0xF48E,
                                             0xF4FC, 0xF540, 0xF63F, 0xF67F, 0xF6FD, 0xF73F,
                                             0xF77F, 0xF7FD, 0xF840, 0xF040};
// 0xE467 lies just before the run that starts at 0xE468, 0xE5E0 just after the one that ends at
// 0xE5DF, and 0xEA7F and 0xEB89 on either side of 0xEA80 to 0xEB88.
constexpr uint16_t kUnicodeBetweenRuns[] = {0xE000, 0xE467, 0xE5E0, 0xEA7F, 0xEB89};

// The function encodes one code point in this form, so a single loop can build the input or the
// expected text for each encoding.
struct UnicodeForm {
  const char* name;
  lv::TextEncoding encoding;
  Bytes (*of)(uint16_t codePoint);
};
constexpr UnicodeForm kUnicodeForms[] = {
    {"UTF-8", kUtf8Encoding, Utf8},
    {"UTF-16BE", kUtf16BigEndianEncoding, BigUnit},
    {"UTF-16LE", kUtf16LittleEndianEncoding, LittleUnit},
};

// The library reaches the host that the test program registers its plug-in with.
class EmojiConversion : public ::testing::Test {
 protected:
  void SetUp() override { lvtest::RegisterPlugin(); }
};

TEST(EmojiTables, MapTheEndsOfEveryRunBothWays) {
  // A run ends where either side jumps. 0xF352 and 0xF353 are neighbours but map to 0xE5DF and
  // 0xEA80; 0xEAAB and 0xEAAC are neighbours whose Shift-JIS codes pass over 0xF37F, a trail byte
  // that encoding does not use.
  for (const EmojiCode& code : kRunEnds) {
    SCOPED_TRACE(Hex(LeadByteFirst(code.shiftJIS)));
    EXPECT_EQ(lv::TSML_LookupEmoji(lv::kShiftJISToUnicodeEmoji, code.shiftJIS), code.unicode);
    EXPECT_EQ(lv::TSML_LookupEmoji(lv::kUnicodeToShiftJISEmoji, code.unicode), code.shiftJIS);
  }
}

// A lookup answers 0 for a code it does not hold, which is how a caller tells ordinary text from
// emoji.
TEST(EmojiTables, HoldNoCodeBetweenOrOutsideTheRuns) {
  for (uint16_t code : kShiftJISBetweenRuns)
    EXPECT_EQ(lv::TSML_LookupEmoji(lv::kShiftJISToUnicodeEmoji, code), 0) << std::hex << code;
  for (uint16_t code : kUnicodeBetweenRuns)
    EXPECT_EQ(lv::TSML_LookupEmoji(lv::kUnicodeToShiftJISEmoji, code), 0) << std::hex << code;
  for (uint16_t code : {0x0000, 0x0041, 0xFFFF}) {
    EXPECT_EQ(lv::TSML_LookupEmoji(lv::kShiftJISToUnicodeEmoji, code), 0);
    EXPECT_EQ(lv::TSML_LookupEmoji(lv::kUnicodeToShiftJISEmoji, code), 0);
  }
}

TEST_F(EmojiConversion, RunEndsConvertToEachUnicodeFormAndBack) {
  for (const EmojiCode& code : kRunEnds) {
    Bytes shiftJIS = LeadByteFirst(code.shiftJIS);
    for (const UnicodeForm& form : kUnicodeForms) {
      SCOPED_TRACE(Hex(shiftJIS) + form.name);
      EXPECT_EQ(Convert(kShiftJISEncoding, form.encoding, shiftJIS), Ok(form.of(code.unicode)));
      EXPECT_EQ(Convert(form.encoding, kShiftJISEncoding, form.of(code.unicode)), Ok(shiftJIS));
    }
  }
}

TEST_F(EmojiConversion, F640IsUE468BothWays) {
  // Literal bytes are used here so that one pair is checked without the encoding helpers that the
  // looped tests depend on.
  EXPECT_EQ(Convert(kShiftJISEncoding, kUtf8Encoding, {0xF6, 0x40}), Ok({0xEE, 0x91, 0xA8}));
  EXPECT_EQ(Convert(kUtf8Encoding, kShiftJISEncoding, {0xEE, 0x91, 0xA8}), Ok({0xF6, 0x40}));
  EXPECT_EQ(ShiftJISToUtf16({0xF6, 0x40}), Ok(NativeUnits({0xE468})));
  EXPECT_EQ(Utf16ToShiftJIS(NativeUnits({0xE468})), Ok({0xF6, 0x40}));
}

TEST_F(EmojiConversion, CodesBetweenRunsConvertAsTheHostConvertsThem) {
  for (uint16_t code : kShiftJISBetweenRuns) {
    // The letter in front makes the code part of a longer stretch, so the two have to reach the
    // host together.
    Bytes text = Bytes{'a'} + LeadByteFirst(code);
    for (const UnicodeForm& form : kUnicodeForms) {
      SCOPED_TRACE(Hex(text) + form.name);
      // Whole results are compared, so where the host refuses a code the library has to return
      // that same error.
      EXPECT_EQ(Convert(kShiftJISEncoding, form.encoding, text),
                HostAlone(kShiftJISEncoding, form.encoding, text));
    }
  }
  for (uint16_t code : kUnicodeBetweenRuns) {
    for (const UnicodeForm& form : kUnicodeForms) {
      Bytes text = form.of(code);
      SCOPED_TRACE(Hex(text) + form.name);
      EXPECT_EQ(Convert(form.encoding, kShiftJISEncoding, text),
                HostAlone(form.encoding, kShiftJISEncoding, text));
    }
  }
}

TEST_F(EmojiConversion, TextWithoutEmojiConvertsAsTheHostAloneConvertsIt) {
  const Bytes texts[] = {
      Ascii("Hello, <world> & 123\n"),
      {0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4},  // hiragana
      {0x93, 0xFA, 0x96, 0x7B, 0x83, 0x5C},  // kanji, and a trail byte that is a backslash
      {0xB1, 0xB2, 0xDF},                    // half-width katakana
      {0x87, 0x40, 0xFA, 0x40},              // vendor characters
      {0xF0, 0x40, 0xF2, 0xFC},              // user-defined codes below the emoji rows
  };
  const lv::TextEncoding destinations[] = {kUtf8Encoding, kUtf16BigEndianEncoding,
                                           kUtf16LittleEndianEncoding, kHostUnmarkedUtf16};
  for (const Bytes& text : texts) {
    for (lv::TextEncoding destination : destinations) {
      SCOPED_TRACE(Hex(text) + std::to_string(destination));
      Result alone = HostAlone(kShiftJISEncoding, destination, text);
      // A text the host could not convert would make the comparisons below agree on an error and
      // prove nothing about the text.
      ASSERT_EQ(alone.error, 0);
      EXPECT_EQ(Convert(kShiftJISEncoding, destination, text), alone);
      // The way back is compared with the host's own way back, not with the first text, because
      // several Shift-JIS codes can share one Unicode character and need not return to the code
      // they came from.
      EXPECT_EQ(Convert(destination, kShiftJISEncoding, alone.bytes),
                HostAlone(destination, kShiftJISEncoding, alone.bytes));
    }
    // A text without emoji is one stretch and must reach the host whole, in one call. Splitting it
    // by character would give the same bytes but fail here.
    ConvertTextCalls host;
    EXPECT_EQ(ShiftJISToUtf16(text).error, 0);
    EXPECT_EQ(host.calls(),
              (std::vector<ConvertTextCall>{{kShiftJISEncoding, kUtf16NativeEncoding, text}}));
  }
}

TEST_F(EmojiConversion, TextOfEmojiAloneLeavesTheHostConverterOut) {
  struct Case {
    Bytes shiftJIS;
    Bytes utf16;
  };
  // The empty text counts as emoji alone: it succeeds with an empty handle and makes no host call.
  const Case cases[] = {
      {{}, {}},
      {{0xF6, 0x40}, NativeUnits({0xE468})},
      {{0xF3, 0x40, 0xF7, 0xFC, 0xF4, 0x8D}, NativeUnits({0xE5CD, 0xE5CC, 0xEB88})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.shiftJIS));
    ConvertTextCalls host;
    EXPECT_EQ(ShiftJISToUtf16(c.shiftJIS), Ok(c.utf16));
    EXPECT_EQ(Utf16ToShiftJIS(c.utf16), Ok(c.shiftJIS));
    EXPECT_EQ(host.calls(), std::vector<ConvertTextCall>{});
  }
}

TEST_F(EmojiConversion, EachStretchBetweenEmojiGoesToTheHostOnce) {
  struct Case {
    const char* name;
    Bytes shiftJIS;
    std::vector<Bytes> stretches;
    Bytes utf16;
  };
  const Bytes hiragana = {0x82, 0xA0, 0x82, 0xA2};
  // The host turns the user-defined code 0xF48E into U+E33D: four lead bytes of 188 codes past
  // 0xF040, plus 77, is 829 = 0x33D above U+E000. In the last case the bytes F6 40 first occur
  // across 81 F6 and '@', so a plain byte search would find an emoji there; reading character by
  // character finds only the second pair.
  const Case cases[] = {
      {"text around an emoji",
       Ascii("ab") + Bytes{0xF6, 0x40} + Ascii("c"),
       {Ascii("ab"), Ascii("c")},
       NativeUnits({'a', 'b', 0xE468, 'c'})},
      {"emoji first",
       Bytes{0xF3, 0x40} + hiragana,
       {hiragana},
       NativeUnits({0xE5CD, 0x3042, 0x3044})},
      {"emoji last",
       hiragana + Bytes{0xF7, 0xFC},
       {hiragana},
       NativeUnits({0x3042, 0x3044, 0xE5CC})},
      {"emoji side by side",
       Ascii("a") + Bytes{0xF3, 0x40, 0xF3, 0x52} + Ascii("b"),
       {Ascii("a"), Ascii("b")},
       NativeUnits({'a', 0xE5CD, 0xE5DF, 'b'})},
      {"a user-defined code beside the runs",
       Bytes{0xF4, 0x8E, 0xF4, 0x8D},
       {Bytes{0xF4, 0x8E}},
       NativeUnits({0xE33D, 0xEB88})},
      {"an emoji's bytes inside two characters",
       Bytes{0x81, 0xF6, 0x40, 0xF6, 0x40},
       {Bytes{0x81, 0xF6, 0x40}},
       NativeUnits({0x2021, '@', 0xE468})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ConvertTextCall> toUnicode;
    std::vector<ConvertTextCall> toShiftJIS;
    // Each stretch is one expected call in either direction. For the way back, its text is what
    // the host itself makes of the stretch in UTF-16.
    for (const Bytes& stretch : c.stretches) {
      toUnicode.push_back({kShiftJISEncoding, kUtf16NativeEncoding, stretch});
      toShiftJIS.push_back({kUtf16NativeEncoding, kShiftJISEncoding,
                            HostAlone(kShiftJISEncoding, kUtf16NativeEncoding, stretch).bytes});
    }
    {
      // The inner block ends this record of calls before the next one begins, so the two
      // directions are counted separately.
      ConvertTextCalls host;
      EXPECT_EQ(ShiftJISToUtf16(c.shiftJIS), Ok(c.utf16));
      EXPECT_EQ(host.calls(), toUnicode);
    }
    ConvertTextCalls host;
    EXPECT_EQ(Utf16ToShiftJIS(c.utf16), Ok(c.shiftJIS));
    EXPECT_EQ(host.calls(), toShiftJIS);
  }
}

TEST_F(EmojiConversion, ReadsOneShiftJISCharacterWithinItsBytes) {
  struct Case {
    Bytes bytes;
    uint16_t code;
    size_t length;
  };
  // Lead bytes run from 0x80 to 0x9F and from 0xE0 to 0xFC; the cases take both sides of each
  // limit. The half-width range 0xA0 to 0xDF stands alone, as does 0xFD. A lead byte with nothing
  // after it is read as a single byte, so the reader does not go past the end.
  const Case cases[] = {
      {{0x41, 0x42}, 0x41, 1},   {{0x7F, 0x80}, 0x7F, 1},   {{0x80, 0x40}, 0x8040, 2},
      {{0x9F, 0xFC}, 0x9FFC, 2}, {{0xA0, 0x40}, 0xA0, 1},   {{0xDF, 0x40}, 0xDF, 1},
      {{0xE0, 0x40}, 0xE040, 2}, {{0xF6, 0x40}, 0xF640, 2}, {{0xFC, 0xFC}, 0xFCFC, 2},
      {{0xFD, 0x40}, 0xFD, 1},   {{0x82}, 0x82, 1},         {{0xF6}, 0xF6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    const uint8_t* end = c.bytes.data() + c.bytes.size();
    lv::ShiftJISChar read = lv::TSML_ReadShiftJISChar(c.bytes.data(), end);
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.next, c.bytes.data() + c.length);
  }
  const uint8_t lead = 0xF6;
  // For an empty range the position does not move, so a loop has to test for the end itself before
  // it reads.
  EXPECT_EQ(lv::TSML_ReadShiftJISChar(&lead, &lead).next, &lead);
}

TEST_F(EmojiConversion, LeadByteAtTheEndGoesToTheHostWithItsStretch) {
  struct Case {
    Bytes shiftJIS;
    std::vector<Bytes> stretches;
    Bytes emoji;  // the code unit between the two stretches
  };
  const Case cases[] = {
      {Bytes{0x41, 0xF6, 0x40, 0x82}, {{0x41}, {0x82}}, NativeUnits({0xE468})},
      {Bytes{0xF6, 0x40, 0xF6}, {{}, {0xF6}}, NativeUnits({0xE468})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.shiftJIS));
    Result first = HostAlone(kShiftJISEncoding, kUtf16NativeEncoding, c.stretches[0]);
    Result last = HostAlone(kShiftJISEncoding, kUtf16NativeEncoding, c.stretches[1]);
    // Whether a lone lead byte is an error is the host's decision. If it refuses the byte, the
    // whole conversion fails with that error and the part already converted is not returned;
    // otherwise the emoji stands between the two results.
    Result expected = last.error ? Result{last.error, {}} : Ok(first.bytes + c.emoji + last.bytes);
    std::vector<ConvertTextCall> calls;
    // The second case starts with an emoji, so its first stretch is empty and must not cause a
    // call.
    for (const Bytes& stretch : c.stretches)
      if (!stretch.empty()) calls.push_back({kShiftJISEncoding, kUtf16NativeEncoding, stretch});
    ConvertTextCalls host;
    EXPECT_EQ(ShiftJISToUtf16(c.shiftJIS), expected);
    EXPECT_EQ(host.calls(), calls);
  }
}

TEST_F(EmojiConversion, OddLastByteOfUtf16IsNotRead) {
  const Bytes oddByte = {0x42};
  // The spare byte is tried after an emoji and after ordinary text, since the text can end in
  // either state. The third check goes through the general function.
  EXPECT_EQ(Utf16ToShiftJIS(NativeUnits({'a', 0xE468}) + oddByte), Ok({'a', 0xF6, 0x40}));
  EXPECT_EQ(Utf16ToShiftJIS(NativeUnits({0xE468, 'a'}) + oddByte), Ok({0xF6, 0x40, 'a'}));
  EXPECT_EQ(Convert(kUtf16NativeEncoding, kShiftJISEncoding, NativeUnits({0xE468}) + oddByte),
            Ok({0xF6, 0x40}));
  ConvertTextCalls host;
  // A single byte holds no complete unit, so the text counts as empty: success, no bytes and no
  // host call.
  EXPECT_EQ(Utf16ToShiftJIS(oddByte), Ok({}));
  EXPECT_EQ(host.calls(), std::vector<ConvertTextCall>{});
}

TEST_F(EmojiConversion, HostErrorsComeBackWithoutAHandle) {
  struct Case {
    const char* name;
    lv::TextEncoding from;
    lv::TextEncoding to;
    Bytes text;
  };
  // Bad text is placed before and after an emoji, so a failure is also met when part of the output
  // already exists. 0x7F is not a trail byte, 0xD800 has no second half, and C3 has to be followed
  // by a byte from 80 to BF.
  const Case cases[] = {
      {"not Shift-JIS before an emoji",
       kShiftJISEncoding,
       kUtf8Encoding,
       {0x41, 0xFF, 0xF6, 0x40, 0x42}},
      {"not Shift-JIS after an emoji",
       kShiftJISEncoding,
       kUtf16NativeEncoding,
       {0xF6, 0x40, 0x41, 0xF3, 0x7F}},
      {"not Shift-JIS between emoji",
       kShiftJISEncoding,
       kUtf16BigEndianEncoding,
       {0xF6, 0x40, 0x80, 0xF6, 0x40}},
      {"a character Shift-JIS lacks", kUtf16NativeEncoding, kShiftJISEncoding,
       NativeUnits({0xE468, 0x00E9})},
      {"a lone surrogate", kUtf16NativeEncoding, kShiftJISEncoding,
       NativeUnits({'a', 0xD800, 0xE468})},
      {"not UTF-8", kUtf8Encoding, kShiftJISEncoding, Utf8(0xE468) + Bytes{0xC3, 0x28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lv::OSErr hostError = HostAlone(c.from, c.to, c.text).error;
    // Makes sure the text really is one the host refuses; otherwise the comparison below would
    // expect a success with no bytes.
    EXPECT_NE(hostError, 0);
    EXPECT_EQ(Convert(c.from, c.to, c.text), (Result{hostError, {}}));
  }
}

TEST_F(EmojiConversion, AFailedAllocationComesBackWithoutAHandle) {
  // Emoji and ordinary stretches alternate, so the allocations of both kinds of step are among
  // those made to fail.
  const Bytes shiftJIS = Ascii("a") + Bytes{0xF6, 0x40} + Ascii("bc") + Bytes{0xF3, 0x40};
  const Bytes utf8 = Ascii("a") + Utf8(0xE468) + Ascii("bc") + Utf8(0xE5CD);
  struct Case {
    lv::TextEncoding from;
    lv::TextEncoding to;
    const Bytes& text;
  };
  const Case cases[] = {{kShiftJISEncoding, kUtf8Encoding, shiftJIS},
                        {kUtf8Encoding, kShiftJISEncoding, utf8}};
  for (const Case& c : cases) {
    // Armed with 0, the fault makes nothing fail and only counts the allocations of a clean run.
    // The count is read before the fault is disarmed.
    lvp::ArmFault(lvp::Fault::kAllocation, 0);
    Result clean = Convert(c.from, c.to, c.text);
    int64_t occasions = lvp::FaultOccasions(lvp::Fault::kAllocation);
    lvp::DisarmFault(lvp::Fault::kAllocation);
    ASSERT_EQ(clean.error, 0);
    // With no allocation counted, the loop below would not run and the test would pass without
    // checking anything.
    ASSERT_GT(occasions, 0);
    // Fails the first allocation, then the second, up to the last of the clean run. Each time the
    // result has to be the memory error with the caller's handle unchanged.
    for (int64_t nth = 1; nth <= occasions; ++nth) {
      SCOPED_TRACE(Hex(c.text) + "allocation " + std::to_string(nth));
      lvp::ArmFault(lvp::Fault::kAllocation, nth);
      Result failed = Convert(c.from, c.to, c.text);
      lvp::DisarmFault(lvp::Fault::kAllocation);
      EXPECT_EQ(failed, (Result{lv::kMemFullErr, {}}));
    }
  }
}

TEST_F(EmojiConversion, RefusesTextThatIsNotThere) {
  using Conversion = lv::OSErr (*)(const uint8_t*, int32_t, lv::Handle*);
  // The general conversion takes two more parameters, so a lambda fixes the encodings to give all
  // three the same signature.
  const Conversion conversions[] = {
      lv::TSML_ShiftJISToUTF16,
      lv::TSML_UTF16ToShiftJIS,
      [](const uint8_t* bytes, int32_t length, lv::Handle* h) {
        return lv::TSML_ConvertTextEncoding(kShiftJISEncoding, kUtf8Encoding, bytes, length, h);
      },
  };
  const uint8_t text[] = {0xF6, 0x40};
  for (Conversion convert : conversions) {
    EXPECT_EQ(IntoNewHandle([&](lv::Handle* h) { return convert(text, -1, h); }).error,
              lv::kParamErr);
    EXPECT_EQ(IntoNewHandle([&](lv::Handle* h) { return convert(nullptr, 2, h); }).error,
              lv::kParamErr);
    // Called directly, because IntoNewHandle would pass the address of its own variable and could
    // not try a null destination.
    EXPECT_EQ(convert(text, 2, nullptr), lv::kParamErr);
  }
}

TEST_F(EmojiConversion, OtherPairsOfEncodingsAreTheHostsAlone) {
  struct Case {
    lv::TextEncoding from;
    lv::TextEncoding to;
    Bytes text;
  };
  constexpr lv::TextEncoding kAscii = 0x0600;
  constexpr lv::TextEncoding kEucJapanese = 0x0920;
  // The second and third texts contain emoji codes, 0xF640 and U+E468. Between these encodings
  // they still go to the host unchanged, since the tables apply only between Shift-JIS and a
  // Unicode form.
  const Case cases[] = {
      {kShiftJISEncoding, kAscii, Ascii("ab")},
      {kShiftJISEncoding, kEucJapanese, {0x82, 0xA0, 0xF6, 0x40}},
      {kUtf8Encoding, kUtf16NativeEncoding, Utf8(0xE468)},
      {kEucJapanese, kUtf8Encoding, {0xA4, 0xA2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.text));
    Result alone = HostAlone(c.from, c.to, c.text);
    ConvertTextCalls host;
    EXPECT_EQ(Convert(c.from, c.to, c.text), alone);
    // One call with the caller's own encodings and the entire text shows that nothing was split
    // off or converted by way of another encoding.
    EXPECT_EQ(host.calls(), (std::vector<ConvertTextCall>{{c.from, c.to, c.text}}));
  }
}

}  // namespace
