// The known brands and the brand rules, and the brand as an importer instance keeps it from one
// import to the next.
#include <gtest/gtest.h>

#include <string>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "import3gpp/Brands.h"
#include "import3gpp/TopLevelScan.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;

// The result counts from one so that 0 can mean "not a known brand". Matching is exact in all four
// bytes: 'ruzE' is found at 7 while 'ruze' gives 0, and a zero code matches nothing.
TEST(Brands, IndexIsThePositionFromOne) {
  const struct {
    lv::FourCC brand;
    int index;
  } cases[] = {{"3gp5"_4cc, 1}, {"3g2a"_4cc, 2}, {"3gpf"_4cc, 3}, {"mmp4"_4cc, 4},
               {"kddi"_4cc, 5}, {"amc "_4cc, 6}, {"ruzE"_4cc, 7}, {"3gp6"_4cc, 8},
               {"isom"_4cc, 0}, {"3gp4"_4cc, 0}, {"ruze"_4cc, 0}, {0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(lv::FindBrandIndex(lv::kKnownBrands.data(), int(lv::kKnownBrands.size()), c.brand),
              c.index)
        << std::hex << c.brand;
  // The count bounds the search, and a count of zero or below finds nothing, even for the brand in
  // first place.
  EXPECT_EQ(lv::FindBrandIndex(lv::kKnownBrands.data(), 0, "3gp5"_4cc), 0);
  EXPECT_EQ(lv::FindBrandIndex(lv::kKnownBrands.data(), -3, "3gp5"_4cc), 0);
  // '3gp6' stands at 8, so a search of the first four entries has to miss it.
  EXPECT_EQ(lv::FindBrandIndex(lv::kKnownBrands.data(), 4, "3gp6"_4cc), 0) << "past the count";
  const lv::FourCC twice[] = {"kddi"_4cc, "kddi"_4cc};
  EXPECT_EQ(lv::FindBrandIndex(twice, 2, "kddi"_4cc), 1) << "the first match";
}

// In these cases only '3gp5' and '3g2a' give way to a major brand, and 'isom' replaces neither.
// Any other current brand stays, even when the file names a known one: '3gp4' with major '3gp6'
// remains '3gp4'. A zero major brand still replaces '3gp5', which leaves the brand zero.
TEST(Brands, FileTypeReplacesOnlyTheBrandsOfTheSubtypes) {
  const struct {
    lv::FourCC brand, major, after;
  } cases[] = {
      {"3gp5"_4cc, "3gp4"_4cc, "3gp4"_4cc},
      {"3gp5"_4cc, "isom"_4cc, "3gp5"_4cc},
      {"3g2a"_4cc, "kddi"_4cc, "kddi"_4cc},
      {"3g2a"_4cc, "isom"_4cc, "3g2a"_4cc},
      {"3g2a"_4cc, "3gp5"_4cc, "3gp5"_4cc},
      {"amc "_4cc, "3gp4"_4cc, "amc "_4cc},
      {"3gp4"_4cc, "3gp6"_4cc, "3gp4"_4cc},
      {"kddi"_4cc, "3g2a"_4cc, "kddi"_4cc},
      {"3gp5"_4cc, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lv::BrandAfterFileType(c.brand, c.major), c.after)
        << std::hex << c.brand << " " << c.major;
}

// Only '3gp5' changes; its 3GPP2 counterpart '3g2a' stays as it is.
TEST(Brands, OwnUuidBoxesMakeAPlain3gppBrandTheOperators) {
  EXPECT_EQ(lv::BrandAfterKeptUuid("3gp5"_4cc), "amc "_4cc);
  for (lv::FourCC stays : {"3g2a"_4cc, "kddi"_4cc, "3gp4"_4cc, "amc "_4cc, "isom"_4cc})
    EXPECT_EQ(lv::BrandAfterKeptUuid(stays), stays) << std::hex << stays;
}

// The MIME list that the instance reports follows its brand, which one import leaves for the
// next: opened as '3gp2' it reports the 3GPP2 list until a file's major brand changes that.
TEST(Brands, TheInstanceKeepsTheBrandAnImportLeft) {
  constexpr int16_t kImportFromDataRef = 16;
  constexpr int16_t kGetMimeTypes = 18;
  lvtest::Instance importer(lvtest::FindImporter("3gp2"_4cc, "krvo"_4cc));
  ASSERT_EQ(importer.OpenError(), 0);
  // Failures are reported with EXPECT because ASSERT needs a function that returns void. The
  // caller owns the returned list and has to release it once the text is copied.
  auto mime = [&] {
    lv::Handle list = nullptr;
    EXPECT_EQ(importer.Call(kGetMimeTypes, &list), 0);
    std::string text = list ? std::string(*list, size_t(lv::HostHandleLength(list))) : "";
    lv::HostReleaseHandle(list);
    return text;
  };
  // Each call makes its own data reference and movie, so the importer instance is the only thing
  // that can carry a brand from one import to the next.
  auto import = [&](const Bytes& file) {
    lvtest::HandleDataRef ref(file);
    lvp::MovieOwner movie = lvp::MakeMovie();
    int32_t flags = 0;
    return importer.Call(kImportFromDataRef, ref.get(), "hndl"_4cc, movie.get(),
                         static_cast<lv::Track>(nullptr), static_cast<lv::Track*>(nullptr),
                         lv::TimeValue(0), static_cast<lv::TimeValue*>(nullptr), int32_t(0),
                         &flags);
  };
  EXPECT_NE(mime().find("video/3gpp2"), std::string::npos);
  // Files without a movie box: the scan has run all the same.
  Bytes isom = Box("ftyp").Code("isom").U32(0).Code("isom").Build();
  EXPECT_EQ(import(isom), lv::kNoMovieFound);
  EXPECT_NE(mime().find("video/3gpp2"), std::string::npos) << "isom keeps 3g2a";
  // '3gp4' replaces the instance's '3g2a', although this import also ends without a movie.
  Bytes ftyp3gp4 = Box("ftyp").Code("3gp4").U32(0).Code("isom").Build();
  EXPECT_EQ(import(ftyp3gp4), lv::kNoMovieFound);
  std::string after = mime();
  EXPECT_EQ(after.find("video/3gpp2"), std::string::npos) << after;
  EXPECT_NE(after.find("video/mp4"), std::string::npos) << after;
  // The change is one way: the instance now holds '3gp4', which no later major brand replaces, so
  // a '3g2a' file cannot bring the 3GPP2 list back.
  Bytes ftyp3g2a = Box("ftyp").Code("3g2a").U32(0).Code("isom").Build();
  EXPECT_EQ(import(ftyp3g2a), lv::kNoMovieFound);
  EXPECT_EQ(mime().find("video/3gpp2"), std::string::npos) << "3gp4 stays";
}

}  // namespace
