// Real 3GPP, 3GPP2 and MP4 files made by ffmpeg or by phones, imported through the host's import
// service as an application would, and compared with what ffprobe (an independent reader) finds
// in the same file: the tracks the host keeps, their IDs, time scales, dimensions and edit lists,
// and every sample's file offset, size, decode duration, sync flag and composition offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/components/ComponentManager.h"
#include "platform/components/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/ExternalProgram.h"

namespace {

using namespace lv::fourcc_literals;
namespace fs = std::filesystem;

enum class Source { kFixture, kSharedMedia, kBundledSample };

constexpr int16_t kEnglish = 0;  // the host's language code
constexpr lv::OSErr kUntranslatableSound = -2041;

// A 3GPP user data string as the movie's user data holds it after the import. ffprobe 5.1 reads
// none of these strings (it takes 'cprt' for a text of another layout and reads it empty), so the
// texts are those that tests/data/make_3gp_fixtures.sh gives ffmpeg, or those that a hex dump of a
// shared file shows. They are ASCII, the same bytes in every host encoding.
struct ExpectedText {
  lv::FourCC type;
  int16_t language;
  std::string text;
};

struct RealFile {
  std::string name;
  Source source;
  lv::OSErr result = 0;
  // IDs of the tracks whose media the host must not see (they become 'truk' in the resource).
  std::vector<uint32_t> hiddenTracks = {};
  // The movie's user data: items kept as the file has them, in file order, then the texts in
  // the host's order (copyright, author, title, description).
  std::vector<lv::FourCC> keptUserData = {};
  std::vector<ExpectedText> texts = {};
};

constexpr lv::FourCC kCopyright = 0xA9637079;    // ©cpy
constexpr lv::FourCC kAuthor = 0xA9617574;       // ©aut
constexpr lv::FourCC kTitle = 0xA96E616D;        // ©nam
constexpr lv::FourCC kDescription = 0xA9646573;  // ©des

const ExpectedText kBunnyTitle = {kTitle, kEnglish, "Big Buck Bunny, Sunflower version"};
const ExpectedText kBunnyDescription = {
    kDescription, kEnglish, "Creative Commons Attribution 3.0 - http://bbb3d.renderfarming.net"};

// What each file is there for is said in tests/data/make_3gp_fixtures.sh and in the shared
// media's README. The fragmented file there waits for the fragment import.
const RealFile kFiles[] = {
    {.name = "h263_amr.3gp", .source = Source::kFixture},
    {.name = "mp4v_aac.3gp", .source = Source::kFixture},
    {.name = "h264_aac.3gp", .source = Source::kFixture},
    {.name = "amr_dtx.3gp", .source = Source::kFixture},
    {.name = "mp4v_amr.3g2", .source = Source::kFixture},
    {.name = "h264_aac_isom.mp4", .source = Source::kFixture, .keptUserData = {"meta"_4cc}},
    {.name = "edit_delay.3gp", .source = Source::kFixture},
    {.name = "user_data.3gp",
     .source = Source::kFixture,
     .keptUserData = {"perf"_4cc},
     .texts = {{kCopyright, kEnglish, "(c) 2024 Lumivista tests"},
               {kAuthor, kEnglish, "A. Tester"},
               {kTitle, kEnglish, "Harbour at dawn"},
               {kDescription, kEnglish, "Synthetic speech"}}},
    {.name = "timed_text.3gp", .source = Source::kFixture, .hiddenTracks = {2}},
    {.name = "amr_wb.3gp", .source = Source::kFixture, .result = kUntranslatableSound},
    {.name = "MOV00006.3gp", .source = Source::kSharedMedia},
    {.name = "amr_nb_1f.3gp",
     .source = Source::kSharedMedia,
     .texts = {{kDescription, kEnglish, "vid:v0200f1d0000bpl97rtqg5b9ohvq6e80"}}},
    {.name = "bbb_176x144_128kbps_15fps_h263.3gp",
     .source = Source::kSharedMedia,
     .keptUserData = {"perf"_4cc, "gnre"_4cc},
     .texts = {kBunnyTitle, kBunnyDescription}},
    {.name = "bbb_sunflower_QCIF_30fps_h263_noaudio_1f.3gp",
     .source = Source::kSharedMedia,
     .keptUserData = {"perf"_4cc, "gnre"_4cc},
     .texts = {kBunnyTitle, kBunnyDescription}},
    {.name = "bbb_sunflower_QCIF_30fps_mp4v_noaudio_1f.mp4",
     .source = Source::kSharedMedia,
     .keptUserData = {"meta"_4cc}},
    {.name = "h264_white_frame_sar_16_9.mp4",
     .source = Source::kSharedMedia,
     .keptUserData = {"meta"_4cc}},
    {.name = "video_colr_nclx_two_colr.mp4",
     .source = Source::kSharedMedia,
     .keptUserData = {"meta"_4cc}},
    {.name = "phone.3gp",
     .source = Source::kBundledSample,
     .texts = {{kTitle, kEnglish, "Phone sample"}}},
};

void PrintTo(const RealFile& file, std::ostream* os) {
  *os << file.name;
}

fs::path PathOf(const RealFile& file) {
  switch (file.source) {
    case Source::kFixture:
      return fs::path(LV_SOURCE_DIR) / "tests/data/3gpp" / file.name;
    case Source::kSharedMedia:
      return fs::path(LV_SHARED_MEDIA_DIR) / file.name;
    case Source::kBundledSample:
      return fs::path(LV_SOURCE_DIR) / "samples" / file.name;
  }
  return {};
}

// The host's sample description format for each codec ffprobe names.
struct CodecFormat {
  const char* codec;
  lv::FourCC format;
};
constexpr CodecFormat kHostFormats[] = {{"h263", "h263"_4cc},
                                        {"h264", "avc1"_4cc},
                                        {"mpeg4", "mp4v"_4cc},
                                        {"amr_nb", "samr"_4cc},
                                        {"aac", "mp4a"_4cc}};

std::optional<lv::FourCC> HostFormatOf(const std::string& codec) {
  for (const CodecFormat& entry : kHostFormats)
    if (codec == entry.codec) return entry.format;
  return std::nullopt;
}

std::optional<int64_t> ParseInt(const std::string& text, int base = 10) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A number field of an ffprobe line; a failure is reported through gtest and answers 0.
int64_t Field(const lvtest::ProbeLine& line, const std::string& key) {
  auto it = line.fields.find(key);
  std::optional<int64_t> value;
  if (it != line.fields.end()) value = ParseInt(it->second);
  if (!value) ADD_FAILURE() << "ffprobe gave no number " << key << " in " << line.section;
  return value.value_or(0);
}

struct ProbedSample {
  uint64_t offset = 0;
  uint32_t size = 0;
  int64_t duration = 0;
  bool sync = false;
  int64_t compositionOffset = 0;

