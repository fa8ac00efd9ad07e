// The movie fixtures that ffmpeg's mov muxer made (tests/data/make_mov_fixtures.sh), imported
// through the host's import service as an application would, and compared with what ffprobe (an
// independent reader) finds in the same file: one track per stream, with its ID, handler, time
// scale, sample description format, dimensions and edit list; every sample of a packetised track
// (file offset, size, decode duration, sync flag, composition offset); uncompressed sound in
// total bytes and duration; and the title and artist of the file that has them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/BoxFields.h"
#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "platform/components/ComponentManager.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FfprobeReading.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileTestName.h"
#include "tests/support/ImportedTrackComparison.h"
#include "tests/support/RealFileSource.h"

namespace {

namespace fs = std::filesystem;

constexpr lv::FourCC kTitle = 0xA96E616D;   // ©nam
constexpr lv::FourCC kArtist = 0xA9415254;  // ©ART

struct Text {
  lv::FourCC type;
  std::string text;
};

struct LastSample {
  uint32_t track;
  int64_t duration;
};

struct MovFile {
  std::string name;
  std::vector<Text> texts = {};  // the movie's user data, decoded
  // Last samples whose duration in the file's table is not what ffprobe gives them (what is
  // left of the duration ffmpeg gives the stream).
  std::vector<LastSample> lastSamples = {};
};

// What each file is there for is said in tests/data/make_mov_fixtures.sh.
const MovFile kFiles[] = {
    {.name = "h264_aac.mov"},
    {.name = "mp4v_pcm_be.mov"},
    {.name = "mjpeg_pcm_le.mov"},
    {.name = "mjpeg_ima4.mov"},
    {.name = "alac.mov"},
    {.name = "pcm_u8.mov"},
    {.name = "pcm_s24.mov"},
    // The muxer ends the text with an empty sample of duration 0.
    {.name = "h264_text.mov", .lastSamples = {{2, 0}}},
    {.name = "h264_bframes_tmcd.mov"},
    {.name = "qtrle.mov"},
    {.name = "faststart_rotated.mov",
     .texts = {{kArtist, "K. Tanaka"}, {kTitle, "Harbour at dusk"}}},
};

void PrintTo(const MovFile& file, std::ostream* os) {
  *os << file.name;
}

// ffmpeg hands uncompressed sound out a chunk at a time, whatever the samples of the table.
bool Uncompressed(const lvtest::ProbedStream& stream) {
  return stream.codec.starts_with("pcm_");
}

void ExpectTotalsEqual(const lv::MediaRecord& media, const lvtest::ProbedStream& stream) {
  uint64_t bytes = 0, probedBytes = 0;
  int64_t duration = 0, probedDuration = 0;
  for (const lvp::Sample& s : media.AllSamples()) {
    bytes += s.size;
    duration += s.duration;
  }
  for (const lvtest::ProbedSample& s : stream.samples) {
    probedBytes += s.size;
    probedDuration += s.duration;
  }
  EXPECT_EQ(bytes, probedBytes);
  EXPECT_EQ(duration, probedDuration);
}

void ExpectMovTrackEqual(const lv::TrackRecord& track, const lvtest::ProbedStream& stream,
                         const lvtest::ProbedTrak& trak, const fs::path& path) {
  EXPECT_EQ(track.ID(), stream.id);
  ASSERT_NE(track.Media(), nullptr);
  const lv::MediaRecord& media = *track.Media();
  EXPECT_EQ(lvtest::FourCCText(media.HandlerType()), trak.handler);
  EXPECT_EQ(media.Scale(), stream.timeScale);
  ASSERT_EQ(media.Descriptions().size(), 1u);
  lvp::DescriptionFileForm description =
      lvp::SampleDescriptionFileForm(media.HandlerType(), media.Descriptions()[0].bytes);
  EXPECT_EQ(lvtest::FourCCText(description.format), stream.codecTag);
  if (stream.type == "video") {
    ASSERT_TRUE(stream.width && stream.height);
    EXPECT_EQ(track.Width(), lv::Fixed(*stream.width << 16));
    EXPECT_EQ(track.Height(), lv::Fixed(*stream.height << 16));
  }
  // A self-reference is the file itself.
  ASSERT_EQ(media.DataReferences().size(), 1u);
  std::optional<std::string> referenced = media.DataReferences()[0].AliasPath();
  ASSERT_TRUE(referenced);
  EXPECT_TRUE(fs::equivalent(*referenced, path)) << *referenced;
  if (trak.edits) lvtest::ExpectEditsEqual(track, *trak.edits);
  if (Uncompressed(stream))
    ExpectTotalsEqual(media, stream);
  else
    lvtest::ExpectSamplesEqual(media, stream);
}

void ExpectTexts(const lv::UserDataRecord& userData, const std::vector<Text>& texts) {
  EXPECT_EQ(userData.Items().size(), texts.size());
  for (const Text& expected : texts) {
    SCOPED_TRACE(lvtest::FourCCText(expected.type));
    const lvp::UserDataItem* item = userData.Find(expected.type, 1);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->texts.size(), 1u);
    EXPECT_EQ(std::string(item->texts[0].text.begin(), item->texts[0].text.end()), expected.text);
  }
}

