// User data items and their texts by language.
#include <gtest/gtest.h>

#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/movie/UserData.h"
#include "tests/platform/movie/MovieTestHelpers.h"
#include "tests/support/BoxBuilder.h"

namespace {

using namespace lv::fourcc_literals;
using Bytes = std::vector<uint8_t>;
using lvtest::B;

TEST(UserData, TextsGoIntoItemsByIndexAndLanguage) {
  lv::UserDataRecord data;
  // Written as a number because the first character is outside ASCII and takes two bytes in UTF-8,
  // too many for a four-character literal.
  constexpr lv::FourCC kName = 0xA96E616D;  // '©nam'
  ASSERT_EQ(data.SetText(kName, 1, 11, B("ja")), 0);
  ASSERT_EQ(data.SetText(kName, 1, 0, B("en")), 0);
  ASSERT_EQ(data.SetText(kName, 1, 11, B("ja2")), 0);  // replaces the Japanese text
  // One item of this type exists, so index 2 is the next free one and adds an item. Index 4 would
  // then leave a gap at 3 and is refused, as is 0, since indexes start at 1.
  ASSERT_EQ(data.SetText(kName, 2, 0, B("second")), 0);
  EXPECT_EQ(data.SetText(kName, 4, 0, B("gap")), lv::kParamErr);
  EXPECT_EQ(data.SetText(kName, 0, 0, B("zero")), lv::kParamErr);
  data.AddItem("cprt"_4cc, B("raw"));

  ASSERT_EQ(data.CountOfType(kName), 2u);
  const lvp::UserDataItem* first = data.Find(kName, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->texts.size(), 2u);
  // The replaced text keeps its place ahead of the English one.
  EXPECT_EQ(first->texts[0].language, 11);
  EXPECT_EQ(first->texts[0].text, B("ja2"));
  EXPECT_EQ(first->texts[1].text, B("en"));
  EXPECT_EQ(data.Find(kName, 2)->texts[0].text, B("second"));
  EXPECT_EQ(data.Find(kName, 3), nullptr);
  EXPECT_EQ(data.Find("cprt"_4cc, 1)->data, B("raw"));

  // Later items of the type move down by one, so the old item 2 answers to index 1 and index 2 is
  // refused.
  ASSERT_EQ(data.Remove(kName, 1), 0);
  EXPECT_EQ(data.Find(kName, 1)->texts[0].text, B("second"));
  EXPECT_EQ(data.Remove(kName, 2), lv::kParamErr);
  EXPECT_EQ(data.Items().size(), 2u);
}

TEST(UserData, TheHostOperationAddsTextFromAHandle) {
  lv::UserDataRecord data;
  auto text = movietest::HandleOf(std::string("\xE6\x98\xA0\xE7\x94\xBB"));
  EXPECT_EQ(lvp::HostAddUserDataText(&data, text.get(), "titl"_4cc, 1, 11), 0);
  EXPECT_EQ(data.Find("titl"_4cc, 1)->texts[0].text.size(), 6u);
  EXPECT_EQ(lvp::HostAddUserDataText(nullptr, text.get(), "titl"_4cc, 1, 11), lv::kParamErr);
  EXPECT_EQ(lvp::HostAddUserDataText(&data, nullptr, "titl"_4cc, 1, 11), lv::kParamErr);
  // Only one item of this type exists, so 2 is the highest index that could be set.
  EXPECT_EQ(lvp::HostAddUserDataText(&data, text.get(), "titl"_4cc, 3, 11), lv::kParamErr);
  // A refusal is also kept as the last movie error, besides being returned.
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kParamErr);
}

}  // namespace
