// What lvimport shows of movie files in the host's own form: the reader that took them, their
// title and artist as decoded user data, and the 3GPP importer when --importer asks for it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::RunLvimport;

// Runs the lvimport program on fixture files and checks which importer it names, the user data it
// prints and the absence of notices. A test appends a file name to kMovies, passes the path to
// RunLvimport and hands the captured output to ParseLine for its JSON, or searches the tree text
// directly.
const std::string kMovies = LV_SOURCE_DIR "/tests/data/mov/";

// Parses what comes before the first newline, or the whole output if there is none. The checks are
// EXPECTs because a gtest ASSERT returns no value, which a function returning a document cannot
// do.
rapidjson::Document ParseLine(const std::string& out) {
  rapidjson::Document doc;
  doc.Parse(out.substr(0, out.find('\n')).c_str());
  EXPECT_FALSE(doc.HasParseError()) << out;
  EXPECT_TRUE(doc.IsObject()) << out;
  return doc;
}

struct ShownText {
  const char* type;
  const char* text;
};

TEST(HostForm, ShowsTheTitleAndArtistAsDecodedUserData) {
  const std::string file = kMovies + "faststart_rotated.mov";
  lvtest::ProgramResult run = RunLvimport({"--json", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc = ParseLine(run.out);
  EXPECT_STREQ(doc["component"]["subtype"].GetString(), "MooV");
  const rapidjson::Value& userData = doc["movie"]["userData"];
  // The first type is two literals because a hex escape takes every hex digit that follows: \xA9
  // right before ART would swallow the A. The n of nam is no hex digit. Entries are compared in
  // printed order.
  const ShownText expected[] = {{"\xC2\xA9"
                                 "ART",
                                 "K. Tanaka"},
                                {"\xC2\xA9nam", "Harbour at dusk"}};
  // Stops the test on a mismatch, since the loop indexes the printed array by the expected count.
  ASSERT_EQ(userData.Size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(userData[rapidjson::SizeType(i)]["type"].GetString(), expected[i].type);
    EXPECT_STREQ(userData[rapidjson::SizeType(i)]["text"].GetString(), expected[i].text);
  }
  lvtest::ProgramResult tree = RunLvimport({file});
  ASSERT_EQ(tree.exitCode, 0) << tree.err;
  EXPECT_NE(tree.out.find("importer  'eat ' 'MooV' 'krvo'"), std::string::npos) << tree.out;
  EXPECT_NE(tree.out.find("user data '\xC2\xA9nam' #1, language 21956: \"Harbour at dusk\""),
            std::string::npos)
      << tree.out;
}

// Every fixture imports whole through the host's reader; --importer still forces the 3GPP one.
TEST(HostForm, TakesEveryMovieFileAndYieldsToAForcedImporter) {
  const char* files[] = {"h264_aac.mov",
                         "mp4v_pcm_be.mov",
                         "mjpeg_pcm_le.mov",
                         "mjpeg_ima4.mov",
                         "alac.mov",
                         "pcm_u8.mov",
                         "pcm_s24.mov",
                         "h264_text.mov",
                         "h264_bframes_tmcd.mov",
                         "qtrle.mov",
                         "faststart_rotated.mov"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    lvtest::ProgramResult run = RunLvimport({"--json", kMovies + name});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document doc = ParseLine(run.out);
    EXPECT_EQ(doc["result"].GetInt(), 0);
    EXPECT_STREQ(doc["component"]["subtype"].GetString(), "MooV");
    EXPECT_TRUE(doc["notices"].Empty());
  }
  // The loop saw this same file go to 'MooV', so '3gpp' here comes from the option.
  lvtest::ProgramResult forced =
      RunLvimport({"--json", "--importer", "3gpp", kMovies + "h264_aac.mov"});
  rapidjson::Document doc = ParseLine(forced.out);
  EXPECT_STREQ(doc["component"]["subtype"].GetString(), "3gpp");
}

}  // namespace
