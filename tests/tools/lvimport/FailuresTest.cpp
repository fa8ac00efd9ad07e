// What lvimport says of files it cannot import whole: files under another kind's extension, a
// file that no importer reads, a track that cannot be translated (and the lenient import that
// passes it over), and the JSON line of a failed file.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/NoticeCodes.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::RunLvimport;
using Bytes = std::vector<uint8_t>;

// Runs lvimport on files that are misnamed, cut short, missing or partly untranslatable, and
// checks that the exit status, the single JSON line on standard output and the message on standard
// error tell the same story. One test takes a table of contents and file names, and imports each
// entry both from a temporary folder and through standard input. The others use an untranslatable
// sound track, alone or beside a picture, under the strict import and then the lenient one.
const std::string kSource = LV_SOURCE_DIR "/";
// Built from kSource, so it must stay below it: these objects are initialized in the order they
// are written.
const std::string kWideBandOnly = kSource + "tests/data/3gpp/amr_wb.3gp";
// Track 1 is the picture and track 2 the sound in format 'sawb'; the track numbers expected in the
// notices below rest on this.
const std::string kPictureAndWideBand = kSource + "tests/data/3gpp/h263_amr_wb.3gp";

// Takes the text up to the first newline and requires that newline to be the last character, so a
// second line or a missing newline fails. The checks are EXPECTs because an ASSERT cannot be used
// in a function that returns a value; the caller therefore goes on with whatever was parsed.
rapidjson::Document ParseOnlyLine(const std::string& out) {
  rapidjson::Document doc;
  std::string line = out.substr(0, out.find('\n'));
  EXPECT_EQ(line.size() + 1, out.size()) << "one line: " << out;
  // With this flag, badly formed UTF-8 is a parse error too. Parse copies the strings it reads, so
  // the document may outlive the line.
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str());
  EXPECT_FALSE(doc.HasParseError()) << line;
  EXPECT_TRUE(doc.IsObject()) << line;
  return doc;
}

// Gives an empty string when the part is found and an explanation otherwise. Callers compare the
// result with "", so that a failure prints the whole text searched.
std::string Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos ? "" : "\"" + part + "\" is not in: " + text;
}

// The min matters: resize alone would pad a file shorter than count with zeros.
Bytes Head(const std::string& path, size_t count) {
  Bytes bytes = lvtest::FileBytes(path);
  bytes.resize(std::min(bytes.size(), count));
  return bytes;
}

// One set of contents, the name it is given and the outcome expected. A result of 0 goes with exit
// status 0, any other with 1.
struct Named {
  const char* what;
  Bytes bytes;
  const char* name;     // the name it is imported under
  const char* subtype;  // of the importer that ran
  int result;
};

