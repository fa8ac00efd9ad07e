#include "tests/support/FfprobeReading.h"

#include <gtest/gtest.h>

#include <charconv>
#include <regex>
#include <sstream>

#include "tests/support/ExternalProgram.h"

namespace lvtest {
namespace {

namespace fs = std::filesystem;

// An 'mdhd' duration of all ones means that the file does not say.
constexpr int64_t kUnknownDuration = 0xFFFFFFFF;

std::optional<int64_t> ParseInt(const std::string& text, int base = 10) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string Text(const ProbeLine& line, const std::string& key) {
  auto it = line.fields.find(key);
  return it == line.fields.end() ? std::string() : it->second;
}

// A number field of an ffprobe line; a failure is reported through gtest and answers 0.
int64_t Field(const ProbeLine& line, const std::string& key) {
  std::optional<int64_t> value = ParseInt(Text(line, key));
  if (!value) ADD_FAILURE() << "ffprobe gave no number " << key << " in " << line.section;
  return value.value_or(0);
}

struct ProbedPacket {
  ProbedSample sample;
  int64_t decodeTime = 0;
};

ProbedStream StreamOf(const ProbeLine& line) {
  ProbedStream stream;
  std::string id = Text(line, "id");
  std::optional<int64_t> parsedID;
  if (id.starts_with("0x")) parsedID = ParseInt(id.substr(2), 16);
  if (!parsedID) ADD_FAILURE() << "ffprobe gave no track ID: " << id;
  stream.id = uint32_t(parsedID.value_or(0));
  stream.type = Text(line, "codec_type");
  stream.codec = Text(line, "codec_name");
  stream.codecTag = Text(line, "codec_tag_string");
  std::string timeBase = Text(line, "time_base");
  std::optional<int64_t> scale;
  if (timeBase.starts_with("1/")) scale = ParseInt(timeBase.substr(2));
  if (!scale) ADD_FAILURE() << "ffprobe gave time base " << timeBase;
  stream.timeScale = lv::TimeScale(scale.value_or(0));
  stream.width = ParseInt(Text(line, "width"));
  stream.height = ParseInt(Text(line, "height"));
  return stream;
}

// A sample's decode duration is the step to the next sample's decode time: ffprobe's packet
// durations come from the codec's parser where it has one (an AAC packet lasts 1024, whatever
// the file says). The last sample has what is left of the stream's duration, or, in a stream of
// unknown duration, its packet's.
void SetDurations(std::vector<ProbedPacket>& packets, std::optional<int64_t> streamDuration) {
  for (size_t i = 0; i + 1 < packets.size(); ++i)
    packets[i].sample.duration = packets[i + 1].decodeTime - packets[i].decodeTime;
  if (!packets.empty() && streamDuration && *streamDuration != kUnknownDuration)
    packets.back().sample.duration = *streamDuration - packets.back().decodeTime;
}

// The streams and their packets, with the edit lists ignored so that every sample of the tables
// is a packet with its own times, and the decode times of fragments taken from their runs alone
// ('tfdt' ignored), as the host takes them.
void ProbePackets(const fs::path& ffprobe, const fs::path& file, Probe& probe) {
  std::string command =
      ShellQuoted(ffprobe.string()) +
      " -v error -ignore_editlist 1 -use_tfdt 0 -show_entries "
      "stream=index,id,codec_type,codec_name,codec_tag_string,time_base,width,height,"
      "duration_ts:"
      "packet=stream_index,pts,dts,duration,size,pos,flags -of compact " +
      ShellQuoted(file.string()) + " 2>&1";
  CommandResult run = RunCommand(command);
  ASSERT_TRUE(run.ran) << command;
  ASSERT_EQ(run.exitStatus, 0) << run.output;

  std::vector<ProbeLine> packetLines;
  std::vector<std::optional<int64_t>> streamDurations;
  std::stringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    // A stream with side data (a display matrix) ends its line early and adds an empty one.
    if (line.empty()) continue;
    ProbeLine parsed = ParseProbeLine(line);
    if (parsed.section == "stream") {
      ASSERT_EQ(Field(parsed, "index"), int64_t(probe.streams.size())) << line;
      probe.streams.push_back(StreamOf(parsed));
      streamDurations.push_back(ParseInt(Text(parsed, "duration_ts")));
    } else if (parsed.section == "packet") {
      packetLines.push_back(std::move(parsed));
    } else {
      ADD_FAILURE() << "ffprobe: " << line;
    }
  }
  std::vector<std::vector<ProbedPacket>> packets(probe.streams.size());
  for (const ProbeLine& line : packetLines) {
    int64_t index = Field(line, "stream_index");
    ASSERT_TRUE(index >= 0 && size_t(index) < probe.streams.size()) << index;
    const ProbedStream& stream = probe.streams[size_t(index)];
    ProbedPacket packet;
    packet.decodeTime = Field(line, "dts");
    packet.sample.offset = uint64_t(Field(line, "pos"));
    packet.sample.size = uint32_t(Field(line, "size"));
    // A packet of unknown duration is a parser's doing; its step to the next one says it.
    packet.sample.duration = ParseInt(Text(line, "duration")).value_or(0);
    packet.sample.sync = Text(line, "flags").find('K') != std::string::npos;
    // The host keeps composition offsets for video only.
    if (stream.type == "video")
      packet.sample.compositionOffset = Field(line, "pts") - packet.decodeTime;
    packets[size_t(index)].push_back(packet);
  }
  for (size_t i = 0; i < packets.size(); ++i) {
    SetDurations(packets[i], streamDurations[i]);
    for (const ProbedPacket& packet : packets[i]) probe.streams[i].samples.push_back(packet.sample);
  }
}

// The movie time scale, the media handler types and the edit lists, from ffprobe's trace of
// the boxes it reads.
void ProbeMovieBox(const fs::path& ffprobe, const fs::path& file, Probe& probe) {
  std::string command = ShellQuoted(ffprobe.string()) +
                        " -v trace -show_entries format=format_name -of compact " +
                        ShellQuoted(file.string()) + " 2>&1";
  CommandResult run = RunCommand(command);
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

}  // namespace

std::ostream& operator<<(std::ostream& os, const ProbedSample& s) {
  return os << "{offset " << s.offset << ", size " << s.size << ", duration " << s.duration
            << (s.sync ? ", sync" : ", not sync") << ", composition offset " << s.compositionOffset
            << "}";
}

void ReadWithFfprobe(const fs::path& ffprobe, const fs::path& file, Probe& probe) {
  ASSERT_NO_FATAL_FAILURE(ProbePackets(ffprobe, file, probe));
  ASSERT_NO_FATAL_FAILURE(ProbeMovieBox(ffprobe, file, probe));
  ASSERT_FALSE(probe.streams.empty());
  ASSERT_EQ(probe.traks.size(), probe.streams.size());
  ASSERT_NO_FATAL_FAILURE(SplitChunkPackets(probe));
}

}  // namespace lvtest