  bool operator==(const ProbedSample&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ProbedSample& s) {
  return os << "{offset " << s.offset << ", size " << s.size << ", duration " << s.duration
            << (s.sync ? ", sync" : ", not sync") << ", composition offset " << s.compositionOffset
            << "}";
}

struct ProbedStream {
  uint32_t id = 0;
  std::string type;  // video, audio, subtitle, data
  std::string codec;
  lv::TimeScale timeScale = 0;
  std::optional<int64_t> width, height;
  std::vector<ProbedSample> samples;  // decode order
};

struct ProbedEdit {
  int64_t duration = 0;   // movie time scale
  int64_t mediaTime = 0;  // media time scale, -1 for an empty edit
  double rate = 0;
};

// What ffprobe's trace of the movie box says of one track.
struct ProbedTrak {
  std::string handler;                           // the media handler type
  std::optional<std::vector<ProbedEdit>> edits;  // none without an edit list
  int64_t timeToSampleEntries = -1;
  int64_t firstSampleDuration = -1;  // of the first time-to-sample entry
  int64_t constantSampleSize = 0;    // 0 when the sizes vary
  int64_t sampleCount = 0;
};

struct Probe {
  lv::TimeScale movieScale = 0;
  std::vector<ProbedStream> streams;  // by stream index, one per track in file order
  std::vector<ProbedTrak> traks;
};

ProbedStream StreamOf(const lvtest::ProbeLine& line) {
  ProbedStream stream;
  auto text = [&](const char* key) {
    auto it = line.fields.find(key);
    return it == line.fields.end() ? std::string() : it->second;
  };
  std::string id = text("id");
  std::optional<int64_t> parsedID;
  if (id.starts_with("0x")) parsedID = ParseInt(id.substr(2), 16);
  if (!parsedID) ADD_FAILURE() << "ffprobe gave no track ID: " << id;
  stream.id = uint32_t(parsedID.value_or(0));
  stream.type = text("codec_type");
  stream.codec = text("codec_name");
  std::string timeBase = text("time_base");
  std::optional<int64_t> scale;
  if (timeBase.starts_with("1/")) scale = ParseInt(timeBase.substr(2));
  if (!scale) ADD_FAILURE() << "ffprobe gave time base " << timeBase;
  stream.timeScale = lv::TimeScale(scale.value_or(0));
  stream.width = ParseInt(text("width"));
  stream.height = ParseInt(text("height"));
  return stream;
}

// The streams and their packets, with the edit lists ignored so that every sample of the tables
// is a packet with its own times.
void ProbePackets(const fs::path& ffprobe, const fs::path& file, Probe& probe) {
  std::string command = lvtest::ShellQuoted(ffprobe.string()) +
                        " -v error -ignore_editlist 1 -show_entries "
                        "stream=index,id,codec_type,codec_name,time_base,width,height:"
                        "packet=stream_index,pts,dts,duration,size,pos,flags -of compact " +
                        lvtest::ShellQuoted(file.string()) + " 2>&1";
  lvtest::CommandResult run = lvtest::RunCommand(command);
  ASSERT_TRUE(run.ran) << command;
  ASSERT_EQ(run.exitStatus, 0) << run.output;

  std::vector<lvtest::ProbeLine> packets;
  std::stringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    lvtest::ProbeLine parsed = lvtest::ParseProbeLine(line);
    if (parsed.section == "stream") {
      ASSERT_EQ(Field(parsed, "index"), int64_t(probe.streams.size())) << line;
      probe.streams.push_back(StreamOf(parsed));
    } else if (parsed.section == "packet") {
      packets.push_back(std::move(parsed));
    } else {
      ADD_FAILURE() << "ffprobe: " << line;
    }
  }
  for (const lvtest::ProbeLine& packet : packets) {
    int64_t index = Field(packet, "stream_index");
    ASSERT_TRUE(index >= 0 && size_t(index) < probe.streams.size()) << index;
    ProbedStream& stream = probe.streams[size_t(index)];
    ProbedSample sample;
    sample.offset = uint64_t(Field(packet, "pos"));
    sample.size = uint32_t(Field(packet, "size"));
    sample.duration = Field(packet, "duration");
    auto flags = packet.fields.find("flags");
    sample.sync = flags != packet.fields.end() && flags->second.find('K') != std::string::npos;
    // The host keeps composition offsets for video only.
    if (stream.type == "video")
      sample.compositionOffset = Field(packet, "pts") - Field(packet, "dts");
    stream.samples.push_back(sample);
  }
}

// The movie time scale, the media handler types and the edit lists, from ffprobe's trace of
// the boxes it reads.
void ProbeMovieBox(const fs::path& ffprobe, const fs::path& file, Probe& probe) {
  std::string command = lvtest::ShellQuoted(ffprobe.string()) +
                        " -v trace -show_entries format=format_name -of compact " +
                        lvtest::ShellQuoted(file.string()) + " 2>&1";
  lvtest::CommandResult run = lvtest::RunCommand(command);
  ASSERT_TRUE(run.ran) << command;
  ASSERT_EQ(run.exitStatus, 0) << run.output;

  static const std::regex movieScale(R"(\] time scale = (\d+)$)");
  static const std::regex track(R"(\] type:'trak' parent:'moov')");
  static const std::regex handler(R"(\] stype=(.{4})$)");
  static const std::regex editCount(R"(\] track\[(\d+)\]\.edit_count = (\d+)$)");
  static const std::regex edit(R"(\] duration=(-?\d+) time=(-?\d+) rate=(-?[0-9.]+)$)");
  static const std::regex timeToSample(R"(\] track\[(\d+)\]\.stts\.entries = (\d+)$)");
  static const std::regex timeToSampleEntry(R"(\] sample_count=(\d+), sample_duration=(\d+)$)");
  static const std::regex sampleSizes(R"(\] sample_size = (\d+) sample_count = (\d+)$)");
  std::stringstream lines(run.output);
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, match, movieScale)) {
      if (probe.movieScale == 0) probe.movieScale = lv::TimeScale(std::stol(match[1]));
    } else if (std::regex_search(line, track)) {
      probe.traks.emplace_back();
      continue;
    }
    if (probe.traks.empty()) continue;
    ProbedTrak& trak = probe.traks.back();
    if (std::regex_search(line, match, handler)) {
      // The media's handler comes first in a track; a data handler's or a meta box's do not
      // count.
      if (trak.handler.empty()) trak.handler = match[1];
    } else if (std::regex_search(line, match, editCount)) {
      ASSERT_EQ(std::stoul(match[1]) + 1, probe.traks.size()) << line;
      trak.edits.emplace();
    } else if (std::regex_search(line, match, edit)) {
      ASSERT_TRUE(trak.edits) << line;
      trak.edits->push_back({std::stoll(match[1]), std::stoll(match[2]), std::stod(match[3])});
    } else if (std::regex_search(line, match, timeToSample)) {
      ASSERT_EQ(std::stoul(match[1]) + 1, probe.traks.size()) << line;
      trak.timeToSampleEntries = std::stoll(match[2]);
    } else if (std::regex_search(line, match, timeToSampleEntry)) {
      if (trak.firstSampleDuration < 0) trak.firstSampleDuration = std::stoll(match[2]);
    } else if (std::regex_search(line, match, sampleSizes)) {
      trak.constantSampleSize = std::stoll(match[1]);
      trak.sampleCount = std::stoll(match[2]);
    }
  }
  ASSERT_NE(probe.movieScale, 0) << "no movie header in the trace";
}

