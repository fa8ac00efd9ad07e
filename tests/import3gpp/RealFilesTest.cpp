// Real 3GPP, 3GPP2 and MP4 files made by ffmpeg or by phones, imported through the host's import
// service as an application would, and compared with what ffprobe (an independent reader) finds
// in the same file: the tracks the host keeps, their IDs, time scales, dimensions and edit lists,
// and every sample's file offset, size, decode duration, sync flag and composition offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/NoticeCodes.h"
#include "platform/components/ComponentManager.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "platform/prefs/Preferences.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FfprobeReading.h"
#include "tests/support/FileTestName.h"
#include "tests/support/ImportedTrackComparison.h"
#include "tests/support/RealFileSource.h"

namespace {

using namespace lv::fourcc_literals;
namespace fs = std::filesystem;

using lvtest::Source;

constexpr int16_t kEnglish = 0;  // the host's language code
constexpr lv::OSErr kUntranslatableSound = -2041;

// A 3GPP user data string as the movie's user data holds it after the import. ffprobe 5.1 reads
// none of these strings (it takes 'cprt' for a text of another layout and reads it empty), so the
// texts are those that tests/data/make_3gp_fixtures.sh gives ffmpeg, or those that a hex dump of a
// shared file shows. They are ASCII, the same bytes in every host encoding.
struct ExpectedText {
  lv::FourCC type;
  int16_t language;
  std::string text;
};

struct RealFile {
  std::string name;
  Source source;
  lv::OSErr result = 0;
  // IDs of the tracks whose media the host must not see (they become 'truk' in the resource).
  std::vector<uint32_t> hiddenTracks = {};
  // The movie's user data: items kept as the file has them, in file order, then the texts in
  // the host's order (copyright, author, title, description).
  std::vector<lv::FourCC> keptUserData = {};
  std::vector<ExpectedText> texts = {};
  // Tracks the importer adds after those of the file (the text track of embedded telops).
  size_t addedTracks = 0;
  // Imported with the preference that passes over a track whose sample description cannot be
  // translated.
  bool lenient = false;
  // The notice that names each hidden track, or the track that cannot be translated.
  int32_t notice = 0;
  // The importer's subtype, for a file that the import service gives another reader.
  std::optional<lv::FourCC> importer = std::nullopt;
};

constexpr lv::FourCC kCopyright = 0xA9637079;    // ©cpy
constexpr lv::FourCC kAuthor = 0xA9617574;       // ©aut
constexpr lv::FourCC kTitle = 0xA96E616D;        // ©nam
constexpr lv::FourCC kDescription = 0xA9646573;  // ©des

const ExpectedText kBunnyTitle = {kTitle, kEnglish, "Big Buck Bunny, Sunflower version"};
const ExpectedText kBunnyDescription = {
    kDescription, kEnglish, "Creative Commons Attribution 3.0 - http://bbb3d.renderfarming.net"};

// What each file is there for is said in tests/data/make_3gp_fixtures.sh and in the shared
// media's README. The fragmented file there is compared in tests/fragments/.
const RealFile kFiles[] = {
    {.name = "h263_amr.3gp", .source = Source::kFixture},
    {.name = "mp4v_aac.3gp", .source = Source::kFixture},
    {.name = "h264_aac.3gp", .source = Source::kFixture},
    {.name = "amr_dtx.3gp", .source = Source::kFixture},
    {.name = "mp4v_amr.3g2", .source = Source::kFixture},
    {.name = "h264_aac_isom.mp4", .source = Source::kFixture, .keptUserData = {"meta"_4cc}},
    {.name = "edit_delay.3gp", .source = Source::kFixture},
    {.name = "user_data.3gp",
     .source = Source::kFixture,
     .keptUserData = {"perf"_4cc},
     .texts = {{kCopyright, kEnglish, "(c) 2024 Lumivista tests"},
               {kAuthor, kEnglish, "A. Tester"},
               {kTitle, kEnglish, "Harbour at dawn"},
               {kDescription, kEnglish, "Synthetic speech"}}},
    {.name = "timed_text.3gp",
     .source = Source::kFixture,
     .hiddenTracks = {2},
     .notice = lv::kTrackPassedOver},
    {.name = "mp4v_tmcd.mp4",
     .source = Source::kFixture,
     .hiddenTracks = {2},
     .keptUserData = {"meta"_4cc},
     .notice = lv::kTrackPassedOver},
    // A file of brand 'qt  ' goes to the host's own reader, unless the 3GPP importer is asked.
    {.name = "mp4v_text.mov",
     .source = Source::kFixture,
     .hiddenTracks = {2},
     .notice = lv::kTextTrackSetAside,
     .importer = "3gpp"_4cc},
    {.name = "amr_wb.3gp",
     .source = Source::kFixture,
     .result = kUntranslatableSound,
     .notice = lv::kUntranslatableTrack},
    // Leniently, a file whose every track is passed over fails all the same, the notice kept.
    {.name = "amr_wb.3gp",
     .source = Source::kFixture,
     .result = kUntranslatableSound,
     .lenient = true,
     .notice = lv::kUntranslatableTrackPassedOver},
    {.name = "h263_amr_wb.3gp",
     .source = Source::kFixture,
     .result = kUntranslatableSound,
     .notice = lv::kUntranslatableTrack},
    {.name = "h263_amr_wb.3gp",
     .source = Source::kFixture,
     .hiddenTracks = {2},
     .lenient = true,
     .notice = lv::kUntranslatableTrackPassedOver},
    {.name = "mp4v_opus.mp4",
     .source = Source::kFixture,
     .result = kUntranslatableSound,
     .notice = lv::kUntranslatableTrack},
    {.name = "mp4v_opus.mp4",
     .source = Source::kFixture,
     .hiddenTracks = {2},
     .keptUserData = {"meta"_4cc},
     .lenient = true,
     .notice = lv::kUntranslatableTrackPassedOver},
    {.name = "telops_amc.3gp", .source = Source::kFixture, .addedTracks = 1},
    {.name = "telops_kddi.3gp", .source = Source::kFixture},
    {.name = "MOV00006.3gp", .source = Source::kSharedMedia},
    {.name = "amr_nb_1f.3gp",
     .source = Source::kSharedMedia,
     .texts = {{kDescription, kEnglish, "vid:v0200f1d0000bpl97rtqg5b9ohvq6e80"}}},
    {.name = "bbb_176x144_128kbps_15fps_h263.3gp",
     .source = Source::kSharedMedia,
     .keptUserData = {"perf"_4cc, "gnre"_4cc},
     .texts = {kBunnyTitle, kBunnyDescription}},
    {.name = "bbb_sunflower_QCIF_30fps_h263_noaudio_1f.3gp",
     .source = Source::kSharedMedia,
     .keptUserData = {"perf"_4cc, "gnre"_4cc},
     .texts = {kBunnyTitle, kBunnyDescription}},
    {.name = "bbb_sunflower_QCIF_30fps_mp4v_noaudio_1f.mp4",
     .source = Source::kSharedMedia,
     .keptUserData = {"meta"_4cc}},
    {.name = "h264_white_frame_sar_16_9.mp4",
     .source = Source::kSharedMedia,
     .keptUserData = {"meta"_4cc}},
    {.name = "video_colr_nclx_two_colr.mp4",
     .source = Source::kSharedMedia,
     .keptUserData = {"meta"_4cc}},
    {.name = "phone.3gp",
     .source = Source::kBundledSample,
     .texts = {{kTitle, kEnglish, "Phone sample"}}},
};

void PrintTo(const RealFile& file, std::ostream* os) {
  *os << file.name << (file.lenient ? " (lenient)" : "");
}

// Sets the preference for one import.
class LenientImport {
 public:
  explicit LenientImport(bool on) : on_(on) {
    if (on_) lvp::SetPreference("EatLenient", "1");
  }
  ~LenientImport() {
    if (on_) lvp::SetPreference("EatLenient", "0");
  }
  LenientImport(const LenientImport&) = delete;
  LenientImport& operator=(const LenientImport&) = delete;

