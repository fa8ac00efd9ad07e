// The codec facts lvimport prints for each real file, compared with what ffprobe, an independent
// reader, reports for the same streams: codec, profile, level, dimensions, sample rate, channels
// and frame rate.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ExternalProgram.h"
#include "tests/support/RealFileSource.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::Source;

// Runs lvimport --json and ffprobe on the same file, then walks the two track lists in step and
// compares them field by field. The file table feeds a parameterized test, so that each file
// passes, fails or is skipped by itself. ffprobe's values arrive as text, one map per stream, and
// small helpers bring them to the form that lvimport prints. Tracks are matched by position alone,
// so the counts must agree before any track is looked at.
struct RealFile {
  Source source;
  const char* folder;
  const char* name;
};

// Files whose tracks are ffprobe's streams one for one (no track passed over, none added).
const RealFile kFiles[] = {
    {Source::kFixture, "3gpp", "h263_amr.3gp"},
    {Source::kFixture, "3gpp", "mp4v_aac.3gp"},
    {Source::kFixture, "3gpp", "mp4v_amr.3g2"},
    {Source::kFixture, "3gpp", "h264_aac.3gp"},
    {Source::kFixture, "3gpp", "h264_aac_isom.mp4"},
    {Source::kFixture, "3gpp", "amr_dtx.3gp"},
    {Source::kFixture, "3gpp", "edit_delay.3gp"},
    {Source::kFixture, "3gpp", "metadata.3gp"},
    {Source::kFixture, "3gpp", "metadata.mp4"},
    {Source::kFixture, "fragmented", "av_short_fragments.3gp"},
    {Source::kFixture, "fragmented", "h264_base_moof.mp4"},
    {Source::kFixture, "amr", "nb_122_3s.amr"},
    {Source::kSharedMedia, "", "MOV00006.3gp"},
    {Source::kSharedMedia, "", "amr_nb_1f.3gp"},
    {Source::kSharedMedia, "", "bbb_176x144_128kbps_15fps_h263.3gp"},
    {Source::kSharedMedia, "", "bbb_sunflower_QCIF_30fps_h263_noaudio_1f.3gp"},
    {Source::kSharedMedia, "", "bbb_sunflower_QCIF_30fps_mp4v_noaudio_1f.mp4"},
    {Source::kSharedMedia, "", "h264_white_frame_sar_16_9.mp4"},
    {Source::kSharedMedia, "", "video_colr_nclx_two_colr.mp4"},
    {Source::kSharedMedia, "", "sample_fragmented.mp4"},
    {Source::kSharedMedia, "", "sample_nb.amr"},
};

// From ffprobe's codec_name to the name lvimport must print. A codec without an entry fails the
// test, so a file of a new kind in kFiles needs its line here.
const std::map<std::string, std::string> kCodecNames = {
    {"h263", "H.263"},    {"mpeg4", "MPEG-4 Visual"}, {"h264", "H.264"},
    {"amr_nb", "AMR-NB"}, {"amr_wb", "AMR-WB"},       {"aac", "AAC"},
};

// ffprobe gives the level as a number: H.264's level_idc (9 for 1b), MPEG-4 visual's level.
std::string LevelText(const std::string& codec, int level) {
  if (codec != "h264") return std::to_string(level);
  // This must come before the division below, which would make "0.9" of it; 13 becomes "1.3" and
  // 30 becomes "3.0".
  if (level == 9) return "1b";
  return std::to_string(level / 10) + "." + std::to_string(level % 10);
}

// Reads a fraction such as "30000/1001" (about 29.97); text without a slash is divided by 1. A
// zero denominator, as in "0/0", gives 0, which the caller takes as no frame rate.
double Ratio(const std::string& text) {
  size_t slash = text.find('/');
  double over = slash == std::string::npos ? 1 : std::stod(text.substr(slash + 1));
  return over == 0 ? 0 : std::stod(text.substr(0, slash)) / over;
}

