// What lvimport shows of a movie beyond the host's numbers: the summary's line per track, the
// texts of text samples with their times, decoded user data in a real file, and clock times.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/JsonLine.h"
#include "tests/tools/lvimport/ProgramRun.h"
#include "tools/lvimport/FactText.h"

namespace {

using lvtest::RunLvimport;

// Runs lvimport over fixture movies and checks the exit code and the facts printed in its summary,
// JSON and tree forms. JSON output goes through ParseJsonLine and is then read by position and
// member name, while the other two forms are searched for exact fragments. Fatal assertions guard
// sizes, types and members before much of the indexing, since rapidjson treats a wrong access as a
// programming error. Most movies are read straight from the data folder; one test patches a copy
// in a temporary folder, and the clock test calls ClockText directly.
const std::string kData = LV_SOURCE_DIR "/tests/data/";

TEST(LvimportShownFacts, SummaryPrintsALinePerTrack) {
  lvtest::ProgramResult run =
      RunLvimport({"--summary", kData + "3gpp/h264_aac.3gp", kData + "3gpp/telops_amc.3gp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The newlines at both ends pin whole lines; the file line starts at the slash because the
  // folder before it depends on the source tree. The bit rate there covers the whole file: 14301
  // bytes * 8 / 2.000 s = 57204 b/s, shown as 57.2 kb/s.
  for (const char* line : {
           "/h264_aac.3gp  3gp6  14301 bytes  57.2 kb/s  2.000 s\n",
           "\n  Video #1  H.264 High 4:4:4 Predictive@L1.0  160x90  10 fps  23.8 kb/s  2.000 s  "
           "und\n",
           "\n  Audio #2  AAC LC  16000 Hz  mono  24.7 kb/s  2.000 s  und\n",
           "\n  Text #3  3GPP timed text  0.9 kb/s  2.000 s  jpn\n",
       })
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin:\n" << run.out;
  // The summary and JSON forms exclude each other, and asking for both exits with 2.
  EXPECT_EQ(RunLvimport({"--summary", "--json", kData + "3gpp/h264_aac.3gp"}).exitCode, 2);
}

TEST(LvimportShownFacts, TextSamplesShowTheirTextsAndTimes) {
  const std::string telops = kData + "3gpp/telops_amc.3gp";
  lvtest::ProgramResult json = RunLvimport({"--json", "--samples", telops});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  rapidjson::Document doc = lvtest::ParseJsonLine(json.out);
  const rapidjson::Value& samples = doc["movie"]["tracks"][2]["media"]["samples"];
  ASSERT_EQ(samples.Size(), 6u);
  // A greeting with an emoji of the telop font (a private-use character).
  const rapidjson::Value& second = samples[1];
  // A sample is an array, and its decoded text is an object placed last. Taking the last element
  // finds it whether or not a hex string of the sample's bytes comes before it.
  const rapidjson::Value& last = second[second.Size() - 1];
  ASSERT_TRUE(last.IsObject());
  EXPECT_STREQ(last["text"].GetString(), "\u3053\u3093\u306B\u3061\u306F\uE468");
  // Samples of other media gain nothing.
  const rapidjson::Value& video = doc["movie"]["tracks"][0]["media"]["samples"][0];
  // The six are offset, size, duration, composition offset, key flag and description index.
  EXPECT_EQ(video.Size(), 6u);

  lvtest::ProgramResult tree = RunLvimport({"--samples", telops});
  ASSERT_EQ(tree.exitCode, 0) << tree.err;
  EXPECT_NE(tree.out.find("decode 0.200 s, display 0.200 s, sync, description 2 bytes "),
            std::string::npos)
      << tree.out;
  EXPECT_NE(tree.out.find(", text \"\u3053\u3093\u306B\u3061\u306F\uE468\"\n"), std::string::npos);
  // The doubled backslashes match a literal backslash and letter: control characters are printed
  // escaped, so a sample stays on one line.
  EXPECT_NE(tree.out.find(", text \"\\n\\t\\t\\t\"\n"), std::string::npos);
}

// Changes the first match only. A failed assertion leaves just this function, so callers wrap it
// in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void Replace(std::string& bytes, const std::string& from, const std::string& to) {
  size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
}

// The timed-text track that ffmpeg writes with the handler 'sbtl', made a 'text' track of a brand
// that shows text tracks: its samples lie in the file and are read from it.
TEST(LvimportShownFacts, TextSamplesInAMovieFileAreReadFromIt) {
  std::string bytes = lvtest::FileContents(kData + "3gpp/timed_text.3gp");
  // Both replacements keep the length, so box sizes and sample offsets in the file stay right.
  // Including the box type in the search hits the major brand, not an entry of the compatible
  // brands.
  ASSERT_NO_FATAL_FAILURE(Replace(bytes, "ftyp3gp4", "ftyp3gp6"));
  ASSERT_NO_FATAL_FAILURE(Replace(bytes, "sbtl", "text"));
  lvtest::TempDir folder;
  const std::string file = folder.File("captions.3gp");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before lvimport opens it.
  std::ofstream(file, std::ios::binary) << bytes;

  lvtest::ProgramResult run = RunLvimport({"--json", "--samples", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc = lvtest::ParseJsonLine(run.out);
  const rapidjson::Value& text = doc["movie"]["tracks"][1];
  EXPECT_STREQ(text["codec"]["name"].GetString(), "3GPP timed text");
  const rapidjson::Value& samples = text["media"]["samples"];
  // The captions of tests/data/make_3gp_fixtures.sh, with the empty samples between them.
  const char* const captions[] = {"First caption", "", "Second caption", ""};
  // Must be fatal, because the loop indexes captions by sample number.
  ASSERT_EQ(samples.Size(), std::size(captions));
  for (rapidjson::SizeType i = 0; i < samples.Size(); ++i) {
    const rapidjson::Value& last = samples[i][samples[i].Size() - 1];
    ASSERT_TRUE(last.IsObject()) << i;
    EXPECT_STREQ(last["text"].GetString(), captions[i]);
  }
}

TEST(LvimportShownFacts, UserDataOfARealFileReadsAsValues) {
  lvtest::ProgramResult run = RunLvimport({"--json", kData + "3gpp/user_data.3gp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc = lvtest::ParseJsonLine(run.out);
  const rapidjson::Value& perf = doc["movie"]["userData"][0];
  EXPECT_STREQ(perf["type"].GetString(), "perf");
  // Four zero bytes of version and flags, then the language as three 5-bit letters counted from a
  // = 1: e, n, g are 5, 14, 7, and 5 << 10 | 14 << 5 | 7 = 0x15C7. The text follows with its
  // closing zero.
  EXPECT_STREQ(perf["hex"].GetString(), "0000000015C74E6F626F647900");
  EXPECT_STREQ(perf["values"]["language"].GetString(), "eng");
  EXPECT_STREQ(perf["values"]["text"].GetString(), "Nobody");
  const rapidjson::Value& track = doc["movie"]["tracks"][0];
  EXPECT_STREQ(track["languageCode"].GetString(), "und");
  EXPECT_DOUBLE_EQ(track["durationSeconds"].GetDouble(), 1.0);
  // 1663 bytes over the one second checked above.
  EXPECT_NEAR(doc["bitRate"].GetDouble(), 1663 * 8.0, 1e-6);

  lvtest::ProgramResult tree = RunLvimport({kData + "3gpp/user_data.3gp"});
  EXPECT_NE(tree.out.find("user data 'perf' #1: language \"eng\", text \"Nobody\"; hex 00000000"),
            std::string::npos)
      << tree.out;
  EXPECT_NE(tree.out.find("volume 1.0, duration 1000"), std::string::npos);
}

// ffmpeg wrote these files with -metadata (tests/data/make_3gp_fixtures.sh): each row a value as
// the JSON shows it, in the item of that type, and the tag it was written from.
struct WrittenValue {
  const char* file;
  const char* type;
  const char* name;
  const char* value;  // as the JSON writes it
};

// Quotes tell strings from numbers: trackNumber is the number 3, trkn the string "3/12". The
// latitude is cut, not rounded: 53.3 * 65536 = 3493068.8, and 3493068 / 65536 = 53.29998779296875.
const WrittenValue kWrittenValues[] = {
    {"metadata.3gp", "perf", "text", "\"Nobody\""},
    {"metadata.3gp", "perf", "language", "\"eng\""},
    {"metadata.3gp", "gnre", "text", "\"Speech\""},
    {"metadata.3gp", "albm", "text", "\"Shore\""},
    {"metadata.3gp", "albm", "trackNumber", "3"},
    {"metadata.3gp", "yrrc", "year", "2024"},
    {"metadata.3gp", "loci", "latitude", "53.29998779296875"},  // 16.16 of +53.3000
    {"metadata.3gp", "loci", "longitude", "-2.5"},
    {"metadata.3gp", "loci", "body", "\"earth\""},
    {"metadata.mp4", "meta", "\u00A9nam", "\"Harbour\""},
    {"metadata.mp4", "meta", "\u00A9ART", "\"Nobody\""},
    {"metadata.mp4", "meta", "\u00A9alb", "\"Shore\""},
    {"metadata.mp4", "meta", "\u00A9gen", "\"Speech\""},
    {"metadata.mp4", "meta", "\u00A9day", "\"2024\""},
    {"metadata.mp4", "meta", "trkn", "\"3/12\""},
};

// Compact JSON text lets one comparison cover both the type and the value.
std::string Written(const rapidjson::Value& v) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  v.Accept(writer);
  return text.GetString();
}

TEST(LvimportShownFacts, MetadataThatFfmpegWroteReadsAsItsValues) {
  for (const WrittenValue& row : kWrittenValues) {
    SCOPED_TRACE(std::string(row.file) + " " + row.type + " " + row.name);
    lvtest::ProgramResult run = RunLvimport({"--json", kData + "3gpp/" + row.file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document doc = lvtest::ParseJsonLine(run.out);
    const rapidjson::Value* item = nullptr;
    // Without a break, the last item of the type wins. The pointer stays valid because doc lives
    // until the end of this pass.
    for (const rapidjson::Value& candidate : doc["movie"]["userData"].GetArray())
      if (std::string(candidate["type"].GetString()) == row.type) item = &candidate;
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->HasMember("values"));
    ASSERT_TRUE((*item)["values"].HasMember(row.name));
    EXPECT_EQ(Written((*item)["values"][row.name]), row.value);
  }
}

TEST(LvimportShownFacts, AnHourOrMoreReadsAsAClock) {
  // Below an hour the text is empty, even when milliseconds round close to it. For 3723.4567, 3600
  // + 120 + 3.4567 gives 1:02:03.457; the hours are not padded.
  struct {
    double seconds;
    const char* clock;
  } const cases[] = {{3599.9994, ""},
                     {3600, "1:00:00.000"},
                     {3723.4567, "1:02:03.457"},
                     {36000.5, "10:00:00.500"}};
  for (const auto& c : cases) EXPECT_EQ(lvimport::ClockText(c.seconds), c.clock) << c.seconds;
}

}  // namespace