TEST(ImporterChoice, FallsBackToTheContentsAndSaysWhenNoImporterReadsAFile) {
  const std::string speech = kSource + "tests/data/amr/nb_122_3s.amr";
  const std::string movie = kSource + "tests/data/3gpp/h263_amr.3gp";
  const std::string movie3g2 = kSource + "tests/data/3gpp/mp4v_amr.3g2";
  const std::string text = kSource + "samples/captions.xml";
  const std::string hostForm = kSource + "tests/data/mov/h264_aac.mov";
  Bytes noise(2000);
  // The same bytes on each run: 7, 158, 53 and so on. As 151 is odd, all 256 values occur before
  // the sequence repeats.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 151 + 7);
  const std::string hello = "hello, this is no movie\n";
  // Subtypes are four characters long, so the space in "amr " counts. The name still matters where
  // the contents can be read: the 3GPP2 movie runs "3gp2" as .3g2 but "3gpp" as .xml. Contents
  // that no importer reads are reported with "3gpp", even under speech's name.
  const Named cases[] = {
      {"speech under a movie's name", lvtest::FileBytes(speech), "speech.3gp", "amr ", 0},
      {"a movie under speech's name", lvtest::FileBytes(movie), "movie.amr", "3gpp", 0},
      {"a movie under its own name", lvtest::FileBytes(movie), "movie.3gp", "3gpp", 0},
      {"a 3GPP2 movie under its own name", lvtest::FileBytes(movie3g2), "movie.3g2", "3gp2", 0},
      {"a 3GPP2 movie under a document's name", lvtest::FileBytes(movie3g2), "movie.xml", "3gpp",
       0},
      {"a timed-text document under a movie's name", lvtest::FileBytes(text), "captions.3gp",
       "TXL ", 0},
      {"noise under a movie's name", noise, "noise.3gp", "3gpp", lv::kBadComponentType},
      {"text under speech's name", Bytes(hello.begin(), hello.end()), "hello.amr", "3gpp",
       lv::kBadComponentType},
      {"a movie cut short", Head(movie, 5000), "cut.3gp", "3gpp", lv::kEofErr},
      {"a movie in the host's form under its own name", lvtest::FileBytes(hostForm), "movie.mov",
       "MooV", 0},
      {"a movie in the host's form under a 3GPP name", lvtest::FileBytes(hostForm), "movie.3gp",
       "MooV", 0},
      {"a 3GPP movie under the host form's name", lvtest::FileBytes(movie), "movie.mov", "3gpp", 0},
      {"speech under the host form's name", lvtest::FileBytes(speech), "speech.qt", "amr ", 0},
      {"a movie in the host's form cut short", Head(hostForm, 5000), "cut.mov", "MooV",
       lv::kEofErr},
  };
  lvtest::TempDir folder;
  for (const Named& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    // Names such as movie.3gp and movie.mov occur more than once in the table, so each file is
    // imported before the next one is written.
    lvtest::ProgramResult run = RunLvimport({"--json", folder.Write(c.name, c.bytes)});
    // Standard input has no name: the contents alone decide, with the same result.
    lvtest::ProgramResult piped = lvtest::RunLvimportWithInput({"--json", "-"}, c.bytes);
    EXPECT_EQ(piped.exitCode, run.exitCode) << piped.err;
    rapidjson::Document pipedDoc = ParseOnlyLine(piped.out);
    // The piped run is held to the result and the exit status, but not to the subtype, which can
    // depend on the name.
    EXPECT_EQ(pipedDoc["result"].GetInt(), c.result);
    EXPECT_EQ(run.exitCode, c.result == 0 ? 0 : 1) << run.err;
    rapidjson::Document doc = ParseOnlyLine(run.out);
    // A failed import names its component too, so this holds for each case in the table.
    ASSERT_TRUE(doc["component"].IsObject());
    EXPECT_STREQ(doc["component"]["subtype"].GetString(), c.subtype);
    EXPECT_EQ(doc["result"].GetInt(), c.result);
    if (c.result == lv::kBadComponentType) {
      EXPECT_EQ(Contains(run.err, "noImporterFound (-2003): not a file any importer reads"), "");
    }
    if (c.result == lv::kEofErr) {
      EXPECT_EQ(Contains(run.err, "the file is shorter than its contents say"), "");
    }
  }
}

TEST(FailedFileJson, HasTheErrorsNameAndSentenceAndNoMovie) {
  struct Failed {
    std::string file;
    int result;
    const char* name;
    std::string sentence;
  };
  // The first case fails for want of a file, the second on the contents of a file that is there.
  const Failed cases[] = {
      {"/no/such/folder/file.3gp", lv::kFnfErr, "fnfErr", "the file does not exist"},
      {kWideBandOnly, lv::kBadSoundDescription, "badSoundDescription",
       "a sound description in the file cannot be translated: track 1 ('soun' media) has the "
       "format 'sawb'; --lenient passes such a track over and imports the others"},
  };
  for (const Failed& c : cases) {
    SCOPED_TRACE(c.file);
    lvtest::ProgramResult run = RunLvimport({"--json", c.file});
    // A failed import exits with 1; status 2 is for usage errors.
    EXPECT_EQ(run.exitCode, 1);
    rapidjson::Document doc = ParseOnlyLine(run.out);
    EXPECT_EQ(doc["result"].GetInt(), c.result);
    EXPECT_STREQ(doc["resultName"].GetString(), c.name);
    EXPECT_EQ(doc["resultSentence"].GetString(), c.sentence);
    // The member is still present on failure, with null as its value.
    EXPECT_TRUE(doc["movie"].IsNull());
    // The expected line has the form "badSoundDescription (-2041): " and then the sentence. The
    // newline at its end makes sure that nothing follows the sentence.
    EXPECT_EQ(Contains(run.err, std::string(c.name) + " (" + std::to_string(c.result) +
                                    "): " + c.sentence + "\n"),
              "");
  }
}

