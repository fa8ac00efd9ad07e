// The top-level scan on small files: where it ends, what it keeps in the instance, how it
// refines the brand, and what the import reports for files in which it finds no movie or that
// it is not to open at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "import3gpp/TopLevelScan.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;

// Runs the top-level scan over small files built in memory and compares the result code, the brand
// and the kept boxes with what each layout should give. Cases puts the boxes together into files,
// and two tests walk that list: one calls the scan directly, the other sends the rows without a
// movie box through the importer component. Handles that a scan keeps belong to the returned
// instance, so Release follows once they are compared. The last test checks the importer's
// arguments instead.
Bytes Moov(uint32_t timeScale = 600) {
  return Box("moov").Child(Box("mvhd").Full(0, 0).U32(0).U32(0).U32(timeScale).Zeros(84)).Build();
}
// The box of Moov, still unbuilt for Build64. Both must stay alike byte for byte, because a 64-bit
// MoovBox(1000) is expected to be kept as Moov(1000).
Box MoovBox(uint32_t timeScale = 600) {
  return Box("moov").Child(Box("mvhd").Full(0, 0).U32(0).U32(0).U32(timeScale).Zeros(84));
}
Bytes Mdat(size_t n = 40) {
  return Box("mdat").Zeros(n).Build();
}
// 20 bytes: the header, the major brand, a version and one compatible brand. The row with an ftyp
// of 16 bytes lacks the last and expects kParamErr.
Bytes Ftyp(const char (&major)[5]) {
  return Box("ftyp").Code(major).U32(0x200).Code("isom").Build();
}
// Without payload this is 8 + 16 + 4 = 28 bytes; the rows with a uuid of 27 bytes are one short.
// It is returned unbuilt so that a case can add children, declare another size or use Build64.
Box OwnUuid(const std::array<uint8_t, 16>& extendedType, const std::string& payload) {
  return Box("uuid").Raw(extendedType.data(), 16).U32(0).Text(payload);
}
Bytes Tsml() {
  return OwnUuid(lv::kTsmlUuid, "<tsml/>").Build();
}
Bytes Prop() {
  return OwnUuid(lv::kPropUuid, "").Child(Box("titl").Text("T")).Build();
}
// A header with a 64-bit size and no more of the box.
Bytes LargeHeader(const char (&type)[5], uint64_t size) {
  // A 32-bit size of 1 says that the real size follows the type in 8 bytes, highest byte first: 1
  // << 32 becomes 00 00 00 01 00 00 00 00.
  Bytes out{0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(type[i]));
  for (int i = 7; i >= 0; --i) out.push_back(uint8_t(size >> (8 * i)));
  return out;
}
Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// startBrand is what the instance holds before the scan; brand and the boxes are what it must hold
// afterwards. A result of 0 without a movieBox is a scan that ended without error but kept no
// movie.
struct ScanCase {
  const char* name;
  Bytes file;
  lv::FourCC startBrand;
  lv::OSErr result;
  lv::FourCC brand;
  std::optional<Bytes> movieBox;  // what the instance keeps, none for nothing
  std::optional<Bytes> tsmlBox = std::nullopt;
  std::optional<Bytes> propBox = std::nullopt;
};

const lv::FourCC k3gp5 = "3gp5"_4cc;