class RealMovFile : public testing::TestWithParam<MovFile> {};

TEST_P(RealMovFile, KeepsWhatFfprobeReads) {
  const MovFile& file = GetParam();
  fs::path path = lvtest::RealFilePath(lvtest::Source::kFixture, "mov", file.name);
  ASSERT_TRUE(fs::exists(path)) << path;
  std::optional<fs::path> ffprobe = lvtest::FindProgram("ffprobe");
  if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed";
  lvtest::Probe probe;
  ASSERT_NO_FATAL_FAILURE(lvtest::ReadWithFfprobe(*ffprobe, path, probe));
  for (const LastSample& last : file.lastSamples)
    for (lvtest::ProbedStream& stream : probe.streams)
      if (stream.id == last.track && !stream.samples.empty())
        stream.samples.back().duration = last.duration;

  lvp::ImportRequest request;
  request.path = path.string();
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  ASSERT_NE(outcome.component, nullptr);
  EXPECT_EQ(outcome.component->name, "MovieFileReader");
  ASSERT_EQ(outcome.result, 0);
  EXPECT_TRUE(outcome.notices.empty());
  ASSERT_TRUE(outcome.movie);
  const lv::MovieRecord& movie = *outcome.movie;
  EXPECT_EQ(movie.Scale(), probe.movieScale);
  ASSERT_EQ(movie.TrackCount(), probe.streams.size());
  for (size_t i = 0; i < probe.streams.size(); ++i) {
    const lvtest::ProbedStream& stream = probe.streams[i];
    SCOPED_TRACE("track " + std::to_string(stream.id) + " (" + stream.codec + ")");
    ExpectMovTrackEqual(*movie.IndexedTrack(i + 1), stream, probe.traks[i], path);
  }
  ExpectTexts(movie.UserData(), file.texts);
}

// What the file's movie box says of one track, read from the file's bytes box by box.
struct StoredTrack {
  lv::TrackHeaderBox header;
  lv::MediaHeaderBox media;
  std::vector<std::vector<uint8_t>> entries;                             // of 'stsd', whole
  std::vector<std::pair<lv::FourCC, std::vector<uint32_t>>> references;  // of 'tref'
};

std::optional<lv::Box> ChildOf(lv::ByteCursor parent, lv::FourCC type) {
  lv::BoxIterator children(parent, lv::kIsoBoxes);
  lv::Box child;
  while (children.Next(child))
    if (child.type == type) return child;
  return std::nullopt;
}

std::vector<lv::Box> ChildrenOf(lv::ByteCursor parent) {
  std::vector<lv::Box> all;
  lv::BoxIterator children(parent, lv::kIsoBoxes);
  for (lv::Box child; children.Next(child);) all.push_back(child);
  return all;
}