 private:
  bool on_;
};

// The notice that names the track: its ID, its handler and its format as ffprobe reads them.
void ExpectTrackNamed(const lvp::ImportOutcome& outcome, int32_t code,
                      const lvtest::ProbedStream& stream, const lvtest::ProbedTrak& trak) {
  auto named =
      std::find_if(outcome.notices.begin(), outcome.notices.end(), [&](const lvp::Notice& n) {
        return n.code == code && !n.texts.empty() && n.texts[0] == std::to_string(stream.id);
      });
  ASSERT_NE(named, outcome.notices.end()) << "no notice " << code << " names the track";
  EXPECT_EQ(named->severity, lv::kSeverityWarning);
  ASSERT_GE(named->texts.size(), 3u);
  EXPECT_EQ(named->texts[1], trak.handler);
  EXPECT_EQ(named->texts[2], stream.codecTag);
}

fs::path PathOf(const RealFile& file) {
  return lvtest::RealFilePath(file.source, "3gpp", file.name);
}

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void ExpectUserData(const lv::UserDataRecord& userData, const RealFile& file) {
  std::vector<std::string> types, expectedTypes;
  for (const lvp::UserDataItem& item : userData.Items())
    types.push_back(lvtest::FourCCText(item.type));
  for (lv::FourCC type : file.keptUserData) expectedTypes.push_back(lvtest::FourCCText(type));
  for (const ExpectedText& text : file.texts)
    expectedTypes.push_back(lvtest::FourCCText(text.type));
  EXPECT_EQ(types, expectedTypes);
  for (const ExpectedText& expected : file.texts) {
    SCOPED_TRACE(lvtest::FourCCText(expected.type));
    const lvp::UserDataItem* item = userData.Find(expected.type, 1);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->texts.size(), 1u);
    EXPECT_EQ(item->texts[0].language, expected.language);
    EXPECT_EQ(std::string(item->texts[0].text.begin(), item->texts[0].text.end()), expected.text);
  }
}