// The last rows show the brand rules. The first ftyp replaces '3gp5' when its major brand is
// '3gp4', '3gp6' or 'kddi', while 'isom' leaves it. A kept uuid box turns '3gp5' into 'amc ',
// which a later ftyp no longer changes, but leaves 'kddi' and '3g2a' as they are.
std::vector<ScanCase> Cases() {
  Bytes unknownUuid = Box("uuid").Zeros(16).U32(0).Build();
  // A size below its own header, such as 7 or a 64-bit 15, gives kNoMovieFound. A moov declaring
  // 200 bytes where 28 exist, or 4 stray bytes where a header needs 8, gives kEofErr, while a file
  // that ends exactly after a box gives 0. A uuid or ftyp that is too short or above 4 GB gives
  // kParamErr. The scan ends at the first moov, so the size of a second one does not matter.
  return {
      {"an XML document", Text("<?xml version=\"1.0\"?><text3GTrack/>"), k3gp5, 0, k3gp5, {}},
      {"first box of size 0",
       Concat({Box("mdat").DeclaredSize(0).Zeros(8).Build(), Moov()}),
       k3gp5,
       lv::kNoMovieFound,
       k3gp5,
       {}},
      {"a box smaller than its header",
       Box("free").DeclaredSize(7).Zeros(8).Build(),
       k3gp5,
       lv::kNoMovieFound,
       k3gp5,
       {}},
      {"a 64-bit size of 0",
       Concat({LargeHeader("free", 0), Moov()}),
       k3gp5,
       lv::kNoMovieFound,
       k3gp5,
       {}},
      {"a 64-bit size below its header",
       Concat({LargeHeader("free", 15), Moov()}),
       k3gp5,
       lv::kNoMovieFound,
       k3gp5,
       {}},
      {"mdat before moov", Concat({Ftyp("3gp4"), Mdat(), Moov()}), k3gp5, 0, "3gp4"_4cc, Moov()},
      {"a second moov is never read",
       Concat({Moov(600), Box("moov").DeclaredSize(0xFFFFFFF0).Zeros(8).Build()}), k3gp5, 0, k3gp5,
       Moov(600)},
      {"a 64-bit moov is kept with an ordinary header", Concat({MoovBox(1000).Build64(), Mdat()}),
       k3gp5, 0, k3gp5, Moov(1000)},
      {"a moov above 4 GB is not stored",
       Concat({LargeHeader("moov", uint64_t(1) << 32), Mdat()}),
       k3gp5,
       0,
       k3gp5,
       {}},
      {"a 'text' box ends the scan",
       Concat({Box("text").Zeros(4).Build(), Moov()}),
       k3gp5,
       0,
       k3gp5,
       {}},
      {"data that end after whole boxes", Concat({Ftyp("3gp6"), Mdat()}), k3gp5, 0, "3gp6"_4cc, {}},
      {"no data at all", {}, k3gp5, 0, k3gp5, {}},
      {"bytes after the last box",
       Concat({Mdat(), Bytes{0, 0, 0, 9}}),
       k3gp5,
       lv::kEofErr,
       k3gp5,
       {}},
      {"a moov declaring more than the file has",
       Box("moov").DeclaredSize(200).Zeros(20).Build(),
       k3gp5,
       lv::kEofErr,
       k3gp5,
       {}},
      {"a moov declaring more than a handle holds",
       Box("moov").DeclaredSize(0x90000000).Zeros(20).Build(),
       k3gp5,
       lv::kEofErr,
       k3gp5,
       {}},
      {"a property uuid declaring more than the file has",
       OwnUuid(lv::kPropUuid, "").DeclaredSize(0xFFFFFF00).Build(),
       k3gp5,
       lv::kEofErr,
       k3gp5,
       {}},
      {"an ftyp declaring more than the file has",
       Box("ftyp").Code("3gp4").U32(0).Code("isom").DeclaredSize(0x80000000).Build(),
       k3gp5,
       lv::kEofErr,
       k3gp5,
       {}},
      {"a uuid of 27 bytes",
       Concat({Box("uuid").Zeros(19).Build(), Moov()}),
       k3gp5,
       lv::kParamErr,
       k3gp5,
       {}},
      {"a property uuid of 27 bytes",
       Concat({Box("uuid").Raw(lv::kPropUuid.data(), 16).Zeros(3).Build(), Moov()}),
       k3gp5,
       lv::kParamErr,
       k3gp5,
       {}},
      {"a uuid above 4 GB",
       Concat({LargeHeader("uuid", uint64_t(1) << 32), Moov()}),
       k3gp5,
       lv::kParamErr,
       k3gp5,
       {}},
      {"an ftyp of 16 bytes",
       Concat({Box("ftyp").Code("3gp4").U32(0).Build(), Moov()}),
       k3gp5,
       lv::kParamErr,
       k3gp5,
       {}},
      {"an ftyp above 4 GB",
       Concat({LargeHeader("ftyp", uint64_t(1) << 33), Moov()}),
       k3gp5,
       lv::kParamErr,
       k3gp5,
       {}},
      {"a uuid of another kind is passed over", Concat({unknownUuid, Moov()}), k3gp5, 0, k3gp5,
       Moov()},
      {"a uuid of another kind is passed over unread",
       Concat({Box("uuid").Zeros(20).DeclaredSize(0xFFFFFF00).Build()}),
       k3gp5,
       lv::kEofErr,
       k3gp5,
       {}},
      // Brands.
      {"major brand isom keeps 3gp5", Concat({Ftyp("isom"), Moov()}), k3gp5, 0, k3gp5, Moov()},
      {"major brand 3gp4 replaces 3gp5", Concat({Ftyp("3gp4"), Moov()}), k3gp5, 0, "3gp4"_4cc,
       Moov()},
      {"a later ftyp changes nothing", Concat({Ftyp("3gp4"), Ftyp("3gp6"), Moov()}), k3gp5, 0,
       "3gp4"_4cc, Moov()},
      {"kddi, then a TSML box", Concat({Ftyp("kddi"), Tsml(), Moov()}), k3gp5, 0, "kddi"_4cc,
       Moov(), Tsml()},
      {"a property box without ftyp", Concat({Prop(), Moov()}), k3gp5, 0, "amc "_4cc, Moov(),
       std::nullopt, Prop()},
      {"a TSML box before the ftyp", Concat({Tsml(), Ftyp("3gp6"), Moov()}), k3gp5, 0, "amc "_4cc,
       Moov(), Tsml()},
      {"a kept uuid with a 64-bit size", Concat({OwnUuid(lv::kPropUuid, "x").Build64(), Moov()}),
       k3gp5, 0, "amc "_4cc, Moov(), std::nullopt, OwnUuid(lv::kPropUuid, "x").Build()},
      {"opened as amc: ftyp changes nothing", Concat({Ftyp("3gp4"), Moov()}), "amc "_4cc, 0,
       "amc "_4cc, Moov()},
      {"opened as 3gp2: kddi", Concat({Ftyp("kddi"), Moov()}), "3g2a"_4cc, 0, "kddi"_4cc, Moov()},
      {"opened as 3gp2: isom keeps 3g2a", Concat({Ftyp("isom"), Moov()}), "3g2a"_4cc, 0, "3g2a"_4cc,
       Moov()},
      {"opened as 3gp2: a property box keeps 3g2a", Concat({Prop(), Moov()}), "3g2a"_4cc, 0,
       "3g2a"_4cc, Moov(), std::nullopt, Prop()},
  };
}

