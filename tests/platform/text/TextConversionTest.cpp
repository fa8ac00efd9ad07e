// Conversion between the host's encodings through the C library's converter, and the texts
// that the application shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"
#include "platform/text/TextEncodings.h"
#include "platform/text/UserDataText.h"
#include "tests/support/BoxBuilder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using lvtest::B;

// The outcome of one Convert call. The bytes are a copy, so the handle is already released when a
// test compares them. handleMade tells a missing handle from a handle with no bytes, which look
// the same in bytes.
struct Converted {
  lv::OSErr error;
  Bytes bytes;
  bool handleMade;
};

// Runs one conversion and takes over the handle it yields: the bytes are copied out, then the
// handle is disposed of, so a test has nothing to release. Errors are passed on unchecked, because
// one test expects 0 and another expects kParamErr.
Converted Convert(lv::TextEncoding from, lv::TextEncoding to, const Bytes& text) {
  // Starting from a value other than null matters for the failure cases. Had h begun as null, a
  // converter that left it untouched could not be told from one that cleared it.
  lv::Handle h = reinterpret_cast<lv::Handle>(&h);  // not a handle: it must be replaced
  lv::OSErr error = lvp::HostConvertText(from, to, text.data(), int32_t(text.size()), &h);
  Converted result{error, {}, h != nullptr};
  if (h) {
    // A handle points to the pointer to its data, so one dereference gives the first byte. Both
    // this pointer and HandleSize have to be used before the handle is disposed of.
    const auto* data = reinterpret_cast<const uint8_t*>(*h);
    result.bytes.assign(data, data + lvp::HandleSize(h));
    lvp::DisposeHandle(h);
  }
  return result;
}

// One row for either table test. The failure table leaves expected empty and does not compare it;
// name is printed when a check fails.
struct Case {
  const char* name;
  lv::TextEncoding from;
  lv::TextEncoding to;
  Bytes text;
  Bytes expected;
};

TEST(TextConversion, ConvertsBetweenTheHostsEncodings) {
  // The byte counts differ between the two sides. In the first row 11 bytes of UTF-8 (2 + 1 + 4 +
  // 1 + 3) become 8 bytes, one for each character. In the row of surrogates, D83D DE00 is 0x10000
  // + (0x3D << 10) + 0x200 = U+1F600, a single character.
  const Case cases[] = {
      {"copyright sign of the host's Roman encoding",
       lvp::kEncodingUtf8,
       lvp::kEncodingHostRoman,
       B("\u00a9 2008 \u2022"),
       {0xA9, ' ', '2', '0', '0', '8', ' ', 0xA5}},
      {"from the host's Roman encoding",
       lvp::kEncodingHostRoman,
       lvp::kEncodingUtf8,
       {0xA9, 0xD2, 0xD3},
       B("\u00a9\u201c\u201d")},
      {"Shift-JIS",
       lvp::kEncodingUtf8,
       lvp::kEncodingShiftJis,
       B("\u65e5\u672c"),
       {0x93, 0xFA, 0x96, 0x7B}},
      {"code page 932 to the host's Japanese, vendor characters included",
       lvp::kEncodingDosJapanese,
       lvp::kEncodingHostJapanese,
       {0x83, 0x5E, 0x87, 0x40},
       {0x83, 0x5E, 0x87, 0x40}},
      {"the host's Japanese to UTF-8",
       lvp::kEncodingHostJapanese,
       lvp::kEncodingUtf8,
       {0x83, 0x5E, 0x83, 0x43},
       B("\u30bf\u30a4")},
      {"UTF-16 with a big-endian mark",
       lvp::kEncodingUtf16,
       lvp::kEncodingUtf8,
       {0xFE, 0xFF, 0x00, 0xA9, 0x00, 'A'},
       B("\u00a9A")},
      {"UTF-16 with a little-endian mark",
       lvp::kEncodingUtf16,
       lvp::kEncodingUtf8,
       {0xFF, 0xFE, 0xA9, 0x00, 'A', 0x00},
       B("\u00a9A")},
      {"UTF-16 without a mark is big-endian",
       lvp::kEncodingUtf16,
       lvp::kEncodingUtf8,
       {0x00, 'A'},
       B("A")},
      {"written UTF-16 has no mark", lvp::kEncodingUtf8, lvp::kEncodingUtf16, B("A"), {0x00, 'A'}},
      {"UTF-16 little-endian to the host's Roman encoding",
       lvp::kEncodingUtf16LE,
       lvp::kEncodingHostRoman,
       {0xA9, 0x00, 'x', 0x00},
       {0xA9, 'x'}},
      {"a pair of surrogates",
       lvp::kEncodingUtf16BE,
       lvp::kEncodingUtf8,
       {0xD8, 0x3D, 0xDE, 0x00},
       B("\U0001F600")},
      {"ASCII", lvp::kEncodingUtf8, lvp::kEncodingAscii, B("300"), B("300")},
      {"nothing", lvp::kEncodingUtf8, lvp::kEncodingHostRoman, {}, {}},
  };
  for (const Case& c : cases) {
    // For the row "nothing" the vector is empty and its data pointer may be null, so a null text
    // of length 0 has to be accepted. ArgumentsAreChecked refuses null with length 1.
    Converted result = Convert(c.from, c.to, c.text);
    EXPECT_EQ(result.error, 0) << c.name;
    EXPECT_EQ(result.bytes, c.expected) << c.name;
  }
}

