// lvimport on an operator-family file with embedded telops: the text track in the JSON like any
// other, and --pref LogTSML=true keeping the two documents of the conversion.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>

#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::RunLvimport;

// Runs lvimport twice on one file with telops, with and without the LogTSML preference. The first
// run must show the text track in the JSON and leave two XML documents in the log folder; the
// second must leave no log folder at all.
const std::string kTelops = LV_SOURCE_DIR "/tests/data/3gpp/telops_amc.3gp";

TEST(LvimportTelops, LogTsmlWritesBothDocumentsAndTheJsonShowsTheTextTrack) {
  lvtest::TempDir folder;
  // Puts the log folder inside the temporary one.
  lvtest::ScopedEnv drive("LV_DRIVE_C", folder.File("drive_c"));
  // Names a file that does not exist, so stored preferences cannot change the result.
  lvtest::ScopedEnv preferences("LV_PREFERENCES", folder.File("no-preferences"));
  lvtest::ProgramResult run = RunLvimport({"--pref", "LogTSML=true", "--json", kTelops});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc;
  doc.Parse(run.out.c_str());
  ASSERT_FALSE(doc.HasParseError()) << run.out;
  EXPECT_STREQ(doc["brand"].GetString(), "amc ");
  const rapidjson::Value& tracks = doc["movie"]["tracks"];
  ASSERT_EQ(tracks.Size(), 3u);
  const rapidjson::Value& text = tracks[2];
  EXPECT_EQ(text["width"].GetDouble(), 176.0);
  EXPECT_EQ(text["height"].GetDouble(), 36.0);
  EXPECT_STREQ(text["media"]["handlerType"].GetString(), "text");
  EXPECT_EQ(text["media"]["sampleCount"].GetInt(), 6);

  const std::string logs = folder.File("drive_c/LVLogs/");
  std::string tsml = lvtest::FileContents(logs + "import_tsml.xml");
  std::string teXml = lvtest::FileContents(logs + "import_texml.xml");
  // With position 0, rfind matches at the start or not at all.
  EXPECT_EQ(tsml.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 0), 0u) << tsml;
  EXPECT_NE(teXml.find("<text3GTrack trackWidth=\"176.0\" trackHeight=\"36.0\""), std::string::npos)
      << teXml;

  // Without the preference nothing is written.
  std::filesystem::remove_all(logs);
  // The folder was removed first, so anything found below would come from this run. It also shows
  // that --pref lasts for one run.
  ASSERT_EQ(RunLvimport({"--json", kTelops}).exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(logs));
}

}  // namespace
