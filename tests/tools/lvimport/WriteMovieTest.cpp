// lvimport -o into the movie forms (.3gp, .3g2, .mp4, .mov) for every real file that imports:
// ffprobe finds the movie's samples in the output, byte for byte; ffmpeg decodes it wherever it
// decodes the source; the movie box comes first; and the output imports to the source's movie.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/ByteWriter.h"
#include "host/HostErrors.h"
#include "platform/components/ComponentManager.h"
#include "platform/export/MovieExport.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FileContents.h"
#include "tests/support/Md5.h"
#include "tests/support/RealFileSource.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/ProgramRun.h"

namespace {

using namespace lv::fourcc_literals;
namespace fs = std::filesystem;
using lvtest::RealFilePath;
using lvtest::Source;

struct Case {
  Source source;
  const char* folder;
  const char* name;
  std::vector<std::string> forms;
  const char* addText = nullptr;  // a TeXML document added to the movie
};

// The host's own form holds every track; the others what their family has a standard entry for.
const std::vector<std::string> kThreeGpp = {"3gp", "3g2", "mov"};
const std::vector<std::string> kAllForms = {"3gp", "3g2", "mp4", "mov"};
const std::vector<std::string> kHostForm = {"mov"};

const Case kCases[] = {
    {Source::kSharedMedia, "", "MOV00006.3gp", kThreeGpp},
    {Source::kSharedMedia, "", "amr_nb_1f.3gp", kThreeGpp},
    {Source::kSharedMedia, "", "bbb_176x144_128kbps_15fps_h263.3gp", kThreeGpp},
    {Source::kSharedMedia, "", "bbb_sunflower_QCIF_30fps_h263_noaudio_1f.3gp", kThreeGpp},
    {Source::kSharedMedia, "", "bbb_sunflower_QCIF_30fps_mp4v_noaudio_1f.mp4", kAllForms},
    {Source::kSharedMedia, "", "h264_white_frame_sar_16_9.mp4", kAllForms},
    {Source::kSharedMedia, "", "video_colr_nclx_two_colr.mp4", kAllForms},
    {Source::kSharedMedia, "", "sample_fragmented.mp4", kAllForms},
    {Source::kSharedMedia, "", "sample_nb.amr", kThreeGpp},
    {Source::kSharedMedia, "", "sample_nb_with_silence_frames.amr", kThreeGpp},
    {Source::kFixture, "3gpp", "amr_dtx.3gp", kThreeGpp},
    {Source::kFixture, "3gpp", "edit_delay.3gp", kThreeGpp},
    {Source::kFixture, "3gpp", "h263_amr.3gp", kThreeGpp},
    {Source::kFixture, "3gpp", "h264_aac.3gp", kAllForms},
    {Source::kFixture, "3gpp", "h264_aac_isom.mp4", kAllForms},
    {Source::kFixture, "3gpp", "mp4v_aac.3gp", kAllForms},
    {Source::kFixture, "3gpp", "mp4v_amr.3g2", kThreeGpp},
    {Source::kFixture, "3gpp", "telops_amc.3gp", kThreeGpp},
    {Source::kFixture, "3gpp", "telops_kddi.3gp", kThreeGpp},
    {Source::kFixture, "3gpp", "timed_text.3gp", kThreeGpp},
    {Source::kFixture, "3gpp", "user_data.3gp", kThreeGpp},
    {Source::kFixture, "fragmented", "av_keyframes.mp4", kAllForms},
    {Source::kFixture, "fragmented", "av_omit_offset.mp4", kAllForms},
    {Source::kFixture, "fragmented", "av_separate_moof.mp4", kAllForms},
    {Source::kFixture, "fragmented", "av_short_fragments.3gp", kAllForms},
    {Source::kFixture, "fragmented", "h264_base_moof.mp4", kAllForms},
    {Source::kFixture, "fragmented", "h264_keyframes.mp4", kAllForms},
    {Source::kFixture, "amr", "nb_122_3s.amr", kThreeGpp},
    {Source::kFixture, "amr", "nb_102_dtx.amr", kThreeGpp},
    {Source::kBundledSample, "", "phone.3gp", kThreeGpp},
    {Source::kBundledSample, "", "phone.3gp", kThreeGpp, "captions.xml"},
    {Source::kFixture, "3gpp", "mp4v_text.mov", kHostForm},
    {Source::kFixture, "mov", "alac.mov", kHostForm},
    {Source::kFixture, "mov", "faststart_rotated.mov", kAllForms},
    {Source::kFixture, "mov", "h264_aac.mov", kAllForms},
    {Source::kFixture, "mov", "h264_bframes_tmcd.mov", kHostForm},
    {Source::kFixture, "mov", "h264_text.mov", kHostForm},
    {Source::kFixture, "mov", "mjpeg_ima4.mov", kHostForm},
    {Source::kFixture, "mov", "mjpeg_pcm_le.mov", kHostForm},
    {Source::kFixture, "mov", "mp4v_pcm_be.mov", kHostForm},
    {Source::kFixture, "mov", "pcm_s24.mov", kHostForm},
    {Source::kFixture, "mov", "pcm_u8.mov", kHostForm},
    {Source::kFixture, "mov", "qtrle.mov", kHostForm},
};

// One packet as ffprobe reads it, edit lists ignored: size, duration, key flag, composition
// offset and the MD5 of its bytes.
using Packet = std::tuple<int64_t, int64_t, bool, int64_t, std::string>;

// A track's packets, with the MD5 of all their bytes back to back and their total duration.
struct Track {
  std::vector<Packet> packets;
  std::string bytes;
  int64_t duration = 0;
};

// The packets of each stream, by track ID. The flat form of the output, since the compact one
// leaves out the hash of a packet with side data (as ffmpeg gives timed text).
std::map<int64_t, Track> ProbePackets(const fs::path& ffprobe, const fs::path& file) {
  std::string command = lvtest::ShellQuoted(ffprobe.string()) +
                        " -v error -ignore_editlist 1 -use_tfdt 0 -show_data_hash MD5 "
                        "-show_entries stream=index,id:packet=stream_index,pts,dts,duration,size,"
                        "pos,flags,data_hash -of flat " +
                        lvtest::ShellQuoted(file.string()) + " 2>&1";
  lvtest::CommandResult run = lvtest::RunCommand(command);
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  // "packets.packet.7.size="32"": the section, its number, the key and the value.
  std::map<std::string, std::map<int, std::map<std::string, std::string>>> sections;
  std::stringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    size_t equals = line.find('=');
    size_t keyDot = line.rfind('.', equals);
    size_t numberDot = line.rfind('.', keyDot - 1);
    size_t sectionDot = line.find('.');
    if (equals == std::string::npos || keyDot == std::string::npos || numberDot == sectionDot)
      continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    sections[line.substr(0, sectionDot)][std::stoi(line.substr(
        numberDot + 1, keyDot - numberDot - 1))][line.substr(keyDot + 1, equals - keyDot - 1)] =
        value;
  }
  auto number = [](const std::string& text) {
    return text.empty() || text == "N/A" ? 0 : std::stoll(text, nullptr, 0);
  };
  std::map<std::string, int64_t> idOfIndex;
  for (auto& [n, f] : sections["streams"]) idOfIndex[f["index"]] = number(f["id"]);
  std::string contents = lvtest::FileContents(file.string());
  std::map<int64_t, Track> tracks;
  for (auto& [n, f] : sections["streams"]) tracks[number(f["id"])];
  for (auto& [n, f] : sections["packets"]) {
    Track& track = tracks[idOfIndex[f["stream_index"]]];
    track.packets.emplace_back(number(f["size"]), number(f["duration"]),
                               f["flags"].find('K') != std::string::npos,
                               number(f["pts"]) - number(f["dts"]), f["data_hash"]);
    track.bytes += contents.substr(size_t(number(f["pos"])), size_t(number(f["size"])));
    track.duration += number(f["duration"]);
  }
  for (auto& [id, track] : tracks)
    track.bytes =
        lvtest::Md5Hex({reinterpret_cast<const uint8_t*>(track.bytes.data()), track.bytes.size()});
  return tracks;
}

