// The telops of operator-family files: a TSML uuid box in an ffmpeg-made 3GPP file becomes a
// text track under the picture for brand 'amc ' only, and the "LogTSML" preference keeps both
// documents. tests/data/make_tsml_fixtures.sh says how the files were made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/HostOperations.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tsml/TsmlConverter.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Bytes;

constexpr size_t kTsmlDocumentOffset = 28;  // box header, extended type, four skipped bytes

std::string FixturePath(const std::string& name) {
  return LV_SOURCE_DIR "/tests/data/3gpp/" + name;
}

Bytes FixtureBytes(const std::string& name) {
  return lvtest::FileBytes(FixturePath(name));
}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Where a top-level box of this type starts, or the file's size when there is none.
size_t TopLevelBox(const Bytes& file, lv::FourCC type) {
  size_t at = 0;
  while (at + 8 <= file.size() && BigEndian32(&file[at + 4]) != type) {
    uint32_t size = BigEndian32(&file[at]);
    if (size < 8) return file.size();
    at += size;
  }
  return at + 8 <= file.size() ? at : file.size();
}

// The fixture's TSML document, as the box holds it.
Bytes TsmlDocument(const Bytes& file) {
  size_t box = TopLevelBox(file, "uuid"_4cc);
  EXPECT_LT(box, file.size());
  auto begin = file.begin() + ptrdiff_t(box + kTsmlDocumentOffset);
  return Bytes(begin, file.begin() + ptrdiff_t(box + BigEndian32(&file[box])));
}

// The 'amc ' fixture with its TSML document replaced.
Bytes WithDocument(const std::string& document) {
  Bytes file = FixtureBytes("telops_amc.3gp");
  size_t box = TopLevelBox(file, "uuid"_4cc);
  size_t end = box + BigEndian32(&file[box]);
  Bytes header(file.begin() + ptrdiff_t(box), file.begin() + ptrdiff_t(box + kTsmlDocumentOffset));
  uint32_t size = uint32_t(kTsmlDocumentOffset + document.size());
  for (int i = 0; i < 4; ++i) header[size_t(i)] = uint8_t(size >> (24 - 8 * i));
  Bytes out(file.begin(), file.begin() + ptrdiff_t(box));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), document.begin(), document.end());
  out.insert(out.end(), file.begin() + ptrdiff_t(end), file.end());
  return out;
}

// A 3GPP text sample: its text, then its modifier boxes by type.
struct TextSample {
  std::string text;
  std::vector<std::pair<lv::FourCC, Bytes>> boxes;
};

TextSample ReadTextSample(std::span<const uint8_t> bytes) {
  TextSample sample;
  if (bytes.size() < 2) return sample;
  size_t length = size_t(bytes[0]) << 8 | bytes[1];
  sample.text.assign(bytes.begin() + 2, bytes.begin() + 2 + ptrdiff_t(length));
  for (size_t at = 2 + length; at + 8 <= bytes.size();) {
    uint32_t size = BigEndian32(&bytes[at]);
    if (size < 8 || at + size > bytes.size()) break;
    sample.boxes.emplace_back(
        BigEndian32(&bytes[at + 4]),
        Bytes(bytes.begin() + ptrdiff_t(at + 8), bytes.begin() + ptrdiff_t(at + size)));
    at += size;
  }
  return sample;
}

std::vector<lv::FourCC> BoxTypes(const TextSample& sample) {
  std::vector<lv::FourCC> types;
  for (const auto& box : sample.boxes) types.push_back(box.first);
  return types;
}

const Bytes* FindBox(const TextSample& sample, lv::FourCC type) {
  for (const auto& box : sample.boxes)
    if (box.first == type) return &box.second;
  return nullptr;
}

lvp::ImportOutcome ImportPath(const std::string& path) {
  lvtest::RegisterPlugin();
  lvp::ImportRequest request;
  request.path = path;
  return lvp::ImportFile(request);
}

const std::string kSilence =
    "\n\t\t\t";  // the text of a gap's sample, as the converter lays it out