// A text that cannot be converted whole is an error, never a shorter text.
TEST(TextConversion, FailuresAreErrorsWithoutAText) {
  // Several rows begin with a good 'a' or "ab", so the converter can have written output before it
  // meets the fault, and that output has to be dropped. E6 97 are the first two bytes of a
  // three-byte character, and 0x83 needs a second byte after it. The bytes 87 40 fail here for
  // plain Shift-JIS, although they pass unchanged to the host's Japanese in the test above.
  const Case cases[] = {
      {"malformed UTF-8", lvp::kEncodingUtf8, lvp::kEncodingHostRoman, {'a', 0xC3, 0x28}, {}},
      {"UTF-8 cut inside a character",
       lvp::kEncodingUtf8,
       lvp::kEncodingUtf16BE,
       {'a', 0xE6, 0x97},
       {}},
      {"a character the host's Roman encoding lacks",
       lvp::kEncodingUtf8,
       lvp::kEncodingHostRoman,
       B("ab\u65e5"),
       {}},
      {"a vendor character plain Shift-JIS lacks",
       lvp::kEncodingDosJapanese,
       lvp::kEncodingShiftJis,
       {0x87, 0x40},
       {}},
      {"a lead byte without its trail byte",
       lvp::kEncodingHostJapanese,
       lvp::kEncodingUtf8,
       {'a', 0x83},
       {}},
      {"an odd byte of UTF-16", lvp::kEncodingUtf16BE, lvp::kEncodingUtf8, {0x00, 'A', 0x00}, {}},
      {"a lone surrogate", lvp::kEncodingUtf16BE, lvp::kEncodingUtf8, {0xDC, 0x00}, {}},
      {"an encoding the host does not have", 0x7777, lvp::kEncodingUtf8, B("a"), {}},
      {"into an encoding the host does not have", lvp::kEncodingUtf8, 0x7777, B("a"), {}},
  };
  for (const Case& c : cases) {
    Converted result = Convert(c.from, c.to, c.text);
    EXPECT_EQ(result.error, lv::kParamErr) << c.name;
    // Convert hands in a value that is not null, so this holds only if the converter itself writes
    // null when it fails.
    EXPECT_FALSE(result.handleMade) << c.name;
  }
}

// The encodings are valid and equal, which leaves the bad argument as the reason for the error: a
// negative length, a null text with a length of 1, and no place for the result.
TEST(TextConversion, ArgumentsAreChecked) {
  lv::Handle h = nullptr;
  EXPECT_EQ(lvp::HostConvertText(lvp::kEncodingUtf8, lvp::kEncodingUtf8, "a", -1, &h),
            lv::kParamErr);
  EXPECT_EQ(lvp::HostConvertText(lvp::kEncodingUtf8, lvp::kEncodingUtf8, nullptr, 1, &h),
            lv::kParamErr);
  EXPECT_EQ(lvp::HostConvertText(lvp::kEncodingUtf8, lvp::kEncodingUtf8, "a", 1, nullptr),
            lv::kParamErr);
  // One look after the calls is enough: h began as null, and neither refused call that received it
  // may have stored a handle.
  EXPECT_EQ(h, nullptr);
}

// The output grows while the converter asks for room.
TEST(TextConversion, LongTextsConvertWhole) {
  std::string text;
  // One round adds 2 + 4 bytes of UTF-8, so the text is 300000 bytes long. In UTF-16 the round
  // also takes 6 bytes: 2 for the first character and 4 for the pair of surrogates.
  for (int i = 0; i < 50000; ++i) text += "\u00e9\U0001F600";
  Converted wide = Convert(lvp::kEncodingUtf8, lvp::kEncodingUtf16LE, B(text));
  // A failure ends the test here, since the way back takes wide.bytes as its input.
  ASSERT_EQ(wide.error, 0);
  EXPECT_EQ(wide.bytes.size(), 50000u * 6);
  Converted back = Convert(lvp::kEncodingUtf16LE, lvp::kEncodingUtf8, wide.bytes);
  ASSERT_EQ(back.error, 0);
  EXPECT_EQ(back.bytes, B(text));
}

TEST(UserDataTextToUtf8, ReadsTheEncodingOfTheLanguage) {
  const Bytes hostRoman = {0xA9, ' ', '2', '0', '0', '8'};
  EXPECT_EQ(lvp::UserDataTextToUtf8(0, hostRoman), "\u00a9 2008");
  EXPECT_EQ(lvp::UserDataTextToUtf8(11, Bytes{0x83, 0x5E, 0x83, 0x43}), "\u30bf\u30a4");
  EXPECT_EQ(lvp::UserDataTextToUtf8(32, Bytes{0x90, 0xE0}), "\u0420\u0430");
  EXPECT_EQ(lvp::UserDataTextToUtf8(21, B("\u0939")), "\u0939");
  // An empty text is a result of its own. std::nullopt stands for bytes that cannot be converted,
  // as in the next check, where the good 'a' before the cut character is not returned either.
  EXPECT_EQ(lvp::UserDataTextToUtf8(0, Bytes{}), "");
  EXPECT_EQ(lvp::UserDataTextToUtf8(11, Bytes{'a', 0x83}), std::nullopt);
  EXPECT_EQ(lvp::UserDataTextToUtf8(200, Bytes{0xC3, 0x28}), std::nullopt)
      << "a code without a language reads as UTF-8";
}

}  // namespace