// ffmpeg reads a sound track whose samples all have one size and last one unit each a chunk at a
// time, as it reads old uncompressed sound; such packets are split back into their samples.
void SplitChunkPackets(Probe& probe) {
  for (size_t i = 0; i < probe.streams.size(); ++i) {
    ProbedStream& stream = probe.streams[i];
    const ProbedTrak& trak = probe.traks[i];
    bool chunked = stream.type == "audio" && trak.timeToSampleEntries == 1 &&
                   trak.firstSampleDuration == 1 && trak.constantSampleSize > 0;
    if (!chunked || stream.samples.size() == size_t(trak.sampleCount)) continue;
    uint32_t size = uint32_t(trak.constantSampleSize);
    std::vector<ProbedSample> samples;
    for (const ProbedSample& chunk : stream.samples) {
      ASSERT_EQ(chunk.size % size, 0u) << chunk;
      ASSERT_EQ(chunk.duration, int64_t(chunk.size / size)) << chunk;
      for (uint32_t k = 0; k < chunk.size / size; ++k)
        samples.push_back({chunk.offset + uint64_t(k) * size, size, 1, chunk.sync, 0});
    }
    ASSERT_EQ(samples.size(), size_t(trak.sampleCount));
    stream.samples = std::move(samples);
  }
}