lvtest::CommandResult Decode(const fs::path& ffmpeg, const fs::path& file) {
  return lvtest::RunCommand(lvtest::ShellQuoted(ffmpeg.string()) +
                            " -nostdin -v error -xerror -i " + lvtest::ShellQuoted(file.string()) +
                            " -map 0:v? -map 0:a? -f null - 2>&1");
}

// The types of the top-level boxes in order.
std::vector<std::string> TopLevelBoxes(const std::string& bytes) {
  std::vector<std::string> types;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    uint64_t size = 0;
    for (int i = 0; i < 4; ++i) size = size << 8 | uint8_t(bytes[at + i]);
    if (size == 1 && at + 16 <= bytes.size()) {
      size = 0;
      for (int i = 8; i < 16; ++i) size = size << 8 | uint8_t(bytes[at + i]);
    }
    types.push_back(bytes.substr(at + 4, 4));
    if (size < 8) break;
    at += size;
  }
  return types;
}

rapidjson::Document MovieJson(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"--json", "--samples"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  lvtest::ProgramResult run = lvtest::RunLvimport(all);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  rapidjson::Document doc;
  doc.Parse(run.out.substr(0, run.out.find('\n')).c_str());
  return doc;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The packets a writer of the movie must give each track: the samples of the movie as the
// import made it, with the MD5 of the bytes each points at.
std::map<int64_t, Track> MoviePackets(const rapidjson::Document& movie) {
  std::map<int64_t, Track> tracks;
  std::map<std::string, std::string> files;
  for (const auto& track : movie["movie"]["tracks"].GetArray()) {
    if (!track.HasMember("media")) continue;
    const rapidjson::Value& media = track["media"];
    std::string source;
    if (media.HasMember("dataReference") && media["dataReference"]["type"] == "alis") {
      std::string path = media["dataReference"]["detail"].GetString();
      if (!files.count(path)) files[path] = lvtest::FileContents(path);
      source = files[path];
    }
    bool video = media["handlerType"] == "vide";
    Track& probed = tracks[track["id"].GetInt64()];
    for (const auto& s : media["samples"].GetArray()) {
      std::vector<uint8_t> bytes =
          s.Size() > 6 && s[6].IsString()
              ? FromHex(s[6].GetString())
              : std::vector<uint8_t>(
                    source.begin() + std::ptrdiff_t(s[0].GetUint64()),
                    source.begin() + std::ptrdiff_t(s[0].GetUint64() + s[1].GetUint64()));
      probed.packets.emplace_back(s[1].GetInt64(), s[2].GetInt64(), s[4].GetBool(),
                                  video ? s[3].GetInt64() : 0, "MD5:" + lvtest::Md5Hex(bytes));
      probed.bytes.append(bytes.begin(), bytes.end());
      probed.duration += s[2].GetInt64();
    }
  }
  for (auto& [id, track] : tracks)
    track.bytes =
        lvtest::Md5Hex({reinterpret_cast<const uint8_t*>(track.bytes.data()), track.bytes.size()});
  return tracks;
}

// The movie without what depends on where the samples lie: data references, sample offsets and
// the bytes of samples held in memory.
void WithoutPlaces(rapidjson::Document& doc) {
  if (doc.HasParseError() || !doc.HasMember("movie")) return;
  // The file holds no movie bounds: the importer makes them from the tracks it has, before a
  // telop track or an added document joins them.
  doc["movie"].RemoveMember("bounds");
  for (auto& track : doc["movie"]["tracks"].GetArray()) {
    if (!track.HasMember("media")) continue;
    rapidjson::Value& media = track["media"];
    media.RemoveMember("dataReference");
    for (auto& sample : media["samples"].GetArray()) {
      sample[0].SetUint64(0);
      // The bytes held in memory, a hex string after the description index; what follows (the
      // text of a text sample) stays to be compared.
      if (sample.Size() > 6 && sample[6].IsString()) sample.Erase(sample.Begin() + 6);
    }
  }
}

// The movie without its text tracks, the others numbered as they then are.
void WithoutTextTracks(rapidjson::Document& doc) {
  rapidjson::Value& tracks = doc["movie"]["tracks"];
  for (rapidjson::SizeType i = 0; i < tracks.Size();) {
    const rapidjson::Value& track = tracks[i];
    if (track.HasMember("media") && track["media"]["handlerType"] == "text")
      tracks.Erase(tracks.Begin() + i);
    else
      ++i;
  }
  for (rapidjson::SizeType i = 0; i < tracks.Size(); ++i) tracks[i]["index"].SetUint(i + 1);
}

// The movie without what a standard form writes in its own way when the source is in the host's
// form: the descriptions' bytes (the standard entries) and the user data (the 3GPP strings hold
// only texts of their own kinds).
void WithoutHostFormParts(rapidjson::Document& doc) {
  doc["movie"].RemoveMember("userData");
  for (auto& track : doc["movie"]["tracks"].GetArray()) {
    track.RemoveMember("userData");
    if (!track.HasMember("media")) continue;
    for (auto& description : track["media"]["sampleDescriptions"].GetArray()) {
      description.RemoveMember("hex");
      description.RemoveMember("size");
    }
  }
}

// A value as JSON text, one member a line, so that a difference shows where it is.
std::string Json(const rapidjson::Value& value) {
  rapidjson::StringBuffer text;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
  writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
  value.Accept(writer);
  return text.GetString();
}

class WriteMovie : public testing::TestWithParam<Case> {};

TEST_P(WriteMovie, TheOutputHoldsTheSourcesSamplesAndImportsToItsMovie) {
  const Case& c = GetParam();
  fs::path source = RealFilePath(c.source, c.folder, c.name);
  if (!fs::exists(source)) {
    if (c.source == Source::kSharedMedia) GTEST_SKIP() << source << " is not here";
    FAIL() << source << " is missing";
  }
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  std::optional<fs::path> ffmpeg = lvtest::FindProgram("ffmpeg");
  if (!ffprobe || !ffmpeg) GTEST_SKIP() << "ffprobe or ffmpeg is not installed";
  std::vector<std::string> importing = {source.string()};
  if (c.addText)
    importing.insert(importing.end(),
                     {"--add", RealFilePath(Source::kBundledSample, "", c.addText)});
  bool rawSpeech = source.extension() == ".amr";
  bool hostForm = source.extension() == ".mov";
  rapidjson::Document expected = MovieJson(importing);
  ASSERT_TRUE(expected.HasMember("movie"));
  std::map<int64_t, Track> moviePackets = MoviePackets(expected);
  WithoutPlaces(expected);
  lvtest::CommandResult sourceDecode = Decode(*ffmpeg, source);

  for (const std::string& form : c.forms) {
    SCOPED_TRACE(form);
    lvtest::TempDir folder;
    fs::path out = folder.File("out." + form);
    std::vector<std::string> writing = importing;
    writing.insert(writing.end(), {"--quiet", "-o", out.string()});
    lvtest::ProgramResult run = lvtest::RunLvimport(writing);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"out." + form});
    EXPECT_EQ(TopLevelBoxes(lvtest::FileContents(out.string())),
              (std::vector<std::string>{"ftyp", "moov", "mdat"}));

    std::map<int64_t, Track> written = ProbePackets(*ffprobe, out);
    ASSERT_EQ(written.size(), moviePackets.size());
    for (auto& [id, track] : moviePackets) {
      const Track& probed = written[id];
      // ffmpeg gives a last sample of no duration (as its mov muxer writes a text track's) one
      // of its own.
      if (!track.packets.empty() && std::get<1>(track.packets.back()) == 0 &&
          probed.packets.size() == track.packets.size())
        std::get<1>(track.packets.back()) = std::get<1>(probed.packets.back());
      if (probed.packets.size() == track.packets.size()) {
        EXPECT_EQ(probed.packets, track.packets) << "track " << id;
        continue;
      }
      // ffmpeg reads sound samples of one size that last one unit each a chunk at a time:
      // the bytes and the time they cover must still be the samples'.
      EXPECT_EQ(probed.bytes, track.bytes) << "track " << id;
      EXPECT_EQ(probed.duration, track.duration) << "track " << id;
    }
    if (rawSpeech && form != "mov") {
      fs::path back = folder.File("back.amr");
      ASSERT_EQ(lvtest::RunLvimport({"--quiet", "-o", back.string(), out.string()}).exitCode, 0);
      EXPECT_EQ(lvtest::FileContents(back.string()), lvtest::FileContents(source.string()));
    }
    // ffmpeg decodes the output as well as it decodes the source.
    lvtest::CommandResult decode = Decode(*ffmpeg, out);
    if (sourceDecode.exitStatus == 0) {
      EXPECT_EQ(decode.exitStatus, 0) << decode.output;
    }
    if (sourceDecode.exitStatus == 0 && sourceDecode.output.empty()) {
      EXPECT_EQ(decode.output, "");
    }

    rapidjson::Document again = MovieJson({out.string()});
    WithoutPlaces(again);
    ASSERT_TRUE(again.HasMember("movie"));
    if (rawSpeech) {
      // The 3GPP importer's AMR description differs from the raw importer's by design.
      const auto& a = expected["movie"]["tracks"][0]["media"]["samples"];
      const auto& b = again["movie"]["tracks"][0]["media"]["samples"];
      EXPECT_EQ(Json(b), Json(a));
      continue;
    }
    if (hostForm && form != "mov") {
      rapidjson::Document standard;
      standard.CopyFrom(expected, standard.GetAllocator());
      WithoutHostFormParts(standard);
      WithoutHostFormParts(again);
      EXPECT_EQ(Json(again["movie"]), Json(standard["movie"]));
      continue;
    }
    // The importer keeps text tracks only under the brands that show them, which MP4's is not.
    if (form == "mp4") {
      rapidjson::Document withoutText;
      withoutText.CopyFrom(expected, withoutText.GetAllocator());
      WithoutTextTracks(withoutText);
      EXPECT_EQ(Json(again["movie"]), Json(withoutText["movie"]));
      continue;
    }
    EXPECT_EQ(Json(again["movie"]), Json(expected["movie"]));
  }
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.folder) + "_" + info.param.name +
                     (info.param.addText ? "_with_text" : "");
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, WriteMovie, testing::ValuesIn(kCases), CaseName);

}  // namespace