class RealFile3gp : public testing::TestWithParam<RealFile> {};

TEST_P(RealFile3gp, KeepsWhatFfprobeReads) {
  const RealFile& file = GetParam();
  fs::path path = PathOf(file);
  if (!fs::exists(path)) {
    if (file.source == Source::kSharedMedia) GTEST_SKIP() << path << " is not here";
    FAIL() << path << " is missing";
  }
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";

  lvtest::Probe probe;
  ASSERT_NO_FATAL_FAILURE(lvtest::ReadWithFfprobe(*ffprobe, path, probe));

  lvtest::RegisterPlugin();
  lvp::ImportRequest request;
  request.path = path.string();
  request.importerSubtype = file.importer;
  lvp::ImportOutcome outcome;
  {
    LenientImport lenient(file.lenient);
    outcome = lvp::ImportFile(request);
  }
  ASSERT_NE(outcome.component, nullptr);
  EXPECT_EQ(outcome.component->name, "Eat3GPP");
  ASSERT_EQ(outcome.result, file.result);
  if (file.result == kUntranslatableSound) {
    // The file is there for a sound entry that has no host description.
    auto untranslatable = std::find_if(
        probe.streams.begin(), probe.streams.end(),
        [](const auto& s) { return s.type == "audio" && !lvtest::HostFormatOf(s.codec); });
    ASSERT_NE(untranslatable, probe.streams.end());
    EXPECT_TRUE(!outcome.movie || outcome.movie->TrackCount() == 0);
    size_t at = size_t(untranslatable - probe.streams.begin());
    ExpectTrackNamed(outcome, file.notice, *untranslatable, probe.traks[at]);
    return;
  }
  ASSERT_TRUE(outcome.movie);
  const lv::MovieRecord& movie = *outcome.movie;
  EXPECT_EQ(movie.Scale(), probe.movieScale);

  size_t index = 0;
  for (size_t i = 0; i < probe.streams.size(); ++i) {
    const lvtest::ProbedStream& stream = probe.streams[i];
    const lvtest::ProbedTrak& trak = probe.traks[i];
    SCOPED_TRACE("track " + std::to_string(stream.id) + " (" + stream.codec + ", handler '" +
                 trak.handler + "')");
    if (Contains(file.hiddenTracks, stream.id)) {
      // Only a media the host cannot present is hidden, or with the lenient import one whose
      // sample description it cannot translate.
      EXPECT_TRUE(file.lenient || (trak.handler != "vide" && trak.handler != "soun"));
      EXPECT_EQ(movie.TrackByID(stream.id), nullptr);
      ExpectTrackNamed(outcome, file.notice, stream, trak);
      continue;
    }
    lv::TrackRecord* track = movie.IndexedTrack(++index);
    ASSERT_NE(track, nullptr) << "the movie has " << movie.TrackCount() << " tracks";
    EXPECT_EQ(track->ID(), stream.id);
    lvtest::ExpectTrackEqual(*track, stream, trak, path);
    if (trak.edits) lvtest::ExpectEditsEqual(*track, *trak.edits);
  }
  EXPECT_EQ(movie.TrackCount(), index + file.addedTracks);
  ExpectUserData(movie.UserData(), file);
}

std::string TestName(const testing::TestParamInfo<RealFile>& info) {
  return lvtest::FileTestName(info.param.name) + (info.param.lenient ? "_lenient" : "");
}

INSTANTIATE_TEST_SUITE_P(Files, RealFile3gp, testing::ValuesIn(kFiles), TestName);

}  // namespace
