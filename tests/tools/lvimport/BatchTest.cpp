// lvimport's inputs and batches, run as a user runs them: standard input, folders, the summary
// line, and worker processes that keep the order of the output and survive a crashing importer.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FileContents.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/AmrFixture.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::AmrOfType7Frames;
using lvtest::RunLvimport;
using Bytes = std::vector<uint8_t>;

// Starts lvimport with files, folders or piped bytes and compares its output, error text and exit
// code. The first group of tests covers standard input, mostly by setting a piped run beside a run
// on the named file. The second group works on a folder built afresh for each test, with good,
// broken and crashing files, and varies the number of jobs. Output is split with Lines where order
// matters and compared whole where two runs must agree.
const std::string kSamples = LV_SOURCE_DIR "/samples/";
const std::string kMedia = LV_SHARED_MEDIA_DIR "/";

// A final newline adds no empty entry, so the number of entries is the number of printed lines,
// and back() is the last line with text on it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The search resumes after the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty, because it would match at each
// position and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The bytes of a file piped in import to the same movie as the file itself: the output differs
// only in the name shown and in the media's data references, which point into memory.
TEST(LvimportInputs, StandardInputFromAPipeImportsAsTheFileDoes) {
  for (const std::string& file :
       {kSamples + "phone.3gp", kSamples + "speech_nb.amr", kSamples + "captions.xml",
        kMedia + "sample_fragmented.mp4", kMedia + "h264_white_frame_sar_16_9.mp4"}) {
    SCOPED_TRACE(file);
    Bytes bytes = lvtest::FileBytes(file);
    ASSERT_FALSE(bytes.empty());
    for (const char* view : {"--json", "--samples"}) {
      lvtest::ProgramResult piped = lvtest::RunLvimportWithInput({view, "-"}, bytes);
      lvtest::ProgramResult named = RunLvimport({view, file});
      ASSERT_EQ(named.exitCode, 0) << named.err;
      EXPECT_EQ(piped.exitCode, 0) << piped.err;
      EXPECT_EQ(piped.err, "");
      // The expected text is made from the output for the named file. In JSON, the name and the
      // data reference are each replaced. In the samples view the output begins with the file
      // name, so that many characters are cut off and "-" is put in front; the replacement before
      // it touches only names that follow 'alis', which leaves the leading name at its full length
      // for the cut.
      std::string expected =
          view == std::string("--json")
              ? Replaced(Replaced(named.out, "\"file\":\"" + file + "\"", "\"file\":\"-\""),
                         "{\"type\":\"alis\",\"detail\":\"" + file + "\"}",
                         "{\"type\":\"hndl\",\"detail\":\"data held in memory\"}")
              : "-" + Replaced(named.out, "'alis' " + file, "'hndl' data held in memory")
                          .substr(file.size());
      EXPECT_EQ(piped.out, expected);
    }
  }
}

TEST(LvimportInputs, StandardInputIsChosenByContentOrByTheImporterGiven) {
  Bytes amr = AmrOfType7Frames(10);
  lvtest::ProgramResult byContent = lvtest::RunLvimportWithInput({"--json", "-"}, amr);
  EXPECT_EQ(byContent.exitCode, 0) << byContent.err;
  EXPECT_NE(byContent.out.find("\"subtype\":\"amr \""), std::string::npos) << byContent.out;

  // The importer named on the command line overrides the choice by content: the output shows TXL
  // although the bytes are AMR, and the import then fails.
  lvtest::ProgramResult wrongImporter =
      lvtest::RunLvimportWithInput({"--json", "--importer", "TXL", "-"}, amr);
  EXPECT_EQ(wrongImporter.exitCode, 1);
  EXPECT_NE(wrongImporter.out.find("\"subtype\":\"TXL \""), std::string::npos);

  // Input of zero bytes still prints a result that names "-", so a reader of the JSON gets an
  // entry for the failed input as well.
  lvtest::ProgramResult empty = lvtest::RunLvimportWithInput({"--json", "-"}, {});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.out.find("\"file\":\"-\""), std::string::npos) << empty.out;

  lvtest::ProgramResult twice = lvtest::RunLvimportWithInput({"-", "-"}, amr);
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_NE(twice.err.find("lvimport: -: standard input can be read only once"), std::string::npos)
      << twice.err;
}

// A folder of mixed files: two that import, a broken one, one that crashes its importer, and a
// subfolder read with -r only.
class LvimportBatch : public testing::Test {
 protected:
  void SetUp() override {
    lvtest::FileBytes(kSamples + "phone.3gp").swap(movie_);
    ASSERT_FALSE(movie_.empty());
    folder_.Write("a_phone.3gp", movie_);
    folder_.Write("b_speech.amr", AmrOfType7Frames(25));
    folder_.Write("c_boom.crash", {'b', 'o', 'o', 'm'});
    // The first 100 bytes of a good movie make the broken file; its import ends with eofErr, -39.
    folder_.Write("d_cut.3gp", Bytes(movie_.begin(), movie_.begin() + 100));
    std::filesystem::create_directory(folder_.File("e_more"));
    folder_.Write("e_more/speech.amr", AmrOfType7Frames(5));
  }

