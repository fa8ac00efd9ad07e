// lvimport -o: the forms written from one track (subtitles, raw AMR) checked against their
// sources and ffmpeg, and every failure a named error that leaves no file behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/components/ComponentManager.h"
#include "platform/export/MovieExport.h"
#include "platform/importing/ImportService.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FileContents.h"
#include "tests/support/RealFileSource.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using lvtest::RealFilePath;
using lvtest::RunLvimport;
using lvtest::Source;

const std::string kPhone = LV_SOURCE_DIR "/samples/phone.3gp";
const std::string kCaptions = LV_SOURCE_DIR "/samples/captions.xml";
const std::string kSpeech = LV_SOURCE_DIR "/samples/speech_nb.amr";
const std::string kTelops = LV_SOURCE_DIR "/tests/data/3gpp/telops_amc.3gp";
const std::string kHints = LV_SOURCE_DIR "/tests/data/3gpp/rtp_hint.3gp";
const std::string kMov = LV_SOURCE_DIR "/tests/data/mov/";

// Runs lvimport with these arguments and -o OUT --quiet; checks that it succeeded and that
// nothing but OUT was left in OUT's folder.
std::string Written(const lvtest::TempDir& folder, const std::string& name,
                    std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--quiet", "-o", folder.File(name)});
  lvtest::ProgramResult run = RunLvimport(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{name});
  return lvtest::FileContents(folder.File(name));
}

TEST(LvimportWrite, TheAddedDocumentsTextAsSubRipAndWebVtt) {
  // The texts and times of samples/captions.xml: 900 and 1200 units of 600, after 0.
  const struct {
    std::vector<std::string> extra;
    std::string name, file;
  } cases[] = {
      {{},
       "out.srt",
       "1\n00:00:00,000 --> 00:00:01,500\nGood morning, Lumivista!\n\n"
       "2\n00:00:01,500 --> 00:00:03,500\nSay cheese now\n\n"},
      {{"--track", "3"},
       "out.vtt",
       "WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nGood morning, Lumivista!\n\n"
       "00:00:01.500 --> 00:00:03.500\nSay cheese now\n\n"},
      {{"--format", "srt", "--at", "600"},
       "out.txt",
       "1\n00:00:00,600 --> 00:00:02,100\nGood morning, Lumivista!\n\n"
       "2\n00:00:02,100 --> 00:00:04,100\nSay cheese now\n\n"},
  };
  for (const auto& c : cases) {
    lvtest::TempDir folder;
    std::vector<std::string> arguments = {kPhone, "--add", kCaptions};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(Written(folder, c.name, arguments), c.file) << c.name;
  }
}

TEST(LvimportWrite, TelopsAsSubRipKeepTheirLineBreaksAndEmoji) {
  lvtest::TempDir folder, movies, again;
  // The telops of the fixture's document (tests/data/make_tsml_fixtures.sh), emoji as the
  // private-use characters the import gives them; the blank samples between them are left out.
  const std::string expected =
      "1\n00:00:00,200 --> 00:00:00,800\n"
      "\u3053\u3093\u306b\u3061\u306f\ue468\n\n"
      "2\n00:00:01,000 --> 00:00:01,600\n\u8d64\u3068\u4e0b\u7dda\n\u30ea\u30f3\u30af\n\n"
      "3\n00:00:01,700 --> 00:00:02,000\n\ue5cc& \u7d42\n\n";
  EXPECT_EQ(Written(folder, "telops.srt", {kTelops}), expected);
  // Written into a 3GPP file as a text track, they come back from it the same.
  Written(movies, "telops.3gp", {kTelops});
  EXPECT_EQ(Written(again, "again.srt", {movies.File("telops.3gp")}), expected);
}

// The host's own text media, as ffmpeg's mov muxer writes it, give the cues that ffmpeg's
// reading of the same file gives.
TEST(LvimportWrite, TheHostsTextMediaGiveWhatFfmpegReads) {
  std::optional<fs::path> ffmpeg = lvtest::FindProgram("ffmpeg");
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
  for (const char* fixture : {"3gpp/mp4v_text.mov", "mov/h264_text.mov"}) {
    SCOPED_TRACE(fixture);
    const std::string source = LV_SOURCE_DIR "/tests/data/" + std::string(fixture);
    lvtest::CommandResult read =
        lvtest::RunCommand(lvtest::ShellQuoted(ffmpeg->string()) + " -nostdin -v error -i " +
                           lvtest::ShellQuoted(source) + " -map 0:s:0 -f srt -");
    ASSERT_EQ(read.exitStatus, 0);
    ASSERT_NE(read.output, "");
    lvtest::TempDir folder, other;
    EXPECT_EQ(Written(folder, "out.srt", {source}), read.output);
    std::string vtt = Written(other, "out.vtt", {source});
    EXPECT_EQ(vtt.rfind("WEBVTT\n\n00:00:00.000 --> ", 0), 0u) << vtt;
  }
}