std::string FourCCText(lv::FourCC code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((code >> shift) & 0xFF);
    text += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  }
  return text;
}

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void ExpectSamplesEqual(const lv::MediaRecord& media, const ProbedStream& stream) {
  std::vector<ProbedSample> imported;
  for (const lvp::Sample& s : media.AllSamples()) {
    imported.push_back({s.dataOffset, s.size, s.duration, s.sync, s.compositionOffset});
    EXPECT_FALSE(s.inMemory) << "sample " << s.number;
    EXPECT_TRUE(s.descriptionIndex >= 1 && s.descriptionIndex <= media.Descriptions().size())
        << "sample " << s.number << " of description " << s.descriptionIndex;
  }
  ASSERT_EQ(imported.size(), stream.samples.size());
  auto mismatch = std::mismatch(imported.begin(), imported.end(), stream.samples.begin());
  if (mismatch.first != imported.end())
    ADD_FAILURE() << "sample " << (mismatch.first - imported.begin()) + 1 << " is "
                  << *mismatch.first << ", ffprobe reads " << *mismatch.second;
}

void ExpectEditsEqual(const lv::TrackRecord& track, const std::vector<ProbedEdit>& edits) {
  std::span<const lvp::EditSegment> segments = track.Edits().Segments();
  ASSERT_EQ(segments.size(), edits.size());
  for (size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE("edit " + std::to_string(i + 1));
    EXPECT_EQ(segments[i].duration, edits[i].duration);
    EXPECT_EQ(segments[i].mediaTime, edits[i].mediaTime);
    EXPECT_NEAR(double(segments[i].rate) / 65536.0, edits[i].rate, 1e-6);
  }
}

void ExpectTrackEqual(const lv::TrackRecord& track, const ProbedStream& stream,
                      const ProbedTrak& trak, const fs::path& path) {
  ASSERT_NE(track.Media(), nullptr);
  const lv::MediaRecord& media = *track.Media();
  EXPECT_EQ(FourCCText(media.HandlerType()), trak.handler);
  EXPECT_EQ(media.Scale(), stream.timeScale);
  if (stream.type == "video") {
    ASSERT_TRUE(stream.width && stream.height);
    EXPECT_EQ(track.Width(), lv::Fixed(*stream.width << 16));
    EXPECT_EQ(track.Height(), lv::Fixed(*stream.height << 16));
  }
  std::optional<lv::FourCC> format = HostFormatOf(stream.codec);
  ASSERT_TRUE(format) << "no host format known for " << stream.codec;
  ASSERT_FALSE(media.Descriptions().empty());
  for (const lvp::SampleDescription& description : media.Descriptions())
    EXPECT_EQ(FourCCText(description.Format()), FourCCText(*format));
  // The samples stay in the file: the media's data reference is the file itself.
  ASSERT_EQ(media.DataReferences().size(), 1u);
  std::optional<std::string> referenced = media.DataReferences()[0].AliasPath();
  ASSERT_TRUE(referenced);
  EXPECT_TRUE(fs::equivalent(*referenced, path)) << *referenced;

  ExpectSamplesEqual(media, stream);
  if (trak.edits) ExpectEditsEqual(track, *trak.edits);
}

