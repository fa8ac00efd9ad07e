// The property box of the operator families: its items become Japanese texts of the movie's
// user data, numbers as decimal text, by the translation set of the brand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "import3gpp/Brands.h"
#include "import3gpp/PropertyUserData.h"
#include "platform/memory/Handles.h"
#include "platform/movie/Movie.h"
#include "platform/movie/UserData.h"
#include "tests/support/BoxBuilder.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lvtest;
using namespace lv::fourcc_literals;

// Builds property boxes in memory, hands them to TranslatePropertyBox with the set of a brand, and
// reads the texts back from a movie's user data. Translate wraps the bytes in a handle and checks
// its state afterwards; TextOf and ItemCount look at what arrived. They share movie_, so a loop
// whose cases add texts replaces it before each case. Two further tests check the set tables
// alone, without a movie.
constexpr lv::FourCC kName = 0xA96E616D;       // '©nam'
constexpr lv::FourCC kAuthor = 0xA9617574;     // '©aut'
constexpr lv::FourCC kCopyright = 0xA9637079;  // '©cpy'
constexpr lv::FourCC kComment = 0xA9646573;    // '©des'
constexpr lv::FourCC kSoftware = 0xA9737772;   // '©swr'
constexpr int16_t kJapanese = 11;

const Bytes kPropUuid = {0x70, 0x72, 0x6F, 0x70, 0xA8, 0x8C, 0x11, 0xD4,
                         0x81, 0x97, 0x00, 0x90, 0x27, 0x08, 0x77, 0x03};
// "タイトル①" in code page 932, the circled digit a vendor character.
const Bytes kTitle = {0x83, 0x5E, 0x83, 0x43, 0x83, 0x67, 0x83, 0x8B, 0x87, 0x40};

// The items start at byte 28, after 8 bytes of header, 16 of extended type and 4 zeros. The box is
// returned unbuilt, so a test can still declare a false size.
Box PropertyBox(std::initializer_list<Box> items) {
  return Box("uuid").Raw(kPropUuid).U32(0).Children(items);
}

// The index counts from one: 'kddi' is 5 and gets sets[4]. A brand that is not in the table takes
// the first set, not null.
const lv::TranslationSet* SetOf(lv::FourCC brand) {
  int index = lv::FindBrandIndex(lv::kKnownBrands.data(), int(lv::kKnownBrands.size()), brand);
  return lv::PickTranslationSet(lv::kTranslationSets.data(), lv::kTranslationSetCount, index);
}

class PropertyUserData : public testing::Test {
 protected:
  void SetUp() override { RegisterPlugin(); }

  lv::OSErr Translate(const Bytes& box, lv::FourCC brand = "kddi"_4cc) {
    lv::Handle h = HandleOf(box);
    lv::OSErr error = lv::TranslatePropertyBox(SetOf(brand), movie_.get(), h);
    // Checked while the handle is still valid. As an EXPECT it lets the release below run even
    // when it fails.
    EXPECT_FALSE(lvp::HandlePinned(h)) << "the box's state is put back";
    lv::HostReleaseHandle(h);
    return error;
  }

  // The Japanese text of the first item of a type; none when there is no such text.
  std::optional<Bytes> TextOf(lv::FourCC type) const {
    const lvp::UserDataItem* item = movie_->UserData().Find(type, 1);
    // None and an empty text are different answers: a skipped item gives std::nullopt, an empty
    // one Bytes{}.
    if (!item) return std::nullopt;
    EXPECT_EQ(item->texts.size(), 1u);
    if (item->texts.empty()) return std::nullopt;
    EXPECT_EQ(item->texts[0].language, kJapanese);
    return item->texts[0].text;
  }
  size_t ItemCount() const { return movie_->UserData().Items().size(); }

  lvp::MovieOwner movie_ = lvp::MakeMovie();
};

TEST_F(PropertyUserData, TitleBecomesJapaneseName) {
  ASSERT_EQ(Translate(PropertyBox({Box("titl").Raw(kTitle)}).Build()), 0);
  EXPECT_EQ(TextOf(kName), kTitle) << "code page 932 holds in the host's Japanese";
  EXPECT_EQ(ItemCount(), 1u);
}