// Copies the bytes out, so the result outlives the handle. A null handle gives none, which is not
// the same as a handle of length 0.
std::optional<Bytes> BytesOf(lv::Handle h) {
  if (!h) return std::nullopt;
  return Bytes(*h, *h + lv::HostHandleLength(h));
}

struct Scanned {
  lv::OSErr result;
  lv::Eat3GPPInstance instance;
};

// The instance comes by value, so the kept handles are in the returned copy and not in the
// caller's instance.
Scanned Scan(const Bytes& file, lv::Eat3GPPInstance instance) {
  lvtest::OpenData data(file);
  int64_t position = 0;
  lv::OSErr result = lv::ScanTopLevelBoxes(&instance, data.get(), &position);
  return {result, instance};
}

// The fields keep their old pointers, so the instance must not be scanned with or released again.
void Release(lv::Eat3GPPInstance& instance) {
  lv::HostReleaseHandle(instance.movieBox);
  lv::HostReleaseHandle(instance.tsmlBox);
  lv::HostReleaseHandle(instance.propBox);
}

TEST(TopLevelScan, KeepsAndRefinesWhatEachLayoutSays) {
  for (const ScanCase& c : Cases()) {
    lv::Eat3GPPInstance start{};
    start.brand = c.startBrand;
    Scanned s = Scan(c.file, start);
    // EXPECT and not ASSERT, so that a failing row still releases its handles and the later rows
    // still run.
    EXPECT_EQ(s.result, c.result) << c.name;
    EXPECT_EQ(s.instance.brand, c.brand) << c.name;
    EXPECT_EQ(BytesOf(s.instance.movieBox), c.movieBox) << c.name;
    EXPECT_EQ(BytesOf(s.instance.tsmlBox), c.tsmlBox) << c.name;
    EXPECT_EQ(BytesOf(s.instance.propBox), c.propBox) << c.name;
    Release(s.instance);
  }
}