// The track's boxes along a path of containers, or none.
std::optional<lv::Box> Along(const lv::Box& from, std::initializer_list<lv::FourCC> path) {
  std::optional<lv::Box> at = from;
  for (lv::FourCC type : path)
    if (at) at = ChildOf(at->payload, type);
  return at;
}

std::vector<StoredTrack> StoredTracks(const std::vector<uint8_t>& file) {
  namespace box = lv::box;
  std::vector<StoredTrack> tracks;
  std::optional<lv::Box> moov = ChildOf(lv::ByteCursor(file), box::kMoov);
  EXPECT_TRUE(moov);
  if (!moov) return tracks;
  for (const lv::Box& trak : ChildrenOf(moov->payload)) {
    if (trak.type != box::kTrak) continue;
    StoredTrack& track = tracks.emplace_back();
    lv::ParseFailure failure;
    std::optional<lv::Box> tkhd = Along(trak, {box::kTkhd});
    std::optional<lv::Box> mdhd = Along(trak, {box::kMdia, box::kMdhd});
    std::optional<lv::Box> stsd = Along(trak, {box::kMdia, box::kMinf, box::kStbl, box::kStsd});
    EXPECT_TRUE(tkhd && mdhd && stsd);
    if (!tkhd || !mdhd || !stsd) continue;
    EXPECT_TRUE(lv::ReadFields(tkhd->payload, track.header, failure));
    EXPECT_TRUE(lv::ReadFields(mdhd->payload, track.media, failure));
    lv::ByteCursor entries = stsd->payload;
    EXPECT_TRUE(entries.Skip(8));  // version, flags, count
    for (const lv::Box& entry : ChildrenOf(entries)) {
      const uint8_t* start = entry.payload.Current() - entry.headerSize;
      track.entries.emplace_back(start, start + entry.size);
    }
    if (std::optional<lv::Box> tref = Along(trak, {box::kTref}))
      for (lv::Box kind : ChildrenOf(tref->payload)) {
        std::vector<uint32_t> ids;
        for (uint32_t id = 0; kind.payload.Read32(id);) ids.push_back(id);
        track.references.emplace_back(kind.type, ids);
      }
  }
  return tracks;
}

// Sample descriptions byte for byte, track references, matrices, volumes, layers and languages
// are the host's as the movie box holds them: nothing is translated.
TEST_P(RealMovFile, KeepsTheMovieBoxAsItIs) {
  fs::path path = lvtest::RealFilePath(lvtest::Source::kFixture, "mov", GetParam().name);
  std::vector<StoredTrack> stored = StoredTracks(lvtest::FileBytes(path));
  lvp::ImportRequest request;
  request.path = path.string();
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  ASSERT_EQ(outcome.result, 0);
  ASSERT_EQ(outcome.movie->TrackCount(), stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const StoredTrack& want = stored[i];
    SCOPED_TRACE("track " + std::to_string(want.header.trackID));
    const lv::TrackRecord& track = *outcome.movie->IndexedTrack(i + 1);
    EXPECT_EQ(track.ID(), want.header.trackID);
    EXPECT_EQ(track.Layer(), want.header.layer);
    EXPECT_EQ(track.Volume(), want.header.volume);
    for (size_t k = 0; k < want.header.matrix.size(); ++k)
      EXPECT_EQ(track.Matrix().matrix[k / 3][k % 3], want.header.matrix[k]) << "matrix " << k;
    const lv::MediaRecord& media = *track.Media();
    EXPECT_EQ(uint16_t(media.Language()), want.media.language);
    ASSERT_EQ(media.Descriptions().size(), want.entries.size());
    for (size_t d = 0; d < want.entries.size(); ++d)
      EXPECT_EQ(
          lvp::SampleDescriptionFileForm(media.HandlerType(), media.Descriptions()[d].bytes).bytes,
          want.entries[d])
          << "description " << d + 1;
    std::vector<std::pair<lv::FourCC, std::vector<uint32_t>>> references(track.References().begin(),
                                                                         track.References().end());
    EXPECT_EQ(references, want.references);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, RealMovFile, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<MovFile>& info) {
                           return lvtest::FileTestName(info.param.name);
                         });

}  // namespace