// A timed-text document of one style in three samples, each with its description. ffmpeg reads a
// text track only when it has an odd number of descriptions (each further one undoes the codec
// the one before found), so the bundled document's two and the telops' six are not read.
std::string OneStyleDocument() {
  const std::string description =
      "<description horizontalJustification=\"Center\" verticalJustification=\"Bottom\" "
      "backgroundColor=\"0%, 0%, 0%, 100%\"><defaultTextBox x=\"0\" y=\"0\" width=\"176\" "
      "height=\"40\"/><fontTable><font id=\"1\" name=\"Sans\"/></fontTable><sharedStyles>"
      "<style id=\"1\">{font-table: 1}{font-size: 12}</style></sharedStyles></description>";
  auto sample = [&](int duration, const std::string& text) {
    return "<sample duration=\"" + std::to_string(duration) + "\">" + description +
           "<sampleData><text styleID=\"1\">" + text + "</text></sampleData></sample>";
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<text3GTrack trackWidth=\"176\" "
         "trackHeight=\"40\" timeScale=\"600\" language=\"eng\">" +
         sample(900, "First line") + sample(300, "") + sample(1200, "Two\nlines &amp; more") +
         "</text3GTrack>\n";
}

TEST(LvimportWrite, SubRipOfTheTextIsWhatFfmpegReadsFromTheWrittenMovie) {
  std::optional<fs::path> ffmpeg = lvtest::FindProgram("ffmpeg");
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed";
  lvtest::TempDir sources, folder;
  std::string document = sources.WriteText("text.xml", OneStyleDocument());
  std::string srt = Written(folder, "direct.srt", {kPhone, "--add", document});
  EXPECT_EQ(srt,
            "1\n00:00:00,000 --> 00:00:01,500\nFirst line\n\n"
            "2\n00:00:02,000 --> 00:00:04,000\nTwo\nlines & more\n\n");
  lvtest::TempDir movies;
  Written(movies, "out.3gp", {kPhone, "--add", document});
  lvtest::CommandResult read =
      lvtest::RunCommand(lvtest::ShellQuoted(ffmpeg->string()) + " -nostdin -v error -i " +
                         lvtest::ShellQuoted(movies.File("out.3gp")) + " -map 0:s:0 -f srt -");
  ASSERT_EQ(read.exitStatus, 0);
  // ffmpeg marks up the style and ends lines inside a cue with CR LF; the texts and times are
  // what counts.
  std::string plain = std::regex_replace(read.output, std::regex("<[^>]*>"), "");
  EXPECT_EQ(std::regex_replace(plain, std::regex("\r\n"), "\n"), srt);
  // The written movie's text track gives the same file again.
  lvtest::TempDir again;
  EXPECT_EQ(Written(again, "again.srt", {movies.File("out.3gp")}), srt);
}

TEST(LvimportWrite, ARawAmrFileComesBackByteForByte) {
  const std::vector<fs::path> files = {
      kSpeech,
      RealFilePath(Source::kFixture, "amr", "nb_102_dtx.amr"),
      RealFilePath(Source::kFixture, "amr", "nb_59_101frames.amr"),
      RealFilePath(Source::kSharedMedia, "", "sample_nb.amr"),
      RealFilePath(Source::kSharedMedia, "", "sample_nb_with_silence_frames.amr"),
  };
  for (const fs::path& file : files) {
    if (!fs::exists(file)) continue;  // the shared media may be absent
    lvtest::TempDir folder;
    EXPECT_EQ(Written(folder, "out.amr", {file.string()}), lvtest::FileContents(file)) << file;
  }
}

// The bytes of a stream's packets as ffprobe finds them in the file, back to back.
std::string PacketBytes(const fs::path& ffprobe, const fs::path& file, const std::string& stream) {
  lvtest::CommandResult probe = lvtest::RunCommand(
      lvtest::ShellQuoted(ffprobe.string()) + " -v error -select_streams " + stream +
      " -show_entries packet=pos,size -of csv=p=0 " + lvtest::ShellQuoted(file.string()));
  EXPECT_EQ(probe.exitStatus, 0);
  std::string source = lvtest::FileContents(file.string());
  std::string bytes;
  std::istringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);) {
    size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    // ffprobe prints size, then pos.
    size_t size = std::stoul(line.substr(0, comma));
    size_t pos = std::stoul(line.substr(comma + 1));
    bytes += source.substr(pos, size);
  }
  return bytes;
}