// The boxes an earlier scan kept belong to the earlier file; the brand stays.
TEST(TopLevelScan, ASecondScanKeepsNoBoxOfTheFirstFile) {
  lv::Eat3GPPInstance start{};
  start.brand = k3gp5;
  Scanned first = Scan(Concat({Prop(), Tsml(), Moov()}), start);
  ASSERT_EQ(first.result, 0);
  ASSERT_NE(first.instance.propBox, nullptr);
  // Stands in for an import that takes the movie box. Without the null below, the second scan
  // would be given a dangling handle.
  lv::HostReleaseHandle(first.instance.movieBox);
  first.instance.movieBox = nullptr;  // taken by the import
  Scanned second = Scan(Concat({Ftyp("3gp4"), Moov(90)}), first.instance);
  EXPECT_EQ(second.result, 0);
  EXPECT_EQ(second.instance.propBox, nullptr);
  EXPECT_EQ(second.instance.tsmlBox, nullptr);
  // The property box of the first file turned '3gp5' into 'amc ', and the ftyp of the second no
  // longer changes that.
  EXPECT_EQ(second.instance.brand, "amc "_4cc);
  EXPECT_EQ(BytesOf(second.instance.movieBox), Moov(90));
  Release(second.instance);
}

TEST(TopLevelScan, BoxHeadersAdvanceByTheirSize) {
  // The moov of 116 bytes grows to 124 with a 64-bit size and the mdat takes 11, so the position
  // goes from 0 to 124 to 135, the end of the file.
  Bytes file = Concat({MoovBox().Build64(), Mdat(3)});
  lvtest::OpenData data(file);
  int64_t position = 0;
  lv::FourCC type = 0;
  uint64_t size = 0;
  uint32_t headerLength = 99;
  ASSERT_EQ(lv::ReadTopLevelBoxHeader(data.get(), &position, &type, &size, &headerLength), 0);
  EXPECT_EQ(type, "moov"_4cc);
  EXPECT_EQ(headerLength, 16u);
  EXPECT_EQ(size, Moov().size() + 8);
  EXPECT_EQ(position, int64_t(size));
  ASSERT_EQ(lv::ReadTopLevelBoxHeader(data.get(), &position, &type, &size, &headerLength), 0);
  EXPECT_EQ(type, "mdat"_4cc);
  EXPECT_EQ(headerLength, 8u);
  EXPECT_EQ(position, int64_t(file.size()));
  EXPECT_EQ(lv::ReadTopLevelBoxHeader(data.get(), &position, &type, &size, &headerLength),
            lv::kEofErr);
  EXPECT_EQ(headerLength, 0u);
  EXPECT_EQ(position, int64_t(file.size())) << "a failed read does not move on";

  // A size that would carry the position past any offset there is.
  lvtest::OpenData huge(LargeHeader("free", UINT64_MAX));
  position = 0;
  // UINT64_MAX does not fit the signed position. The answer is the one for a size below its
  // header, not kEofErr.
  EXPECT_EQ(lv::ReadTopLevelBoxHeader(huge.get(), &position, &type, &size, &headerLength),
            lv::kNoMovieFound);
  EXPECT_EQ(position, 0);
}