TEST(FailedFileJson, NamesTheUntranslatableTrackInANotice) {
  lvtest::ProgramResult run = RunLvimport({"--json", kPictureAndWideBand});
  EXPECT_EQ(run.exitCode, 1);
  rapidjson::Document doc = ParseOnlyLine(run.out);
  // An ASSERT, because the next line takes the first element.
  ASSERT_EQ(doc["notices"].Size(), 1u);
  const rapidjson::Value& notice = doc["notices"][0];
  EXPECT_EQ(notice["code"].GetInt(), lv::kUntranslatableTrack);
  EXPECT_STREQ(notice["name"].GetString(), "untranslatableTrack");
  EXPECT_STREQ(notice["severityName"].GetString(), "warning");
  // The texts are the track's number, its media type and its format, in that order; the number is
  // a string as well.
  ASSERT_EQ(notice["texts"].Size(), 3u);
  EXPECT_STREQ(notice["texts"][0].GetString(), "2");
  EXPECT_STREQ(notice["texts"][1].GetString(), "soun");
  EXPECT_STREQ(notice["texts"][2].GetString(), "sawb");
}

// --lenient and the preference it stands for import the picture and name the track left out.
TEST(LenientImport, PassesOverTheTrackThatCannotBeTranslated) {
  // The first list spells out its type so that the loop can deduce the element type; the second is
  // converted to it.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--lenient"}, {"--pref", "EatLenient=1"}}) {
    SCOPED_TRACE(options[0]);
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"--json", kPictureAndWideBand});
    lvtest::ProgramResult run = RunLvimport(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document doc = ParseOnlyLine(run.out);
    EXPECT_EQ(doc["result"].GetInt(), 0);
    ASSERT_TRUE(doc["movie"].IsObject());
    ASSERT_EQ(doc["movie"]["tracks"].Size(), 1u);
    // The picture keeps the id it has in the file.
    EXPECT_EQ(doc["movie"]["tracks"][0]["id"].GetInt(), 1);
    EXPECT_STREQ(doc["movie"]["tracks"][0]["media"]["handlerType"].GetString(), "vide");
    ASSERT_EQ(doc["notices"].Size(), 1u);
    EXPECT_STREQ(doc["notices"][0]["name"].GetString(), "untranslatableTrackPassedOver");
    // The number is the track's place in the file, not in the movie, which has one track only.
    EXPECT_STREQ(doc["notices"][0]["texts"][0].GetString(), "2");
    EXPECT_STREQ(doc["notices"][0]["texts"][2].GetString(), "sawb");
  }
}

// A file of nothing but the untranslatable track leaves no movie to report: the lenient import
// fails as the strict one does, and keeps the notice of the track it passed over.
TEST(LenientImport, FailsWhenItPassesOverEveryTrack) {
  lvtest::ProgramResult run = RunLvimport({"--lenient", "--json", kWideBandOnly});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  rapidjson::Document doc = ParseOnlyLine(run.out);
  // The same code as the strict import gives for this file.
  EXPECT_EQ(doc["result"].GetInt(), lv::kBadSoundDescription);
  EXPECT_TRUE(doc["movie"].IsNull());
  ASSERT_EQ(doc["notices"].Size(), 1u);
  EXPECT_STREQ(doc["notices"][0]["name"].GetString(), "untranslatableTrackPassedOver");
  EXPECT_STREQ(doc["notices"][0]["texts"][0].GetString(), "1");
  EXPECT_STREQ(doc["notices"][0]["texts"][2].GetString(), "sawb");
  // The strict import's sentence ends by suggesting --lenient; here that has been tried, so the
  // ending differs.
  EXPECT_STREQ(doc["resultSentence"].GetString(),
               "a sound description in the file cannot be translated: track 1 ('soun' media) has "
               "the format 'sawb', and the lenient import passed over every track");
  // The start of the message is enough here, as the full sentence was compared just above.
  EXPECT_EQ(Contains(run.err, "badSoundDescription (-2041): a sound description"), "");
  // The tree says so too, with the same exit status.
  lvtest::ProgramResult tree = RunLvimport({"--lenient", kWideBandOnly});
  EXPECT_EQ(tree.exitCode, 1) << tree.err;
}

}  // namespace