namespace {

// A QCELP track, which no fixture has, as the 3GPP2 importer keeps one: a 'Qclq' description of
// version 1 whose 'wave' names the rate, and packets of the full rate. Written as .3g2 it holds an
// 'mp4a' entry with a QCP header in its 'esds', which ffprobe reads as QCELP and the importer
// reads back into the same description.
TEST(WriteQcelp, AThreeGpp2FileHoldsTheTrackAndImportsToTheSameDescription) {
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";
  std::string message;
  ASSERT_EQ(lvp::RegisterManifest(lvp::DefaultManifestPath(), &message), 0) << message;
  lv::ByteWriter file;
  auto entry = file.Open("Qclq"_4cc);
  file.PutZeros(6).Put16(1).Put16(1).Put16(0).Put32(0).Put16(1).Put16(16).Put16(0xFFFE);
  file.Put16(35).Put32(8000u << 16).Put32(160).Put32(35).Put32(35).Put32(2);
  auto wave = file.Open("wave"_4cc);
  file.PutBoxHeader("frma"_4cc, 4).Put32("Qclp"_4cc);
  auto qclp = file.Open("Qclp"_4cc);
  file.PutBoxHeader("Qclp"_4cc, 4).Put32(0);
  file.Close(qclp);
  file.PutBoxHeader(0, 0);
  file.Close(wave);
  file.Close(entry);
  std::vector<uint8_t> description = lvp::SampleDescriptionNativeBytes("soun"_4cc, file.Bytes());

  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::TrackRecord& track = movie->NewTrack(0, 0, 0x100);
  lv::MediaRecord* media = nullptr;
  ASSERT_EQ(track.CreateMedia("soun"_4cc, 8000, media), 0);
  std::vector<uint8_t> packets(35 * 50);
  for (size_t i = 0; i < packets.size(); ++i) packets[i] = i % 35 == 0 ? 4 : uint8_t(i * 13);
  ASSERT_EQ(media->AppendSampleBytes(description, packets, 50, 160, 0), 0);
  ASSERT_EQ(track.InsertMediaSegment(0, 0, media->DecodeDuration(), lvp::kNormalRate), 0);

  lvtest::TempDir folder;
  lvp::ExportRequest request;
  request.path = folder.File("qcelp.3g2");
  ASSERT_EQ(lvp::ExportMovie(*movie, request).result, 0);
  request.path = folder.File("qcelp.3gp");
  EXPECT_EQ(lvp::ExportMovie(*movie, request).result, lv::kFormCannotHoldTrack);

  lvtest::CommandResult probe =
      lvtest::RunCommand(lvtest::ShellQuoted(ffprobe->string()) +
                         " -v error -show_entries stream=codec_name -of csv=p=0 " +
                         lvtest::ShellQuoted(folder.File("qcelp.3g2")));
  EXPECT_EQ(probe.output, "qcelp\n");
  rapidjson::Document again = MovieJson({folder.File("qcelp.3g2")});
  ASSERT_TRUE(again.HasMember("movie"));
  const rapidjson::Value& d = again["movie"]["tracks"][0]["media"]["sampleDescriptions"][0];
  EXPECT_STREQ(d["format"].GetString(), "Qclq");
  std::vector<uint8_t> fileForm = lvp::SampleDescriptionFileBytes("soun"_4cc, description);
  std::string hex;
  char digits[3];
  for (uint8_t b : fileForm) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    hex += digits;
  }
  EXPECT_EQ(d["hex"].GetString(), hex);
  EXPECT_EQ(again["movie"]["tracks"][0]["media"]["sampleCount"].GetInt(), 50);
}

}  // namespace