// ffmpeg decoding a file's sound, stopping at the first error, with what it printed.
lvtest::CommandResult DecodeSound(const fs::path& ffmpeg, const fs::path& file) {
  return lvtest::RunCommand(lvtest::ShellQuoted(ffmpeg.string()) +
                            " -nostdin -v error -xerror -i " + lvtest::ShellQuoted(file.string()) +
                            " -map 0:a -f null - 2>&1");
}

TEST(LvimportWrite, TheAmrTrackOfA3gppFileAsRawAmrHoldsItsSamplesAndDecodes) {
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  std::optional<fs::path> ffmpeg = lvtest::FindProgram("ffmpeg");
  if (!ffprobe || !ffmpeg) GTEST_SKIP() << "ffprobe or ffmpeg is not installed";
  const std::vector<fs::path> files = {
      kPhone,
      RealFilePath(Source::kFixture, "3gpp", "h263_amr.3gp"),
      RealFilePath(Source::kFixture, "3gpp", "amr_dtx.3gp"),
      RealFilePath(Source::kSharedMedia, "", "MOV00006.3gp"),
      RealFilePath(Source::kSharedMedia, "", "amr_nb_1f.3gp"),
  };
  for (const fs::path& file : files) {
    if (!fs::exists(file)) continue;
    lvtest::TempDir folder;
    std::string written = Written(folder, "out.amr", {file.string()});
    EXPECT_EQ(written, "#!AMR\n" + PacketBytes(*ffprobe, file, "a:0")) << file;
    // The frames decode wherever those of the source do.
    lvtest::CommandResult source = DecodeSound(*ffmpeg, file);
    lvtest::CommandResult decode = DecodeSound(*ffmpeg, folder.File("out.amr"));
    EXPECT_EQ(decode.exitStatus, source.exitStatus) << file << "\n" << decode.output;
    if (source.exitStatus == 0) {
      EXPECT_EQ(decode.output, "") << file;
    }
  }
}

TEST(LvimportWrite, FailuresAreNamedAndLeaveNoFileBehind) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;  // OUT is the folder's out.* as the case names it
    std::string out;
    std::string error;  // what standard error says
  } cases[] = {
      {"an existing file without --force", {kSpeech}, "old.amr", "dupFNErr (-48)"},
      {"a folder that is not there", {kSpeech}, "missing/out.amr", "fnfErr (-43)"},
      {"a file where the folder should be", {kSpeech}, "old.amr/out.amr", "fnfErr (-43)"},
      {"a form that holds no track of the movie",
       {kSpeech},
       "out.srt",
       "out.srt: the movie has no track that the srt form holds: formCannotHoldTrack (-2036)"},
      {"a track of the wrong kind",
       {kPhone, "--track", "1"},
       "out.amr",
       "out.amr: the amr form cannot hold track 1 ('h263'); .3gp, .3g2 and .mov hold it: "
       "formCannotHoldTrack (-2036)"},
      {"a format only the host's own form holds",
       {kPhone, "--track", "2"},
       "out.mp4",
       "out.mp4: the mp4 form cannot hold track 2 ('samr'); .3gp, .3g2, .mov and .amr hold it: "
       "formCannotHoldTrack (-2036)"},
      {"PCM big-endian",
       {kMov + "mp4v_pcm_be.mov"},
       "out.mp4",
       "out.mp4: the mp4 form cannot hold track 2 ('twos'); .mov holds it: formCannotHoldTrack"},
      {"24-bit PCM",
       {kMov + "pcm_s24.mov"},
       "out.3gp",
       "out.3gp: the 3gp form cannot hold track 1 ('in24'); .mov holds it: formCannotHoldTrack"},
      {"8-bit PCM",
       {kMov + "pcm_u8.mov"},
       "out.3g2",
       "out.3g2: the 3g2 form cannot hold track 1 ('raw '); .mov holds it: formCannotHoldTrack"},
      {"Motion JPEG",
       {kMov + "mjpeg_pcm_le.mov"},
       "out.mp4",
       "out.mp4: the mp4 form cannot hold track 1 ('jpeg'); .mov holds it: formCannotHoldTrack"},
      {"IMA ADPCM",
       {kMov + "mjpeg_ima4.mov", "--track", "2"},
       "out.mp4",
       "out.mp4: the mp4 form cannot hold track 2 ('ima4'); .mov holds it: formCannotHoldTrack"},
      {"run-length coded pictures",
       {kMov + "qtrle.mov"},
       "out.3gp",
       "out.3gp: the 3gp form cannot hold track 1 ('rle '); .mov holds it: formCannotHoldTrack"},
      {"a track that is not there",
       {kPhone, "--track", "9"},
       "out.amr",
       "out.amr: the movie has no track 9: formCannotHoldTrack (-2036)"},
  };
  for (const auto& c : cases) {
    lvtest::TempDir folder;
    folder.WriteText("old.amr", "old");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--quiet", "-o", folder.File(c.out)});
    lvtest::ProgramResult run = RunLvimport(arguments);
    EXPECT_EQ(run.exitCode, 1) << c.what;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"old.amr"}) << c.what;
    EXPECT_EQ(lvtest::FileContents(folder.File("old.amr")), "old") << c.what;
  }
}