// The component import takes a subtype where the scan takes a brand; rows that start as '3gp5'
// fall to the last line.
lv::FourCC SubtypeFor(lv::FourCC brand) {
  if (brand == "3g2a"_4cc) return "3gp2"_4cc;
  if (brand == "amc "_4cc) return "amc "_4cc;
  return "3gpp"_4cc;
}

// Without a movie box the import is -2048 with the notices -1 and -2; a failed scan passes its
// error on without notices.
TEST(TopLevelScan, ImportOfAFileWithoutAMovieBox) {
  for (const ScanCase& c : Cases()) {
    if (c.result == 0 && c.movieBox) continue;
    lvtest::ComponentImport run = lvtest::ImportThroughComponent(c.file, SubtypeFor(c.startBrand));
    // A scan that ends without error but keeps no movie box, as for an empty file, becomes
    // kNoMovieFound; errors such as kEofErr come through unchanged.
    lv::OSErr expected = c.result ? c.result : lv::kNoMovieFound;
    EXPECT_EQ(run.result, expected) << c.name;
    EXPECT_EQ(run.flags, 0) << c.name;
    std::vector<int32_t> notices;
    // This goes by the code alone: a scan that itself ends in kNoMovieFound, as for a first box of
    // size 0, must give both notices too.
    if (expected == lv::kNoMovieFound) notices = {-1, -2};
    EXPECT_EQ(run.noticeCodes, notices) << c.name;
    EXPECT_EQ(run.movie->TrackCount(), 0u) << c.name;
  }
}

// The arguments are checked before the data reference is opened: with a target track the
// answer is -50 even for a reference that no data handler can open.
TEST(ImportArguments, StopTheImportBeforeAnythingIsOpened) {
  constexpr int16_t kImportFromDataRef = 16;
  lvtest::Instance importer(lvtest::FindImporter("3gpp"_4cc, "krvo"_4cc));
  ASSERT_EQ(importer.OpenError(), 0);
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::Track target = &movie->NewTrack(0, 0, 0);
  lvtest::HandleDataRef ref(Bytes{1, 2, 3});
  auto import = [&](lv::Handle dataRef, lv::FourCC type, lv::Movie into, lv::Track track) {
    // An import that stops at its arguments leaves the flags at -1, which the call with a target
    // track checks.
    int32_t flags = -1;
    lv::ComponentResult result = importer.Call(
        kImportFromDataRef, dataRef, type, into, track, static_cast<lv::Track*>(nullptr),
        lv::TimeValue(0), static_cast<lv::TimeValue*>(nullptr), int32_t(0), &flags);
    return std::pair(result, flags);
  };
  // Without a target track the call fails with an error other than kParamErr. The next call
  // differs only in the track, so its kParamErr shows that the track is checked before the
  // reference is opened.
  lv::ComponentResult unopenable = import(ref.get(), "none"_4cc, movie.get(), nullptr).first;
  ASSERT_NE(unopenable, 0);
  ASSERT_NE(unopenable, lv::kParamErr) << "the contrast the next line needs";
  EXPECT_EQ(import(ref.get(), "none"_4cc, movie.get(), target),
            std::pair(lv::ComponentResult(lv::kParamErr), -1));
  EXPECT_EQ(import(nullptr, "hndl"_4cc, movie.get(), nullptr).first, lv::kParamErr);
  EXPECT_EQ(import(ref.get(), "hndl"_4cc, nullptr, nullptr).first, lv::kParamErr);
  // The one track is the target made above, so none of the refused calls added another.
  EXPECT_EQ(movie->TrackCount(), 1u);
}

}  // namespace
