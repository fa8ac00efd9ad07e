// lvimport --download-rate: a file imported while its data arrive gives the same movie as the
// file imported whole, with idle calls or without; bad rates are usage errors; the progress bar
// shows on a terminal only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using lvtest::ErrorOutput;
using lvtest::RunLvimport;

struct DownloadedFile {
  const char* path;
  bool shared;  // from the shared media, which may be absent
};

// The rates let each file take a few ticks: the import waits for its reads, and a fragmented
// file is still arriving when its movie box has been read.
const DownloadedFile kFiles[] = {
    {LV_SOURCE_DIR "/samples/phone.3gp", false},
    {LV_SOURCE_DIR "/samples/speech_nb.amr", false},
    {LV_SHARED_MEDIA_DIR "/MOV00006.3gp", true},
    {LV_SHARED_MEDIA_DIR "/sample_fragmented.mp4", true},
};

// About a sixth of a second for the whole file.
std::string RateFor(const std::string& path) {
  return std::to_string(std::filesystem::file_size(path) * 6 + 1);
}

TEST(LvimportDownload, GivesTheMovieOfThePlainImport) {
  for (const DownloadedFile& file : kFiles) {
    if (file.shared && !std::filesystem::exists(file.path)) continue;
    SCOPED_TRACE(file.path);
    lvtest::ProgramResult plain = RunLvimport({"--json", "--samples", file.path});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    for (bool idle : {true, false}) {
      SCOPED_TRACE(idle ? "with idle time" : "--no-idle");
      std::vector<std::string> arguments = {"--json", "--samples", "--download-rate",
                                            RateFor(file.path)};
      if (!idle) arguments.push_back("--no-idle");
      arguments.push_back(file.path);
      lvtest::ProgramResult downloaded = RunLvimport(arguments);
      EXPECT_EQ(downloaded.exitCode, 0) << downloaded.err;
      EXPECT_EQ(downloaded.err, "") << "no bar unless standard error is a terminal";
      EXPECT_EQ(downloaded.out, plain.out);
    }
  }
}

TEST(LvimportDownload, BadRatesAreUsageErrors) {
  const std::string file = LV_SOURCE_DIR "/samples/speech_nb.amr";
  const std::vector<std::vector<std::string>> cases = {
      {"--download-rate", "0", file},                     // nothing would ever arrive
      {"--download-rate", "-5", file},                    // negative
      {"--download-rate", "fast", file},                  // not a number
      {"--download-rate", "10k", file},                   // no units
      {"--download-rate", "1.5", file},                   // whole bytes only
      {"--download-rate", "", file},                      // empty
      {"--download-rate", "99999999999999999999", file},  // beyond 64 bits
      {"--download-rate"},                                // without its value
      {"--no-idle", file},                                // without a download
  };
  for (const auto& arguments : cases) {
    std::string shown = arguments.front() + (arguments.size() > 2 ? " " + arguments[1] : "");
    lvtest::ProgramResult run = RunLvimport(arguments);
    EXPECT_EQ(run.exitCode, 2) << shown << "\n" << run.err;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_NE(run.err.find("--"), std::string::npos) << shown << ": " << run.err;
  }
}

TEST(LvimportDownload, HelpNamesBothOptions) {
  lvtest::ProgramResult help = RunLvimport({"--help"});
  ASSERT_EQ(help.exitCode, 0) << help.err;
  for (const char* shown : {"--download-rate BYTES_PER_SECOND", "--no-idle"})
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
}

// The bar is drawn over itself with carriage returns, reaches the whole file, and is blanked
// at the end, so that nothing of it stays before what is printed next.
TEST(LvimportDownload, TheProgressBarShowsOnATerminal) {
  const std::string file = LV_SOURCE_DIR "/samples/phone.3gp";
  lvtest::ProgramResult plain = RunLvimport({"--json", file});
  lvtest::ProgramResult run =
      RunLvimport({"--json", "--download-rate", RateFor(file), file}, ErrorOutput::kTerminal);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, plain.out);
  EXPECT_EQ(run.err.rfind("\rphone.3gp [", 0), 0u) << run.err;
  size_t whole = run.err.find("] 100%");
  ASSERT_NE(whole, std::string::npos) << run.err;
  EXPECT_NE(run.err.find("complete", whole), std::string::npos) << run.err;
  size_t lastDraw = run.err.rfind('\r', run.err.size() - 2);
  ASSERT_NE(lastDraw, std::string::npos);
  EXPECT_EQ(run.err.substr(lastDraw + 1, run.err.size() - lastDraw - 2).find_first_not_of(' '),
            std::string::npos)
      << "the last line drawn is blank";
  EXPECT_EQ(run.err.back(), '\r');
  EXPECT_EQ(run.err.find('\n'), std::string::npos);

  lvtest::ProgramResult local = RunLvimport({"--json", file}, ErrorOutput::kTerminal);
  ASSERT_EQ(local.exitCode, 0);
  EXPECT_EQ(local.err, "") << "a local import shows no bar";
}

}  // namespace