// Compares one whole number. A field that ffprobe leaves out is passed over, so the same four
// calls serve picture and sound. A failed ASSERT here leaves this helper only, and the caller goes
// on to the next field.
void ExpectUint(const rapidjson::Value& codec, const char* key,
                const std::map<std::string, std::string>& stream, const char* probeKey) {
  auto it = stream.find(probeKey);
  if (it == stream.end()) return;
  ASSERT_TRUE(codec.HasMember(key)) << key;
  EXPECT_EQ(std::to_string(codec[key].GetUint64()), it->second) << key;
}

class LvimportCodecFacts : public testing::TestWithParam<RealFile> {};

TEST_P(LvimportCodecFacts, EqualWhatFfprobeReports) {
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "no ffprobe";
  std::filesystem::path file =
      lvtest::RealFilePath(GetParam().source, GetParam().folder, GetParam().name);
  // A missing file skips only its own case, fixtures and shared media alike.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not there";
  lvtest::ProgramResult run = lvtest::RunLvimport({"--json", file.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc;
  doc.Parse(run.out.c_str());
  ASSERT_FALSE(doc.HasParseError()) << run.out;
  EXPECT_EQ(doc["fileSize"].GetUint64(), std::filesystem::file_size(file));
  const rapidjson::Value& tracks = doc["movie"]["tracks"];
  std::optional<std::vector<lvtest::StreamFields>> probed = lvtest::ProbeStreamFields(
      *ffprobe, file,
      "stream=codec_name,profile,level,width,height,sample_rate,channels,avg_frame_rate");
  ASSERT_TRUE(probed) << "ffprobe failed on " << file;
  const std::vector<lvtest::StreamFields>& streams = *probed;
  // Also guards streams[i] below, as the loop counts by lvimport's tracks.
  ASSERT_EQ(tracks.Size(), streams.size());
  for (rapidjson::SizeType i = 0; i < tracks.Size(); ++i) {
    SCOPED_TRACE("track " + std::to_string(i + 1));
    const auto& stream = streams[i];
    const rapidjson::Value& codec = tracks[i]["codec"];
    // at() throws if the field is absent, so codec_name, profile and avg_frame_rate must be there
    // for each stream; the level and the ExpectUint fields may be missing.
    const std::string& name = stream.at("codec_name");
    ASSERT_TRUE(kCodecNames.count(name)) << name;
    EXPECT_STREQ(codec["name"].GetString(), kCodecNames.at(name).c_str());
    if (stream.at("profile") != "unknown") {
      ASSERT_TRUE(codec.HasMember("profile"));
      EXPECT_EQ(codec["profile"].GetString(), stream.at("profile"));
    }
    // ffprobe writes -99 for a level it does not know.
    if (stream.count("level") && stream.at("level") != "-99") {
      ASSERT_TRUE(codec.HasMember("level"));
      EXPECT_EQ(codec["level"].GetString(), LevelText(name, std::stoi(stream.at("level"))));
    }
    ExpectUint(codec, "width", stream, "width");
    ExpectUint(codec, "height", stream, "height");
    ExpectUint(codec, "sampleRate", stream, "sample_rate");
    ExpectUint(codec, "channels", stream, "channels");
    double frameRate = Ratio(stream.at("avg_frame_rate"));
    if (frameRate > 0) {
      ASSERT_TRUE(codec.HasMember("frameRate"));
      // The tolerance is relative, half a percent: at 15 frames per second it allows 0.075.
      EXPECT_NEAR(codec["frameRate"].GetDouble(), frameRate, frameRate * 0.005);
    }
    EXPECT_TRUE(tracks[i].HasMember("languageCode"));
  }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, LvimportCodecFacts, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<RealFile>& info) {
                           // GoogleTest wants unique names of letters, digits and underscores. The
                           // extension stays in, as metadata_3gp and metadata_mp4 differ by
                           // nothing else. The folder does not, so two files of one name in
                           // different folders would clash.
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