void ExpectUserData(const lv::UserDataRecord& userData, const RealFile& file) {
  std::vector<std::string> types, expectedTypes;
  for (const lvp::UserDataItem& item : userData.Items()) types.push_back(FourCCText(item.type));
  for (lv::FourCC type : file.keptUserData) expectedTypes.push_back(FourCCText(type));
  for (const ExpectedText& text : file.texts) expectedTypes.push_back(FourCCText(text.type));
  EXPECT_EQ(types, expectedTypes);
  for (const ExpectedText& expected : file.texts) {
    SCOPED_TRACE(FourCCText(expected.type));
    const lvp::UserDataItem* item = userData.Find(expected.type, 1);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->texts.size(), 1u);
    EXPECT_EQ(item->texts[0].language, expected.language);
    EXPECT_EQ(std::string(item->texts[0].text.begin(), item->texts[0].text.end()), expected.text);
  }
}

class RealFile3gp : public testing::TestWithParam<RealFile> {};

TEST_P(RealFile3gp, KeepsWhatFfprobeReads) {
  const RealFile& file = GetParam();
  fs::path path = PathOf(file);
  if (!fs::exists(path)) {
    if (file.source == Source::kSharedMedia) GTEST_SKIP() << path << " is not here";
    FAIL() << path << " is missing";
  }
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";

  Probe probe;
  ASSERT_NO_FATAL_FAILURE(ProbePackets(*ffprobe, path, probe));
  ASSERT_NO_FATAL_FAILURE(ProbeMovieBox(*ffprobe, path, probe));
  ASSERT_FALSE(probe.streams.empty());
  ASSERT_EQ(probe.traks.size(), probe.streams.size());
  ASSERT_NO_FATAL_FAILURE(SplitChunkPackets(probe));

  lvtest::RegisterPlugin();
  lvp::ImportRequest request;
  request.path = path.string();
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  ASSERT_NE(outcome.component, nullptr);
  EXPECT_EQ(outcome.component->name, "Eat3GPP");
  ASSERT_EQ(outcome.result, file.result);
  if (file.result == kUntranslatableSound) {
    // The file is there for a sound entry that has no host description.
    EXPECT_TRUE(std::any_of(probe.streams.begin(), probe.streams.end(), [](const auto& s) {
      return s.type == "audio" && !HostFormatOf(s.codec);
    }));
    EXPECT_TRUE(!outcome.movie || outcome.movie->TrackCount() == 0);
    return;
  }
  ASSERT_TRUE(outcome.movie);
  const lv::MovieRecord& movie = *outcome.movie;
  EXPECT_EQ(movie.Scale(), probe.movieScale);

  size_t index = 0;
  for (size_t i = 0; i < probe.streams.size(); ++i) {
    const ProbedStream& stream = probe.streams[i];
    const ProbedTrak& trak = probe.traks[i];
    SCOPED_TRACE("track " + std::to_string(stream.id) + " (" + stream.codec + ", handler '" +
                 trak.handler + "')");
    if (Contains(file.hiddenTracks, stream.id)) {
      // Only a media the host cannot present is hidden.
      EXPECT_TRUE(trak.handler != "vide" && trak.handler != "soun");
      EXPECT_EQ(movie.TrackByID(stream.id), nullptr);
      continue;
    }
    lv::TrackRecord* track = movie.IndexedTrack(++index);
    ASSERT_NE(track, nullptr) << "the movie has " << movie.TrackCount() << " tracks";
    EXPECT_EQ(track->ID(), stream.id);
    ExpectTrackEqual(*track, stream, trak, path);
  }
  EXPECT_EQ(movie.TrackCount(), index);
  ExpectUserData(movie.UserData(), file);
}

std::string TestName(const testing::TestParamInfo<RealFile>& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, RealFile3gp, testing::ValuesIn(kFiles), TestName);

}  // namespace