TEST(LvimportWrite, OneTrackOfAMovieAlone) {
  lvtest::TempDir folder;
  Written(folder, "speech.3gp", {kPhone, "--track", "2"});
  lvtest::ProgramResult run = RunLvimport({folder.File("speech.3gp")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("movie     time scale 1000, duration 2000"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("track 1  id 2, enabled"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("track 2 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("samples 100"), std::string::npos) << run.out;
}

// On a terminal a long write shows its progress, and a short one nothing.
TEST(LvimportWrite, ALongWriteShowsAProgressBarOnATerminal) {
  lvtest::TempDir sources, folder;
  // 17 MiB of raw AMR: frames of mode 7 (12.2 kbit/s), 32 bytes with the header byte.
  std::vector<uint8_t> speech = {'#', '!', 'A', 'M', 'R', '\n'};
  while (speech.size() < (size_t(17) << 20)) {
    speech.push_back(7 << 3 | 4);
    speech.resize(speech.size() + 31, 0x5A);
  }
  std::string longSpeech = sources.Write("long.amr", speech);
  lvtest::ProgramResult run = RunLvimport({"--quiet", "-o", folder.File("long.3gp"), longSpeech},
                                          lvtest::ErrorOutput::kTerminal);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.rfind("\rlong.3gp [", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("] 100%"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.back(), '\r') << "the bar is blanked at the end";

  lvtest::ProgramResult shortWrite = RunLvimport(
      {"--quiet", "-o", folder.File("short.3gp"), kSpeech}, lvtest::ErrorOutput::kTerminal);
  ASSERT_EQ(shortWrite.exitCode, 0) << shortWrite.err;
  EXPECT_EQ(shortWrite.err, "");
}

// The standard forms leave hint tracks out and say so; the others are written.
TEST(LvimportWrite, TheStandardFormsLeaveHintTracksOut) {
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";
  lvtest::TempDir folder;
  std::string out = folder.File("hints.3gp");
  lvtest::ProgramResult run = RunLvimport({kHints, "--quiet", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "lvimport: warning: " + out +
                         ": track 3 is a hint track and is left out; .mov keeps it\n"
                         "lvimport: warning: " +
                         out + ": track 4 is a hint track and is left out; .mov keeps it\n");
  lvtest::CommandResult probe =
      lvtest::RunCommand(lvtest::ShellQuoted(ffprobe->string()) +
                         " -v error -show_entries stream=codec_type,codec_tag_string -of csv=p=0 " +
                         lvtest::ShellQuoted(out));
  EXPECT_EQ(probe.output, "video,s263\naudio,samr\n");
}

// Movies read from the host's form go into the standard forms where their formats fit: a
// timecode track is left out with a warning, and one track that fits is written alone.
TEST(LvimportWrite, TheHostsFormGoesIntoTheStandardFormsWhereItFits) {
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";
  const struct {
    std::vector<std::string> arguments;
    std::string out, warning, streams;
  } cases[] = {
      {{kMov + "h264_bframes_tmcd.mov"},
       "out.mp4",
       "track 2 is a timecode track and is left out; .mov keeps it",
       "h264,avc1\n"},
      {{kMov + "mp4v_pcm_be.mov", "--track", "1"}, "out.3gp", "", "mpeg4,mp4v\n"},
      {{kMov + "h264_aac.mov"}, "out.mp4", "", "h264,avc1\naac,mp4a\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    lvtest::TempDir folder;
    std::string out = folder.File(c.out);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--quiet", "-o", out});
    lvtest::ProgramResult run = RunLvimport(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              c.warning.empty() ? "" : "lvimport: warning: " + out + ": " + c.warning + "\n");
    lvtest::CommandResult probe = lvtest::RunCommand(
        lvtest::ShellQuoted(ffprobe->string()) +
        " -v error -show_entries stream=codec_name,codec_tag_string -of csv=p=0 " +
        lvtest::ShellQuoted(out));
    EXPECT_EQ(probe.output, c.streams);
  }
}

// The host's own form holds what the standard forms refuse: hint tracks, with their references.
TEST(LvimportWrite, TheHostsOwnFormHoldsHintTracks) {
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";
  lvtest::TempDir folder;
  Written(folder, "hints.mov", {kHints});
  lvtest::CommandResult probe =
      lvtest::RunCommand(lvtest::ShellQuoted(ffprobe->string()) +
                         " -v error -show_entries stream=codec_type,codec_tag_string -of csv=p=0 " +
                         lvtest::ShellQuoted(folder.File("hints.mov")));
  EXPECT_EQ(probe.output, "video,h263\naudio,samr\ndata,rtp \ndata,rtp \n");
  std::string movie = lvtest::FileContents(folder.File("hints.mov"));
  // Each hint track refers to the track it carries.
  EXPECT_NE(movie.find(std::string("\0\0\0\x14tref\0\0\0\x0Chint\0\0\0\x01", 20)),
            std::string::npos);
  EXPECT_NE(movie.find(std::string("\0\0\0\x14tref\0\0\0\x0Chint\0\0\0\x02", 20)),
            std::string::npos);
}

// Data read from standard input are held in memory: the written file takes its samples from
// there.
TEST(LvimportWrite, StandardInputIsWrittenToo) {
  lvtest::TempDir folder;
  lvtest::ProgramResult run = lvtest::RunLvimportWithInput(
      {"--quiet", "-o", folder.File("speech.amr"), "-"}, lvtest::FileBytes(kSpeech));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(lvtest::FileContents(folder.File("speech.amr")), lvtest::FileContents(kSpeech));
}

TEST(LvimportWrite, ForceReplacesAnExistingFile) {
  lvtest::TempDir folder;
  folder.WriteText("out.amr", "old");
  lvtest::ProgramResult run =
      RunLvimport({kSpeech, "--quiet", "--force", "-o", folder.File("out.amr")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(lvtest::FileContents(folder.File("out.amr")), lvtest::FileContents(kSpeech));
  EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"out.amr"});
}

TEST(LvimportWrite, AFolderThatTakesNoFiles) {
  // The system's own file system refuses new files whoever asks.
  lvtest::ProgramResult run = RunLvimport({kSpeech, "--quiet", "-o", "/sys/out.amr"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("wrPermErr (-61)"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists("/sys/out.amr"));
}

TEST(LvimportWrite, AWriteThatFailsMidwayUnderAFileSizeLimit) {
  // One block of 512 bytes may be written; the program's writes past it are refused. Whether
  // the signal of such a write is ignored by the shell or not, the program hears the refusal.
  for (const char* signal : {"trap '' XFSZ; ", ""}) {
    lvtest::TempDir folder;
    std::string command = std::string(signal) + "ulimit -f 1; exec " +
                          lvtest::ShellQuoted(LVIMPORT_PROGRAM) + " --quiet -o " +
                          lvtest::ShellQuoted(folder.File("out.amr")) + " " +
                          lvtest::ShellQuoted(kSpeech) + " 2>&1";
    lvtest::CommandResult run = lvtest::RunCommand(command);
    EXPECT_EQ(run.exitStatus, 1) << signal << run.output;
    EXPECT_NE(run.output.find("fileBoundsErr (-1309)"), std::string::npos) << run.output;
    EXPECT_TRUE(lvtest::FileNames(folder.Path()).empty()) << signal;
  }
}

TEST(LvimportWrite, ASourceThatChangedAfterTheImportIsNamedAndLeavesNoFile) {
  lvtest::TempDir folder;
  std::string source = folder.File("speech.amr");
  fs::copy_file(kSpeech, source);
  std::string message;
  ASSERT_EQ(lvp::RegisterManifest(lvp::DefaultManifestPath(), &message), 0) << message;
  lvp::ImportRequest request;
  request.path = source;
  lvp::ImportOutcome imported = lvp::ImportFile(request);
  ASSERT_EQ(imported.result, 0);
  ASSERT_TRUE(imported.movie);
  fs::resize_file(source, 100);

  for (const char* out : {"out.amr", "out.3gp", "out.mov"}) {
    lvp::ExportRequest write;
    write.path = folder.File(out);
    lvp::ExportOutcome outcome = lvp::ExportMovie(*imported.movie, write);
    EXPECT_EQ(outcome.result, lv::kEofErr) << out;
    EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"speech.amr"}) << out;
  }
}

}  // namespace
