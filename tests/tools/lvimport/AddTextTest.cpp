// lvimport --add: a movie imported, then a TeXML document added to it as a text track.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::RunLvimport;

// Runs lvimport as a separate program and checks what it returns when a text document is added to
// a movie. A test hands arguments to RunLvimport and looks first at the exit code, then at
// standard output or standard error. JSON output goes through OnlyLine, which gives back a
// document whose movie and tracks are then examined. The tests tell two failures apart: exit code
// 1 for work that failed and 2 for arguments that were refused.
const std::string kPhone = LV_SOURCE_DIR "/samples/phone.3gp";
const std::string kCaptions = LV_SOURCE_DIR "/samples/captions.xml";

// The first newline must also be the last character, so a second line of output fails the check.
// With empty output both sides of that comparison wrap to the same largest value, and it is the
// parse check that reports the problem.
rapidjson::Document OnlyLine(const std::string& out) {
  rapidjson::Document doc;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
  doc.Parse(out.c_str());
  EXPECT_FALSE(doc.HasParseError()) << out;
  return doc;
}

TEST(LvimportAddText, AddsTheDocumentAsATextTrackAtTheGivenTime) {
  lvtest::ProgramResult run =
      RunLvimport({"--json", "--samples", kPhone, "--add", kCaptions, "--at", "600"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc = OnlyLine(run.out);
  const auto& tracks = doc["movie"]["tracks"];
  // The phone movie brings two tracks of its own, so the added text is the third, at index 2. The
  // assertion has to stop the test here, because the lines below index that element.
  ASSERT_EQ(tracks.Size(), 3u);
  const auto& text = tracks[2];
  EXPECT_STREQ(text["media"]["handlerType"].GetString(), "text");
  EXPECT_EQ(text["width"].GetDouble(), 176.0);
  // The text begins 600 movie units in: an empty edit, then the two samples.
  const auto& edits = text["edits"];
  ASSERT_EQ(edits.Size(), 2u);
  EXPECT_EQ(edits[0]["mediaTime"].GetInt64(), -1);
  EXPECT_EQ(edits[0]["duration"].GetInt64(), 600);
  const auto& samples = text["media"]["samples"];
  ASSERT_EQ(samples.Size(), 2u);
  EXPECT_EQ(samples[0][2].GetInt64(), 900);
  EXPECT_EQ(samples[1][2].GetInt64(), 1200);
  // The first sample's bytes: 24 bytes of text, then the style box of two runs.
  std::string first = samples[0][6].GetString();
  // Searching with rfind from position 0 tests for a prefix only; the bytes after the count of
  // runs are left open. The leading 0018 is the text length, 24 in hexadecimal. The box size 22 is
  // 34 in decimal: 8 bytes of size and type, 2 of count and two runs of 12.
  EXPECT_EQ(first.rfind("0018"
                        "476F6F64206D6F726E696E672C20"
                        "4C756D6976697374612100000022"
                        "7374796C0002",
                        0),
            0u)
      << first;
}

TEST(LvimportAddText, ATargetTrackThatIsNoTextTrackFails) {
  lvtest::ProgramResult run =
      RunLvimport({"--json", kPhone, "--add", kCaptions, "--target-track", "1"});
  // The arguments are well formed, and track 1 exists but is no text track, so this is a failed
  // import with exit code 1 and not a usage error.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("(-2009)"), std::string::npos) << run.err;
  // The movie is still printed, without a text track.
  EXPECT_EQ(OnlyLine(run.out)["movie"]["tracks"].Size(), 2u);
}

// Warnings do not stop the import; the warning dialog prints them as one block.
TEST(LvimportAddText, WarningsOfTheDocumentGoToStandardErrorAsOneBlock) {
  // The description gives verticalJustification but leaves out horizontalJustification, which is
  // the attribute the expected warning names.
  const std::string document =
      "<?xml version=\"1.0\"?>\n<text3GTrack language=\"eng\">\n<sample>\n"
      "<description verticalJustification=\"Top\">\n<defaultTextBox/>\n"
      "<fontTable/>\n<sharedStyles/>\n</description>\n<sampleData/>\n</sample>\n"
      "</text3GTrack>\n";
  lvtest::TempDir folder;
  std::string path =
      folder.Write("warned.xml", std::vector<uint8_t>(document.begin(), document.end()));
  lvtest::ProgramResult run = RunLvimport({"--json", path});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The later searches start at this position, so the path and the warning must follow the heading
  // and cannot match text printed before it.
  size_t block = run.err.find("Lumivista Warning: ");
  ASSERT_NE(block, std::string::npos) << run.err;
  EXPECT_NE(run.err.find("warned.xml\n  -102 description 3 ", block), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" horizontalJustification\n", block), std::string::npos) << run.err;
  EXPECT_EQ(OnlyLine(run.out)["movie"]["tracks"].Size(), 1u);
}

// The phone sample's movie has a time scale of 1000.
TEST(LvimportAddText, TheStartIsGivenInUnitsSecondsOrAClockReading) {
  struct Case {
    const char* at;
    int64_t emptyEdit;
  };
  // Each spelling must end as the same kind of number: 1.5 s at 1000 units a second gives an empty
  // edit of 1500, and 0.25 s gives 250.
  for (const Case& c : {Case{"1500", 1500}, Case{"1.5s", 1500}, Case{"0:01.5", 1500},
                        Case{"0:00:01.500", 1500}, Case{"0.25s", 250}}) {
    lvtest::ProgramResult run = RunLvimport({"--json", kPhone, "--add", kCaptions, "--at", c.at});
    ASSERT_EQ(run.exitCode, 0) << c.at << ": " << run.err;
    rapidjson::Document doc = OnlyLine(run.out);
    const auto& edits = doc["movie"]["tracks"][2]["edits"];
    ASSERT_EQ(edits.Size(), 2u) << c.at;
    EXPECT_EQ(edits[0]["mediaTime"].GetInt64(), -1) << c.at;
    EXPECT_EQ(edits[0]["duration"].GetInt64(), c.emptyEdit) << c.at;
  }
  // A fraction without the s suffix, a negative time, a clock reading with a single digit of
  // seconds and a plain word are all refused, with nothing on standard output.
  for (const char* at : {"1.5", "-1s", "1:5", "soon"}) {
    lvtest::ProgramResult run = RunLvimport({kPhone, "--add", kCaptions, "--at", at});
    EXPECT_EQ(run.exitCode, 2) << at;
    EXPECT_EQ(run.out, "") << at;
    EXPECT_EQ(run.err.rfind(std::string("lvimport: --at: \"") + at +
                                "\" is not a time: give "
                                "movie time units (900), seconds (1.5s) or h:mm:ss.mmm",
                            0),
              0u)
        << run.err;
  }
}

TEST(LvimportAddText, OptionsOfAddNeedIt) {
  // The first list spells out its type because the loop deduces the element type from it; the bare
  // braces after it could not supply one. Track 9 is beyond the movie's two tracks and gives 2,
  // while an existing track of the wrong kind gives 1.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{kPhone, "--at", "5"},
        {kPhone, "--overlay"},
        {kPhone, "--target-track", "1"},
        {kPhone, kPhone, "--add", kCaptions},
        {kPhone, "--add", kCaptions, "--target-track", "9"}}) {
    lvtest::ProgramResult run = RunLvimport(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments.back() << run.err;
  }
}

}  // namespace