  std::string Path(const std::string& name) const { return folder_.File(name); }

  Bytes movie_;
  lvtest::TempDir folder_;
  // As a member, this is set up before SetUp runs and lasts until the fixture is destroyed, so it
  // spans all the runs of a test.
  lvtest::ScopedEnv manifest_{"LV_MANIFEST", LV_CRASH_MANIFEST};
};

TEST_F(LvimportBatch, AFolderIsImportedInPathOrderAndEndsWithASummary) {
  // The crashing file needs a worker process to die in, so that the run itself can go on and
  // report it.
  lvtest::ProgramResult run = RunLvimport({"--json", "--jobs", "2", folder_.Path()});
  EXPECT_EQ(run.exitCode, 1);
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  // The pairs stand in path order and are matched to the output by index. The comma after each
  // number keeps -39 from matching a longer number such as -390.
  const char* expected[][2] = {{"a_phone.3gp", "\"result\":0,"},
                               {"b_speech.amr", "\"result\":0,"},
                               {"c_boom.crash", "\"result\":-2034,"},
                               {"d_cut.3gp", "\"result\":-39,"}};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].find("{\"file\":\"" + Path(expected[i][0]) + "\""), 0u) << lines[i];
    EXPECT_NE(lines[i].find(expected[i][1]), std::string::npos) << lines[i];
  }
  // Standard error is compared in full: one line for each failure in path order, then the summary.
  // Both errors occur once, so the summary puts them in order of name, not of occurrence.
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{
                "lvimport: " + Path("c_boom.crash") +
                    ": importerCrashed (-2034): the importer crashed (signal 11)",
                "lvimport: " + Path("d_cut.3gp") +
                    ": eofErr (-39): a read went past the end of the data: the file is shorter "
                    "than its contents say",
                "4 files: 2 imported, 2 failed (1 eofErr, 1 importerCrashed)"}));
}

TEST_F(LvimportBatch, RecursiveReadsTheSubfolders) {
  lvtest::ProgramResult run = RunLvimport({"--json", "-r", "--jobs", "3", folder_.Path()});
  std::vector<std::string> lines = Lines(run.out);
  // The four files of the folder itself plus e_more/speech.amr, whose path sorts last.
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(lines[4].find("{\"file\":\"" + Path("e_more/speech.amr") + "\""), 0u) << lines[4];
  EXPECT_EQ(Lines(run.err).back(), "5 files: 3 imported, 2 failed (1 eofErr, 1 importerCrashed)");
}

// The same bytes on both outputs, whatever the number of workers, in both views.
TEST_F(LvimportBatch, ManyWorkersPrintWhatOneWorkerPrints) {
  // Every third index gives an AMR file, so there are 8 of them and 16 movies; with the fixture's
  // 5 files that makes 29. Numbering from 100 keeps the names at equal length. Index 0 gives an
  // AMR file with the magic and no frames, which counts as imported too.
  for (int i = 0; i < 24; ++i)
    folder_.Write("f" + std::to_string(100 + i) + (i % 3 ? ".3gp" : ".amr"),
                  i % 3 ? movie_ : AmrOfType7Frames(i));
  for (const char* view : {"--json", "--samples"}) {
    lvtest::ProgramResult one = RunLvimport({view, "--jobs", "1", "-r", folder_.Path()});
    lvtest::ProgramResult four = RunLvimport({view, "--jobs", "4", "-r", folder_.Path()});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(four.exitCode, 1);
    EXPECT_EQ(four.out, one.out) << view;
    EXPECT_EQ(four.err, one.err) << view;
    EXPECT_EQ(Lines(one.err).back(),
              "29 files: 27 imported, 2 failed (1 eofErr, 1 importerCrashed)");
  }
}

// Without worker processes the output is the same, as long as no importer crashes.
TEST_F(LvimportBatch, WorkersPrintWhatThisProcessPrints) {
  // The crashing file has to go, because the first run has no worker processes and the crash would
  // end lvimport itself. That leaves 4 files, one of them broken.
  std::filesystem::remove(Path("c_boom.crash"));
  lvtest::ProgramResult inProcess = RunLvimport({"--json", "-r", folder_.Path()});
  lvtest::ProgramResult workers = RunLvimport({"--json", "-r", "--jobs", "4", folder_.Path()});
  EXPECT_EQ(workers.out, inProcess.out);
  EXPECT_EQ(workers.err, inProcess.err);
  EXPECT_EQ(Lines(inProcess.err).back(), "4 files: 3 imported, 1 failed (1 eofErr)");
}

TEST_F(LvimportBatch, OneFileHasNoSummaryAndAFolderWithoutFilesFails) {
  lvtest::ProgramResult one = RunLvimport({Path("a_phone.3gp")});
  EXPECT_EQ(one.exitCode, 0);
  EXPECT_EQ(one.err, "");

  // The folder contains only an empty subfolder. It gives an error that mentions -r and no summary
  // line, and the run fails.
  lvtest::TempDir empty;
  std::filesystem::create_directory(empty.File("sub"));
  lvtest::ProgramResult none = RunLvimport({empty.Path()});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "lvimport: " + empty.Path() +
                          ": the folder holds no file to import (-r reads its subfolders too)\n");
}

}  // namespace