TEST(EmbeddedTsml, TelopsOfAnAmcFileBecomeATextTrackUnderThePicture) {
  lvp::ImportOutcome outcome = ImportPath(FixturePath("telops_amc.3gp"));
  ASSERT_EQ(outcome.result, 0);
  ASSERT_TRUE(outcome.movie);
  const lv::MovieRecord& movie = *outcome.movie;
  ASSERT_EQ(movie.TrackCount(), 3u);
  const lv::TrackRecord& track = *movie.IndexedTrack(3);
  EXPECT_EQ(track.Width(), 176 << 16);
  EXPECT_EQ(track.Height(), 36 << 16);
  EXPECT_EQ(track.Matrix().matrix[2][0], 0);
  EXPECT_EQ(track.Matrix().matrix[2][1], 144 << 16);
  const lv::MediaRecord& media = *track.Media();
  EXPECT_EQ(media.HandlerType(), "text"_4cc);
  EXPECT_EQ(media.Scale(), 600);
  EXPECT_EQ(media.Language(), 11);  // Japanese

  std::vector<int64_t> durations;
  std::vector<TextSample> samples;
  for (const lvp::Sample& s : media.AllSamples()) {
    durations.push_back(s.duration);
    samples.push_back(ReadTextSample(s.bytes));
  }
  // Telops at 200-800, 1000-1600 and 1700 to the movie's end (2 s), with gaps between them.
  EXPECT_EQ(durations, (std::vector<int64_t>{120, 360, 120, 360, 60, 180}));
  ASSERT_EQ(samples.size(), 6u);
  for (size_t gap : {0, 2, 4}) EXPECT_EQ(samples[gap].text, kSilence) << gap;
  // F640 and F7FC of the Shift-JIS text arrive as the private-use code points U+E468, U+E5CC.
  EXPECT_EQ(samples[1].text, "こんにちは\uE468");
  EXPECT_EQ(samples[3].text, "赤と下線\nリンク");
  EXPECT_EQ(samples[5].text, "\uE5CC& 終");

  // The coloured span, the text, the underline and the link text have runs of their own.
  const Bytes* styles = FindBox(samples[3], "styl"_4cc);
  ASSERT_NE(styles, nullptr);
  ASSERT_EQ(styles->size(), 2u + 4 * 12);
  const uint16_t runs[4][2] = {{0, 1}, {1, 2}, {2, 5}, {5, 8}};
  const uint32_t colours[4] = {0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  const uint8_t faces[4] = {0, 0, 4, 0};  // 4: underlined
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t* run = styles->data() + 2 + 12 * i;
    EXPECT_EQ(run[0] << 8 | run[1], runs[i][0]) << i;
    EXPECT_EQ(run[2] << 8 | run[3], runs[i][1]) << i;
    EXPECT_EQ(run[6], faces[i]) << i;
    EXPECT_EQ(BigEndian32(run + 8), colours[i]) << i;
  }
  const Bytes* link = FindBox(samples[3], "href"_4cc);
  ASSERT_NE(link, nullptr);
  const std::string url = "http://example.com/?a=1&b=2";
  Bytes expectedLink = {0, 5, 0, 8, uint8_t(url.size())};
  expectedLink.insert(expectedLink.end(), url.begin(), url.end());
  expectedLink.push_back(0);  // no alternative text
  EXPECT_EQ(*link, expectedLink);
  const Bytes* highlight = FindBox(samples[5], "hlit"_4cc);
  ASSERT_NE(highlight, nullptr);
  EXPECT_EQ(*highlight, (Bytes{0, 0, 0, 1}));
  // The first telop turns wrapping on, and it stays on for the samples after it.
  EXPECT_EQ(BoxTypes(samples[0]), std::vector<lv::FourCC>{});
  EXPECT_EQ(BoxTypes(samples[1]), std::vector<lv::FourCC>{"twrp"_4cc});
}

TEST(EmbeddedTsml, OtherBrandsKeepTheirTelopsOutOfTheMovie) {
  lvp::ImportOutcome outcome = ImportPath(FixturePath("telops_kddi.3gp"));
  ASSERT_EQ(outcome.result, 0);
  ASSERT_TRUE(outcome.movie);
  EXPECT_EQ(outcome.movie->TrackCount(), 2u);
}

TEST(EmbeddedTsml, LogTsmlKeepsBothDocumentsOfTheLastImport) {
  lvtest::TempDir folder;
  lvtest::ScopedEnv drive("LV_DRIVE_C", folder.File("drive_c"));
  lvtest::ScopedEnv preferences("LV_PREFERENCES",
                                folder.WriteText("preferences", "LogTSML=True\n"));
  const std::string logs = folder.File("drive_c/LVLogs/");

  ASSERT_EQ(ImportPath(FixturePath("telops_amc.3gp")).result, 0);
  Bytes tsml = TsmlDocument(FixtureBytes("telops_amc.3gp"));
  EXPECT_EQ(lvtest::FileContents(logs + "import_tsml.xml"), std::string(tsml.begin(), tsml.end()));

  // The TeXML log holds the document the converter makes for the movie's band and end.
  lv::TsmlTrackBox band{144, 0, 180, 176};
  lv::Handle teXml = nullptr;
  ASSERT_EQ(lv::TSML_ConvertToTeXML(tsml.data(), int32_t(tsml.size()), &teXml, &band, 600, 1200, 0),
            0);
  std::string expected(*teXml, size_t(lv::HostHandleLength(teXml)));
  lv::HostReleaseHandle(teXml);
  EXPECT_EQ(lvtest::FileContents(logs + "import_texml.xml"), expected);
  EXPECT_EQ(expected.rfind("<?xml version=\"1.0\"?>\r\n", 0), 0u);

  // Each import writes the files afresh.
  ASSERT_EQ(ImportPath(FixturePath("telops_amc.3gp")).result, 0);
  EXPECT_EQ(lvtest::FileContents(logs + "import_texml.xml"), expected);
}