namespace {

// A sample that lasts longer than the sample tables' 32 bits can say is refused before anything
// is written.
TEST(WriteMovieLimits, ASampleTooLongForTheTablesIsRefused) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::TrackRecord& track = movie->NewTrack(0, 0, 0);
  lv::MediaRecord* media = nullptr;
  ASSERT_EQ(track.CreateMedia("text"_4cc, 600, media), 0);
  const std::vector<uint8_t> description = {0, 0, 0, 16, 't', 'x', '3', 'g',
                                            0, 0, 0, 0,  0,   0,   0,   1};
  const std::vector<uint8_t> sample = {0, 2, 'h', 'i'};
  ASSERT_EQ(media->AppendSampleBytes(description, sample, 1, int64_t(1) << 32, 0), 0);
  lvtest::TempDir folder;
  lvp::ExportRequest request;
  request.path = folder.File("long.mp4");
  EXPECT_EQ(lvp::ExportMovie(*movie, request).result, lv::kMediaTooLong);
  EXPECT_TRUE(lvtest::FileNames(folder.Path()).empty());
}

}  // namespace

namespace {

// The samples' dependency flags, which the printed movie does not show, come back from the
// written file as the import gave them.
TEST(WriteMovieFlags, DependencyFlagsSurviveTheWrite) {
  std::string message;
  ASSERT_EQ(lvp::RegisterManifest(lvp::DefaultManifestPath(), &message), 0) << message;
  auto flagsOf = [](const lv::MovieRecord& movie) {
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> tracks;
    for (const auto& track : movie.Tracks()) {
      tracks.emplace_back();
      for (const auto& run : track->Media()->Samples().FlagTable().Runs())
        tracks.back().emplace_back(run.first, run.value);
    }
    return tracks;
  };
  lvp::ImportRequest source;
  source.path = RealFilePath(Source::kFixture, "fragmented", "av_keyframes.mp4").string();
  lvp::ImportOutcome imported = lvp::ImportFile(source);
  ASSERT_EQ(imported.result, 0);
  auto expected = flagsOf(*imported.movie);
  bool someDependency = false;
  for (const auto& runs : expected)
    for (const auto& [first, flags] : runs) someDependency |= (flags & 0x3F000000) != 0;
  ASSERT_TRUE(someDependency) << "the fixture's samples say how they depend on each other";

  lvtest::TempDir folder;
  lvp::ExportRequest write;
  write.path = folder.File("flags.mp4");
  ASSERT_EQ(lvp::ExportMovie(*imported.movie, write).result, 0);
  lvp::ImportRequest again;
  again.path = write.path;
  lvp::ImportOutcome reimported = lvp::ImportFile(again);
  ASSERT_EQ(reimported.result, 0);
  EXPECT_EQ(flagsOf(*reimported.movie), expected);
}

}  // namespace