TEST_F(PropertyUserData, EveryItemOfTheOperatorSet) {
  Bytes box = PropertyBox({Box("rght").Text("(c) KD"), Box("athr").Text("auth"),
                           Box("perf").Text("no record"), Box("titl").Raw(kTitle),
                           Box("memo").Text("memo"), Box("vrsn").U32(300)})
                  .Build();
  for (lv::FourCC brand : {"kddi"_4cc, "amc "_4cc}) {
    // Without a new movie, texts left by 'kddi' could satisfy the checks for 'amc '.
    movie_ = lvp::MakeMovie();
    ASSERT_EQ(Translate(box, brand), 0);
    EXPECT_EQ(TextOf(kCopyright), B("(c) KD"));
    EXPECT_EQ(TextOf(kAuthor), B("auth"));
    EXPECT_EQ(TextOf(kName), kTitle);
    EXPECT_EQ(TextOf(kComment), B("memo"));
    EXPECT_EQ(TextOf(kSoftware), B("300"));
    EXPECT_EQ(ItemCount(), 5u) << "'perf' has no record";
  }
}

// The four bytes are read as a signed 32-bit number, so 0xFFFFFFFF is -1 and 0x80000000 is the
// lowest value there is.
TEST_F(PropertyUserData, VersionsAreSignedDecimalText) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0x0000012C, "300"}, {0xFFFFFFFF, "-1"}, {0, "0"}, {0x80000000, "-2147483648"}};
  for (auto [number, text] : cases) {
    movie_ = lvp::MakeMovie();
    ASSERT_EQ(Translate(PropertyBox({Box("vrsn").U32(number)}).Build()), 0);
    EXPECT_EQ(TextOf(kSoftware), B(text));
  }
}

// A number that is not four bytes cannot be read, and adds nothing instead of an empty text.
TEST_F(PropertyUserData, VersionsOfAnotherSizeAddNothing) {
  // The title behind the two-byte version must still arrive: the walk skips the item and goes on.
  ASSERT_EQ(Translate(PropertyBox({Box("vrsn").U16(300), Box("titl").Raw(kTitle)}).Build()), 0);
  EXPECT_EQ(TextOf(kSoftware), std::nullopt);
  EXPECT_EQ(TextOf(kName), kTitle);
}

// Of the 16 payload bytes, 10 are title and 6 are zeros at the end, which are dropped.
TEST_F(PropertyUserData, PaddingZerosAreNotText) {
  ASSERT_EQ(Translate(PropertyBox({Box("titl").Raw(kTitle).Zeros(6)}).Build()), 0);
  EXPECT_EQ(TextOf(kName), kTitle);
}

// A set may hold records for these items, as 'mmp4' does for 'titl', but its setKind is not
// kSetTranslates, so the box is left alone with result 0.
TEST_F(PropertyUserData, OtherBrandsTranslateNothing) {
  Bytes box = PropertyBox({Box("titl").Raw(kTitle), Box("cprt").Text("c")}).Build();
  for (lv::FourCC brand : {"mmp4"_4cc, "3gp5"_4cc, "3gp6"_4cc, "isom"_4cc}) {
    EXPECT_EQ(Translate(box, brand), 0);
    EXPECT_EQ(ItemCount(), 0u);
  }
  lv::Handle h = HandleOf(box);
  EXPECT_EQ(lv::TranslatePropertyBox(nullptr, movie_.get(), h), 0);
  lv::HostReleaseHandle(h);
  EXPECT_EQ(ItemCount(), 0u);
}

// A good title comes first in each case. A size of 4 is below the 8-byte header and one of 400
// runs past the box; both end the walk with result 0, so the memo behind them is not reached.
TEST_F(PropertyUserData, MalformedItemsEndTheWalkQuietly) {
  const Box title = Box("titl").Raw(kTitle);
  const Box memo = Box("memo").Text("after");
  // The box says it is longer than its bytes: an item past them ends the walk.
  Bytes cutShort = PropertyBox({title, memo}).DeclaredSize(1000).Build();
  // The memo runs from byte 46 to 59, but 57 bytes remain. The bound has to be the handle's
  // length, as the memo would fit in the declared 1000.
  cutShort.resize(cutShort.size() - 2);
  const Bytes cases[] = {
      PropertyBox({title, Box("athr").U32(0).DeclaredSize(4), memo}).Build(),
      PropertyBox({title, Box("athr").U32(0).DeclaredSize(400), memo}).Build(),
      cutShort,
  };
  for (const Bytes& box : cases) {
    movie_ = lvp::MakeMovie();
    EXPECT_EQ(Translate(box), 0);
    EXPECT_EQ(TextOf(kName), kTitle) << "what came before stays";
    EXPECT_EQ(TextOf(kComment), std::nullopt);
  }
}