TEST(EmbeddedTsml, NoLogsWithoutThePreference) {
  lvtest::TempDir folder;
  lvtest::ScopedEnv drive("LV_DRIVE_C", folder.File("drive_c"));
  lvtest::ScopedEnv preferences("LV_PREFERENCES", folder.WriteText("preferences", "LogTSML=yes\n"));
  ASSERT_EQ(ImportPath(FixturePath("telops_amc.3gp")).result, 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("drive_c/LVLogs/import_tsml.xml")));
}

// Documents the converter refuses fail the import; the tracks built before stay.
struct RefusedDocument {
  const char* name;
  std::string document;
  lv::OSErr result;
};

class EmbeddedTsmlRefused : public testing::TestWithParam<RefusedDocument> {};

TEST_P(EmbeddedTsmlRefused, FailsTheImportAndKeepsThePicture) {
  lvtest::ComponentImport imported =
      lvtest::ImportThroughComponent(WithDocument(GetParam().document), "3gpp"_4cc);
  EXPECT_EQ(imported.result, GetParam().result);
  EXPECT_EQ(imported.movie->TrackCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Documents, EmbeddedTsmlRefused,
                         testing::Values(RefusedDocument{"Empty", "", -50},
                                         RefusedDocument{"NotWellFormed", "<tsml><body><telop>",
                                                         -2158}),
                         [](const auto& info) { return std::string(info.param.name); });

// A space or line break that the converter writes between two markers is caption text: the
// offsets of what follows count it.
TEST(EmbeddedTsml, SpacesAndBreaksBetweenMarkedSpansStayInTheCaption) {
  auto href = [](uint16_t start, uint16_t end, const std::string& url) {
    Bytes box = {uint8_t(start >> 8), uint8_t(start), uint8_t(end >> 8), uint8_t(end),
                 uint8_t(url.size())};
    box.insert(box.end(), url.begin(), url.end());
    box.push_back(0);  // no alternative text
    return box;
  };
  const struct {
    const char* name;
    std::string telop;
    std::string text;
    std::vector<std::pair<lv::FourCC, Bytes>> boxes;
  } cases[] = {
      {"a space between two highlights",
       "<rev>A</rev>&nbsp;<rev>B</rev>",
       "A B",
       {{"hlit"_4cc, {0, 0, 0, 1}}}},
      {"a trailing space", "<rev>A</rev>&nbsp;", "A ", {{"hlit"_4cc, {0, 0, 0, 1}}}},
      {"a line break between two links",
       "<a href=\"x\">A</a><br/><a href=\"y\">B</a>",
       "A\nB",
       {{"href"_4cc, href(0, 1, "x")}, {"href"_4cc, href(2, 3, "y")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lvtest::ComponentImport imported =
        lvtest::ImportThroughComponent(WithDocument("<tsml><body><telop begin=\"0\" end=\"1000\">" +
                                                    c.telop + "</telop></body></tsml>"),
                                       "3gpp"_4cc);
    ASSERT_EQ(imported.result, 0);
    ASSERT_EQ(imported.movie->TrackCount(), 3u);
    std::vector<TextSample> samples;
    for (const lvp::Sample& s : imported.movie->IndexedTrack(3)->Media()->AllSamples())
      samples.push_back(ReadTextSample(s.bytes));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].text, c.text);
    EXPECT_EQ(samples[0].boxes, c.boxes);
  }
}

TEST(EmbeddedTsml, ATelopWithoutEndLastsToTheMoviesEnd) {
  lvtest::ComponentImport imported = lvtest::ImportThroughComponent(
      WithDocument("<tsml><body><telop begin=\"500\">x</telop></body></tsml>"), "3gpp"_4cc);
  ASSERT_EQ(imported.result, 0);
  ASSERT_EQ(imported.movie->TrackCount(), 3u);
  std::vector<int64_t> durations;
  for (const lvp::Sample& s : imported.movie->IndexedTrack(3)->Media()->AllSamples())
    durations.push_back(s.duration);
  // 0.5 s of silence, then the telop to the end of the 2 s movie, in 1/600 s.
  EXPECT_EQ(durations, (std::vector<int64_t>{300, 900}));
}

}  // namespace
