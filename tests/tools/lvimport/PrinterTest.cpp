// The walk and both printers on a movie built here, with what an AMR import does not make:
// bounds, user data, track references, rates, dimensions, samples kept in memory, samples that
// are not sync samples, and an import that found no importer.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/Movie.h"
#include "tests/tools/lvimport/JsonLine.h"
#include "tests/tools/lvimport/PrintedMovie.h"
#include "tools/lvimport/Printer.h"

namespace {

using namespace lv::fourcc_literals;
using Bytes = std::vector<uint8_t>;

// Builds import outcomes in memory, prints them through Printed and checks the text: JSON is
// parsed and read by key and column, the tree is searched for fragments. MadeMovie supplies the
// shared movie, and its literal values reappear in the expectations of the JSON and tree tests, so
// a change there must be carried into both. The other tests set up smaller outcomes or alter one
// property of that movie. Each test builds its own outcome, so no state passes between them.
constexpr lv::FourCC kTitle = 0xA96E616Du;      // '©nam'
constexpr lv::FourCC kCopyright = 0xA9637079u;  // '©cpy'
constexpr lv::FourCC kComment = 0xA9646573u;    // '©des'

std::string Printed(bool json, const lvp::ImportOutcome& outcome, bool listSamples) {
  return lvtest::Printed(json ? lvimport::MakeJsonPrinter : lvimport::MakeTreePrinter, outcome,
                         listSamples);
}

// A movie of a video track with file samples and a text track that keeps its samples in
// memory and refers to the video track.
lvp::ImportOutcome MadeMovie() {
  lvp::ImportOutcome outcome;
  outcome.movie.reset(lvp::NewMovie());
  lv::MovieRecord& movie = *outcome.movie;
  const Bytes title = {'T', 'i', 't', 'l', 'e'};
  // Two bytes to a character: 83 5E becomes U+30BF and 83 43 becomes U+30A4 in the JSON and tree
  // expectations.
  const Bytes japanese = {0x83, 0x5E, 0x83, 0x43};  // the host's Japanese, not UTF-8
  const Bytes hostRoman = {0xA9, ' ', '2',
                           '0',  '0', '8'};  // English texts are the host's Roman encoding
  // A lead byte without its second byte cannot be decoded, which makes the printers fall back:
  // JSON gives a null text beside the hex, the tree prints the bare 83.
  const Bytes cut = {0x83};                  // half a Japanese character
  EXPECT_EQ(movie.UserData().SetText(kTitle, 1, 0, title), 0);
  // The same type and index as the title above but another language, so it stands beside the first
  // text and does not replace it. The order of these calls is the order the JSON test indexes, 0
  // to 4.
  EXPECT_EQ(movie.UserData().SetText(kTitle, 1, 11, japanese), 0);
  // Added as plain bytes, with no language, so both language and text are expected to be null.
  movie.UserData().AddItem("Xtra"_4cc, Bytes{0x00, 0xFF});
  EXPECT_EQ(movie.UserData().SetText(kCopyright, 1, 0, hostRoman), 0);
  EXPECT_EQ(movie.UserData().SetText(kComment, 1, 11, cut), 0);

  movie.SetBounds({.top = 1, .left = 2, .bottom = 145, .right = 178});

  // Dimensions are 16.16 fixed point: 0x8000 is half of 0x10000, so the width is 176.5 and the
  // height 144.
  lv::TrackRecord& video = movie.NewTrack(176 << 16 | 0x8000, 144 << 16, 0);
  lv::MediaRecord* videoMedia = nullptr;
  EXPECT_EQ(video.CreateMedia("vide"_4cc, 90000, videoMedia), 0);
  // A big-endian size of 16, a four-character format, six zero bytes and a two-byte 1. The JSON
  // must give back all 16 bytes as hex.
  const Bytes videoDescription = {0, 0, 0, 16, 'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 0, 0, 1};
  std::vector<lvp::SampleRun> runs(2);
  // The one sample of this run fills bytes 100 to 149, and the next run starts right behind it at
  // 150.
  runs[0] = {.dataOffset = 100, .size = 50, .duration = 3000, .count = 1};
  // Two samples of 20 bytes, at 150 and 170. The first decodes at 3000/90000 = 0.033 s and, 1500
  // later, displays at 4500/90000 = 0.050 s, the times the tree test looks for.
  runs[1] = {.dataOffset = 150,
             .size = 20,
             .duration = 3000,
             .compositionOffset = 1500,
             .flags = lvp::kSampleNotSync,
             .count = 2};
  EXPECT_EQ(videoMedia->AppendReferences(videoDescription, runs), 0);
  // The edit covers all three samples, 3 x 3000 = 9000 units, at rate 1.0 (0x10000).
  EXPECT_EQ(video.InsertMediaSegment(0, 0, 9000, 0x10000), 0);

  lv::TrackRecord& text = movie.NewTrack(0, 0, 0);
  lv::MediaRecord* textMedia = nullptr;
  EXPECT_EQ(text.CreateMedia("text"_4cc, 600, textMedia), 0);
  EXPECT_EQ(text.AddReference("dpnd"_4cc, video), 1u);
  const Bytes textDescription = {0, 0, 0, 12, 't', 'x', '3', 'g', 0, 0, 0, 1};
  // The six bytes are split evenly into two samples of three: a two-byte length of 1, then one
  // letter. Each lasts 600 units, so the edit below spans 1200.
  EXPECT_EQ(textMedia->AppendSampleBytes(textDescription, Bytes{0, 1, 'h', 0, 1, 'i'}, 2, 600, 0),
            0);
  // 0x8000 is half of 0x10000, which is printed as rate 0.5.
  EXPECT_EQ(text.InsertMediaSegment(0, 0, 1200, 0x8000), 0);
  // Code, severity and texts. The tree shows severity 2 as "warning" and joins the texts with a
  // semicolon.
  outcome.notices.push_back({-101, 2, {"a second title in one language", "dropped"}});
  return outcome;
}

TEST(LvimportPrinter, JsonOfAMadeMovie) {
  lvp::ImportOutcome outcome = MadeMovie();
  std::string text = Printed(true, outcome, true);
  ASSERT_EQ(text.back(), '\n');
  // The first newline is also the last character, so a sample or text that broke the line would
  // fail here.
  ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line per file";
  rapidjson::Document doc = lvtest::ParseJsonLine(text);
  EXPECT_TRUE(doc["component"].IsNull());

  const rapidjson::Value& bounds = doc["movie"]["bounds"];
  std::vector<int> sides;
  for (const rapidjson::Value& side : bounds.GetArray()) sides.push_back(side.GetInt());
  EXPECT_EQ(sides, std::vector<int>({1, 2, 145, 178})) << "top, left, bottom, right";

  const rapidjson::Value& userData = doc["movie"]["userData"];
  ASSERT_EQ(userData.Size(), 5u);
  EXPECT_STREQ(userData[0]["type"].GetString(), "\xC2\xA9nam") << "0xA9 is the copyright sign";
  EXPECT_EQ(userData[0]["index"].GetInt(), 1);
  EXPECT_EQ(userData[0]["language"].GetInt(), 0);
  EXPECT_STREQ(userData[0]["text"].GetString(), "Title");
  EXPECT_STREQ(userData[0]["hex"].GetString(), "5469746C65");
  EXPECT_EQ(userData[1]["index"].GetInt(), 1) << "a second language of the same item";
  EXPECT_EQ(userData[1]["language"].GetInt(), 11);
  EXPECT_STREQ(userData[1]["text"].GetString(), "\u30BF\u30A4")
      << "read in its language's encoding";
  EXPECT_STREQ(userData[1]["hex"].GetString(), "835E8343");
  EXPECT_STREQ(userData[2]["type"].GetString(), "Xtra");
  EXPECT_TRUE(userData[2]["language"].IsNull());
  EXPECT_TRUE(userData[2]["text"].IsNull());
  EXPECT_STREQ(userData[2]["hex"].GetString(), "00FF");
  EXPECT_STREQ(userData[3]["text"].GetString(), "\u00A9 2008");
  EXPECT_STREQ(userData[3]["hex"].GetString(), "A92032303038");
  EXPECT_EQ(userData[4]["language"].GetInt(), 11);
  EXPECT_TRUE(userData[4]["text"].IsNull()) << "not text of its language's encoding";
  EXPECT_STREQ(userData[4]["hex"].GetString(), "83");

  const rapidjson::Value& tracks = doc["movie"]["tracks"];
  ASSERT_EQ(tracks.Size(), 2u);
  EXPECT_EQ(tracks[0]["width"].GetDouble(), 176.5);
  EXPECT_EQ(tracks[0]["height"].GetDouble(), 144.0);
  const rapidjson::Value& videoSamples = tracks[0]["media"]["samples"];
  // Runs are expanded to a row per sample: 1 + 2 = 3. In a row, column 0 is the offset, 3 the
  // composition offset, 4 the sync flag, and 6 and 7 the bytes and text of a sample in memory.
  ASSERT_EQ(videoSamples.Size(), 3u);
  EXPECT_TRUE(videoSamples[0][4].GetBool());
  EXPECT_FALSE(videoSamples[1][4].GetBool());
  EXPECT_EQ(videoSamples[2][0].GetInt(), 170);
  EXPECT_EQ(videoSamples[2][3].GetInt(), 1500);
  // The std::string on one side makes EXPECT_EQ compare characters; two char pointers would be
  // compared as addresses.
  EXPECT_EQ(tracks[0]["media"]["sampleDescriptions"][0]["hex"].GetString(),
            std::string("00000010616263640000000000000001"));

  EXPECT_EQ(tracks[1]["references"]["dpnd"][0].GetInt(), 1);
  EXPECT_EQ(tracks[1]["edits"][0]["rate"].GetDouble(), 0.5);
  const rapidjson::Value& textSamples = tracks[1]["media"]["samples"];
  ASSERT_EQ(textSamples.Size(), 2u);
  ASSERT_EQ(textSamples[1].Size(), 8u) << "samples in memory carry their bytes, then the text";
  EXPECT_STREQ(textSamples[0][6].GetString(), "000168");
  EXPECT_STREQ(textSamples[1][6].GetString(), "000169");
  EXPECT_STREQ(textSamples[0][7]["text"].GetString(), "h");
  EXPECT_STREQ(textSamples[1][7]["text"].GetString(), "i");

  ASSERT_EQ(doc["notices"].Size(), 1u);
  EXPECT_EQ(doc["notices"][0]["code"].GetInt(), -101);
  EXPECT_EQ(doc["notices"][0]["severity"].GetInt(), 2);
  EXPECT_EQ(doc["notices"][0]["texts"].Size(), 2u);
}

TEST(LvimportPrinter, TreeOfAMadeMovie) {
  lvp::ImportOutcome outcome = MadeMovie();
  std::string tree = Printed(false, outcome, true);
  for (const char* shown :
       {"made.here", "importer  none", "user data '\xC2\xA9nam' #1, language 0: \"Title\"",
        "user data '\xC2\xA9nam' #1, language 11: \"\u30BF\u30A4\"",
        "user data '\u00A9cpy' #1, language 0: \"\u00A9 2008\"",
        "user data '\u00A9des' #1, language 11: 83", "176.5 x 144", "references 'dpnd': 1",
        "rate 0.5", "composition offset 1500, decode 0.033 s, display 0.050 s, not sync",
        "bytes 000169, text \"i\"", "warning -101: a second title in one language; dropped"})
    EXPECT_NE(tree.find(shown), std::string::npos) << shown << " not in\n" << tree;
}

// A track of an hour or more: its durations read as a clock too, in movie and media time.
TEST(LvimportPrinter, AnHourLongTrackReadsAsAClock) {
  lvp::ImportOutcome outcome;
  outcome.movie.reset(lvp::NewMovie());
  lv::TrackRecord& track = outcome.movie->NewTrack(0, 0, 0x100);
  lv::MediaRecord* media = nullptr;
  ASSERT_EQ(track.CreateMedia("soun"_4cc, 1000, media), 0);
  std::vector<lvp::SampleRun> runs(1);
  // One sample lasting 3723456 units at 1000 a second: 3723.456 s, or 1 h 2 min 3.456 s.
  runs[0] = {.dataOffset = 0, .size = 100, .duration = 3723456, .count = 1};
  const Bytes description = {0, 0, 0, 16, 'z', 'z', 'z', 'z', 0, 0, 0, 0, 0, 0, 0, 1};
  ASSERT_EQ(media->AppendReferences(description, runs), 0);
  ASSERT_EQ(track.InsertMediaSegment(0, 0, 3723456, 0x10000), 0);
  std::string tree = Printed(false, outcome, false);
  // The two lines differ in the last digit because the movie counts 600 units a second: 3723.456 x
  // 600 = 2234073.6 is rounded to 2234074, which reads back as 3723.457 s. The media duration is
  // exact.
  for (const char* shown : {"volume 1.0, duration 2234074 (3723.457 s, 1:02:03.457)",
                            "duration 3723456 (3723.456 s, 1:02:03.456), language"})
    EXPECT_NE(tree.find(shown), std::string::npos) << shown << " not in\n" << tree;
}

// The brand is the importer's record on the movie, shown as its four characters; a movie
// without one, or a record of another length, shows none.
TEST(LvimportPrinter, BrandComesFromTheMoviesRecord) {
  lvp::ImportOutcome outcome = MadeMovie();
  EXPECT_TRUE(lvtest::ParseJsonLine(Printed(true, outcome, false))["brand"].IsNull());
  // Without a brand the tree leaves the line out, whereas JSON keeps the key with null.
  EXPECT_EQ(Printed(false, outcome, false).find("brand"), std::string::npos);

  const Bytes brand = {'3', 'g', 'p', '6'};
  outcome.movie->SetProperty("eat "_4cc, "brnd"_4cc, brand);
  // GetString points into the temporary document, which lives until this statement ends; a pointer
  // kept for later would dangle.
  EXPECT_STREQ(lvtest::ParseJsonLine(Printed(true, outcome, false))["brand"].GetString(), "3gp6");
  std::string tree = Printed(false, outcome, false);
  EXPECT_NE(tree.find("  brand     '3gp6'\n"), std::string::npos) << tree;

  // Replaces the four bytes set above with three, so the record exists but its length is wrong.
  outcome.movie->SetProperty("eat "_4cc, "brnd"_4cc, Bytes{'3', 'g', 'p'});
  EXPECT_TRUE(lvtest::ParseJsonLine(Printed(true, outcome, false))["brand"].IsNull());
  lvp::ImportOutcome other = MadeMovie();
  // Four bytes, a length that would do for a brand, so the null can come only from the different
  // property name.
  other.movie->SetProperty("eat "_4cc, "name"_4cc, brand);
  EXPECT_TRUE(lvtest::ParseJsonLine(Printed(true, other, false))["brand"].IsNull())
      << "another property";
}

TEST(LvimportPrinter, NoImporterGivesNullComponentAndMovie) {
  lvp::ImportOutcome outcome;
  // Only the result is set; the movie pointer stays null, and the printer has to cope with that.
  outcome.result = lv::kBadComponentType;
  rapidjson::Document doc = lvtest::ParseJsonLine(Printed(true, outcome, false));
  // These keys must be present with null values, because a consumer looks them up by name whether
  // or not the import succeeded.
  EXPECT_TRUE(doc["component"].IsNull());
  EXPECT_TRUE(doc["movie"].IsNull());
  EXPECT_TRUE(doc["brand"].IsNull());
  EXPECT_EQ(doc["result"].GetInt(), lv::kBadComponentType);
  EXPECT_STREQ(doc["resultName"].GetString(), "noImporterFound");
  EXPECT_TRUE(doc["notices"].Empty());
}

}  // namespace