namespace {

// A track whose media has no sample description holds no samples, and readers refuse a file
// with an empty description list: the standard forms leave it out and say so, the host's own
// form keeps it, and lvimport warns of it.
TEST(WriteMovieEmptyTrack, ATrackWithoutADescriptionIsLeftOutOfTheStandardForms) {
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";
  std::string message;
  ASSERT_EQ(lvp::RegisterManifest(lvp::DefaultManifestPath(), &message), 0) << message;
  lvp::ImportRequest source;
  source.path = RealFilePath(Source::kSharedMedia, "", "h264_white_frame_sar_16_9.mp4").string();
  lvp::ImportOutcome imported = lvp::ImportFile(source);
  ASSERT_EQ(imported.result, 0);
  lv::TrackRecord& empty = imported.movie->NewTrack(0, 0, 0x100);
  lv::MediaRecord* media = nullptr;
  ASSERT_EQ(empty.CreateMedia("soun"_4cc, 8000, media), 0);

  lvtest::TempDir folder;
  for (const char* name : {"out.3gp", "out.3g2", "out.mp4"}) {
    SCOPED_TRACE(name);
    lvp::ExportRequest request;
    request.path = folder.File(name);
    lvp::ExportOutcome written = lvp::ExportMovie(*imported.movie, request);
    ASSERT_EQ(written.result, 0);
    EXPECT_EQ(written.leftOut,
              (std::vector<lvp::LeftOutTrack>{{empty.ID(), lvp::LeftOutReason::kNoDescription}}));
    lvtest::CommandResult probe =
        lvtest::RunCommand(lvtest::ShellQuoted(ffprobe->string()) +
                           " -v error -show_entries stream=codec_type -of csv=p=0 " +
                           lvtest::ShellQuoted(request.path) + " 2>&1");
    EXPECT_EQ(probe.output, "video\n");
  }

  lvp::ExportRequest own;
  own.path = folder.File("out.mov");
  lvp::ExportOutcome kept = lvp::ExportMovie(*imported.movie, own);
  ASSERT_EQ(kept.result, 0);
  EXPECT_TRUE(kept.leftOut.empty());
  EXPECT_EQ(MovieJson({own.path})["movie"]["tracks"].Size(), 2u);

  lvtest::ProgramResult run =
      lvtest::RunLvimport({own.path, "--quiet", "-o", folder.File("again.mp4")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "lvimport: warning: " + folder.File("again.mp4") + ": track " +
                         std::to_string(empty.ID()) +
                         " has no sample description and is left out\n");
}

}  // namespace
