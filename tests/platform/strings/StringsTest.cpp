// The base services' strings as the importers use them: formatted numbers fetched as C text,
// with the allocators found by name.
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <string>

#include "tests/platform/strings/BaseObjectTesting.h"

namespace {

using lvtest::AllocatorNamed;

// The host call takes a va_list, so this wrapper builds one from its own arguments. va_start and
// va_end must stay paired in the same function.
void AppendFormat(lv::BaseMutableString string, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  lvp::HostStringAppendFormat(string, format, arguments);
  va_end(arguments);
}

// The string's text, or "(none)" when it cannot be fetched in that encoding and room.
std::string CText(lv::BaseString string, int32_t capacity = 64,
                  lv::TextEncoding encoding = 0x0600) {
  // The fill makes a missing terminator visible, because the text returned below would then run on
  // into the x's.
  std::string buffer(size_t(capacity), 'x');
  if (!lvp::HostStringGetCString(string, buffer.data(), capacity, encoding)) return "(none)";
  return buffer.c_str();
}

// Each test gets its own fixture with one string slot. TearDown also runs after a failed ASSERT,
// so the string is released on that path too; a slot still null is passed to the release, which
// accepts it.
class Strings : public testing::Test {
 protected:
  void TearDown() override { lvp::HostReleaseObject(string_); }

  // This overwrites the slot without releasing what it held. A test that calls it again must
  // release the earlier string first, as FormatDecimalNumbers does.
  lv::BaseMutableString Make(int32_t maxLength = 0) {
    string_ = lvp::HostStringCreateMutable(AllocatorNamed(lv::kDefaultAllocatorSymbol), maxLength);
    return string_;
  }

  lv::BaseMutableString string_ = nullptr;
};

TEST(Allocators, AreFoundByName) {
  lv::BaseAllocator defaultAllocator = AllocatorNamed(lv::kDefaultAllocatorSymbol);
  lv::BaseAllocator nullAllocator = AllocatorNamed(lv::kNullAllocatorSymbol);
  EXPECT_NE(defaultAllocator, nullptr);
  EXPECT_NE(nullAllocator, nullptr);
  EXPECT_NE(defaultAllocator, nullAllocator);
  EXPECT_EQ(lvp::HostLookupDataSymbol("kNoSuchAllocator"), nullptr);
  EXPECT_EQ(lvp::HostLookupDataSymbol(nullptr), nullptr);
}

TEST(Allocators, OutliveReleases) {
  lv::BaseAllocator allocator = AllocatorNamed(lv::kDefaultAllocatorSymbol);
  // Allocators go through the same release call as other objects. These releases, which no
  // creation paid for, must leave the allocator able to create the string below.
  lvp::HostReleaseObject(allocator);
  lvp::HostReleaseObject(allocator);
  lv::BaseMutableString string = lvp::HostStringCreateMutable(allocator, 0);
  EXPECT_NE(string, nullptr);
  lvp::HostReleaseObject(string);
  lvp::HostReleaseObject(nullptr);
}

TEST(Allocators, OnlyTheDefaultCreates) {
  lv::BaseMutableString made = lvp::HostStringCreateMutable(nullptr, 0);
  EXPECT_NE(made, nullptr) << "none stands for the default allocator";
  lvp::HostReleaseObject(made);
  // The null allocator is a real object but creates nothing, whereas a null pointer stands for the
  // default. A negative limit is refused as well.
  EXPECT_EQ(lvp::HostStringCreateMutable(AllocatorNamed(lv::kNullAllocatorSymbol), 0), nullptr);
  EXPECT_EQ(lvp::HostStringCreateMutable(AllocatorNamed(lv::kDefaultAllocatorSymbol), -1), nullptr);
}

TEST_F(Strings, FormatDecimalNumbers) {
  const std::pair<int, const char*> cases[] = {
      {300, "300"}, {-1, "-1"}, {0, "0"}, {INT_MIN, "-2147483648"}, {INT_MAX, "2147483647"}};
  for (auto [value, text] : cases) {
    // Releases the string of the previous pass; on the first pass the slot is null.
    lvp::HostReleaseObject(string_);
    ASSERT_NE(Make(), nullptr);
    AppendFormat(string_, "%d", value);
    EXPECT_EQ(lvp::HostStringLength(string_), int32_t(std::string(text).size()));
    EXPECT_EQ(CText(string_), text);
  }
}

TEST_F(Strings, FormatsAppend) {
  ASSERT_NE(Make(), nullptr);
  EXPECT_EQ(lvp::HostStringLength(string_), 0);
  EXPECT_EQ(CText(string_), "");
  AppendFormat(string_, "v%d.", 7);
  // Each call adds to the end: "v7." comes first, then "rc-" and 10 as two hexadecimal digits,
  // "0a".
  AppendFormat(string_, "%s-%02x", "rc", 10);
  EXPECT_EQ(CText(string_), "v7.rc-0a");
}

TEST_F(Strings, LengthCountsSixteenBitUnits) {
  ASSERT_NE(Make(), nullptr);
  // The accented letter is one unit and the emoji a surrogate pair, so the length is 3, although
  // the UTF-8 text has 6 bytes.
  AppendFormat(string_, "%s", "\u00e9\U0001F600");
  EXPECT_EQ(lvp::HostStringLength(string_), 3);
  EXPECT_EQ(CText(string_, 64, 0x08000100), "\u00e9\U0001F600");
  EXPECT_EQ(CText(string_), "(none)") << "not ASCII";
}

TEST_F(Strings, CTextNeedsRoomForItsTerminator) {
  ASSERT_NE(Make(), nullptr);
  AppendFormat(string_, "%d", 300);
  // The capacity includes the terminator: "300" needs 4 bytes, and with 3 the call fails without
  // giving a shortened text.
  EXPECT_EQ(CText(string_, 3), "(none)");
  EXPECT_EQ(CText(string_, 4), "300");
  EXPECT_FALSE(lvp::HostStringGetCString(string_, nullptr, 4, 0x0600));
  // The temporary buffer lives until the end of the full expression, so it is valid throughout the
  // call.
  EXPECT_FALSE(lvp::HostStringGetCString(nullptr, std::string(4, ' ').data(), 4, 0x0600));
}

TEST_F(Strings, KeepTheirLimit) {
  ASSERT_NE(Make(3), nullptr);
  AppendFormat(string_, "%s", "ab");
  // "ab" and "cd" would make 4 units against a limit of 3. Nothing of "cd" is kept, so the single
  // "c" appended next still fits exactly.
  AppendFormat(string_, "%s", "cd");
  EXPECT_EQ(CText(string_), "ab") << "an append that would pass the limit appends nothing";
  AppendFormat(string_, "%s", "c");
  EXPECT_EQ(CText(string_), "abc");
}

TEST_F(Strings, TextsThatAreNotUtf8AppendNothing) {
  ASSERT_NE(Make(), nullptr);
  AppendFormat(string_, "%s", "ok");
  // The argument is not valid UTF-8, and the append is dropped whole: the "(" that is valid by
  // itself does not arrive either.
  AppendFormat(string_, "%s", "\xC3\x28");
  EXPECT_EQ(CText(string_), "ok");
}

}  // namespace