// A lone empty item makes 28 + 8 = 36 bytes and adds nothing, not even the empty text that the
// 45-byte box in EmptyTextsAreAdded gives.
TEST_F(PropertyUserData, SmallBoxesAddNothing) {
  Bytes exactly36 = PropertyBox({Box("titl")}).Build();
  ASSERT_EQ(exactly36.size(), 36u);
  EXPECT_EQ(Translate(exactly36), 0);
  EXPECT_EQ(Translate(PropertyBox({}).Build()), 0);
  EXPECT_EQ(Translate(Bytes{0, 0}), 0);
  EXPECT_EQ(ItemCount(), 0u);
}

// An empty item still has a text: an empty one.
TEST_F(PropertyUserData, EmptyTextsAreAdded) {
  ASSERT_EQ(Translate(PropertyBox({Box("titl"), Box("memo").Text("m")}).Build()), 0);
  EXPECT_EQ(TextOf(kName), Bytes{});
  EXPECT_EQ(TextOf(kComment), B("m"));
}

// In code page 932, 0x83 opens a two-byte character and 0x20 cannot be its second byte. Unlike a
// malformed size, this is returned as an error; the author stays and the memo is not reached.
TEST_F(PropertyUserData, AConversionErrorEndsTheWalkWithIt) {
  Bytes box =
      PropertyBox({Box("athr").Text("a"), Box("titl").U8(0x83).U8(0x20), Box("memo").Text("m")})
          .Build();
  EXPECT_EQ(Translate(box), lv::kParamErr);
  EXPECT_EQ(TextOf(kAuthor), B("a")) << "added before the error";
  EXPECT_EQ(TextOf(kComment), std::nullopt);
}

// Valid indexes run from 1 to the count, here 8, so 0, 9 and -3 all take sets[0].
TEST(TranslationSets, ComeByBrandIndex) {
  const lv::TranslationSet* sets = lv::kTranslationSets.data();
  EXPECT_EQ(lv::PickTranslationSet(sets, 8, 5), &sets[4]);
  EXPECT_EQ(lv::PickTranslationSet(sets, 8, 0), &sets[0]) << "unknown brands take the first";
  EXPECT_EQ(lv::PickTranslationSet(sets, 8, 9), &sets[0]);
  EXPECT_EQ(lv::PickTranslationSet(sets, 8, -3), &sets[0]);
  for (int i = 0; i < lv::kTranslationSetCount; ++i) {
    bool translates = i == 4 || i == 5;  // 'kddi' and 'amc '
    EXPECT_EQ(sets[i].setKind == lv::kSetTranslates, translates) << i;
  }
}

// The lookup does not depend on setKind: 'mmp4' and '3gp5' have records too, though their sets
// leave property boxes alone. A type without a record gives null.
TEST(TranslationSets, FindTheFirstRecordOfAnItemType) {
  const lv::TranslationRecord* title = lv::FindTranslation(SetOf("kddi"_4cc), "titl"_4cc);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->toType, kName);
  EXPECT_EQ(title->maxLength, 200);
  const lv::TranslationRecord* version = lv::FindTranslation(SetOf("amc "_4cc), "vrsn"_4cc);
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(version->itemFlags & lv::kItemIsNumber);
  EXPECT_EQ(lv::FindTranslation(SetOf("kddi"_4cc), "cprt"_4cc), nullptr);
  const lv::TranslationRecord* mobileTitle = lv::FindTranslation(SetOf("mmp4"_4cc), "titl"_4cc);
  ASSERT_NE(mobileTitle, nullptr);
  EXPECT_EQ(mobileTitle->toType, "name"_4cc);
  EXPECT_EQ(lv::FindTranslation(SetOf("3gp5"_4cc), "cprt"_4cc)->toType, "cprt"_4cc);
}

}  // namespace
