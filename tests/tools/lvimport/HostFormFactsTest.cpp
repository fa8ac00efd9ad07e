// What lvimport shows of the formats of the host's own movie form, on movies built here:
// uncompressed sound in words, with a bit rate counted a frame at a time as the host counts its
// samples; a timecode track's start and rate; chapter references; and the codec objects of the
// 3GPP family's formats, which keep the keys they had.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "platform/movie/Movie.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "tests/support/BoxBuilder.h"
#include "tests/tools/lvimport/JsonLine.h"
#include "tests/tools/lvimport/PrintedMovie.h"
#include "tools/lvimport/Printer.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;

// A sound entry as a file holds it, of version 0, or of 1 with its bytes per frame.
Bytes SoundEntry(const char (&format)[5], uint16_t channels, uint16_t bits, uint32_t rate,
                 uint32_t bytesPerFrame = 0) {
  Box entry(format);
  entry.Zeros(6).U16(1).U16(bytesPerFrame ? 1 : 0).U16(0).U32(0).U16(channels).U16(bits);
  entry.U16(0).U16(0).U32(rate << 16);
  if (bytesPerFrame) entry.U32(1).U32(bytesPerFrame / channels).U32(bytesPerFrame).U32(2);
  return entry.Build();
}

// A second of sound at 8000 Hz: a sample a frame, each given the size the table holds.
lv::TrackRecord& AddSound(lv::MovieRecord& movie, const Bytes& entry, uint32_t storedSize) {
  lv::TrackRecord& track = movie.NewTrack(0, 0, 0x100);
  lv::MediaRecord* media = nullptr;
  EXPECT_EQ(track.CreateMedia("soun"_4cc, 8000, media), 0);
  std::vector<lvp::SampleRun> runs = {{.size = storedSize, .duration = 1, .count = 8000}};
  EXPECT_EQ(media->AppendReferences(lvp::SampleDescriptionNativeBytes("soun"_4cc, entry), runs), 0);
  EXPECT_EQ(track.InsertMediaSegment(0, 0, 600, 0x10000), 0);
  return track;
}

// Counting frames at 29.97 frames a second, and a sample that starts at an hour.
lv::TrackRecord& AddTimecode(lv::MovieRecord& movie) {
  lv::TrackRecord& track = movie.NewTrack(0, 0, 0);
  lv::MediaRecord* media = nullptr;
  EXPECT_EQ(track.CreateMedia("tmcd"_4cc, 30000, media), 0);
  Bytes entry = Box("tmcd").Zeros(6).U16(1).U32(0).U32(1).U32(30000).U32(1001).U8(30).U8(0).Build();
  EXPECT_EQ(media->AppendSampleBytes(entry, lvtest::Big32(107892), 1, 30000, 0), 0);
  EXPECT_EQ(track.InsertMediaSegment(0, 0, 30000, 0x10000), 0);
  return track;
}

// PCM that refers to its chapters and to its timecode, AAC beside it, the timecode, and the
// chapters' text.
lvp::ImportOutcome HostFormMovie() {
  lvp::ImportOutcome outcome;
  outcome.movie.reset(lvp::NewMovie());
  lv::MovieRecord& movie = *outcome.movie;
  lv::TrackRecord& pcm = AddSound(movie, SoundEntry("sowt", 1, 16, 8000), 1);
  AddSound(movie, SoundEntry("mp4a", 1, 16, 8000), 1);
  lv::TrackRecord& timecode = AddTimecode(movie);
  lv::TrackRecord& chapters = movie.NewTrack(0, 0, 0);
  lv::MediaRecord* text = nullptr;
  EXPECT_EQ(chapters.CreateMedia("text"_4cc, 600, text), 0);
  Bytes entry = Box("text").Zeros(6).U16(1).Zeros(44).Build();
  EXPECT_EQ(text->AppendSampleBytes(entry, Bytes{0, 2, 'O', 'n'}, 1, 600, 0), 0);
  EXPECT_EQ(pcm.AddReference("chap"_4cc, chapters), 1u);
  EXPECT_EQ(pcm.AddReference("tmcd"_4cc, timecode), 1u);
  return outcome;
}

TEST(LvimportHostForm, JsonGivesTheNewFactsForTheNewFormats) {
  rapidjson::Document doc =
      lvtest::ParseJsonLine(lvtest::Printed(lvimport::MakeJsonPrinter, HostFormMovie(), false));
  const rapidjson::Value& tracks = doc["movie"]["tracks"];
  ASSERT_EQ(tracks.Size(), 4u);

  const rapidjson::Value& pcm = tracks[0]["codec"];
  EXPECT_STREQ(pcm["name"].GetString(), "PCM");
  EXPECT_STREQ(pcm["id"].GetString(), "pcm_s16le");
  EXPECT_EQ(pcm["bitsPerSample"].GetUint(), 16u);
  EXPECT_STREQ(pcm["description"].GetString(), "PCM signed 16-bit little-endian, 8000 Hz, mono");
  EXPECT_EQ(pcm["bitRate"].GetDouble(), 128000.0) << "a frame is two bytes, not the one stored";
  EXPECT_EQ(tracks[0]["references"]["chap"][0].GetUint(), 4u);
  EXPECT_EQ(tracks[0]["references"]["tmcd"][0].GetUint(), 3u);

  const rapidjson::Value& aac = tracks[1]["codec"];
  EXPECT_STREQ(aac["name"].GetString(), "AAC");
  for (const char* key : {"id", "bitsPerSample", "description", "depth", "startTimecode"})
    EXPECT_FALSE(aac.HasMember(key)) << "the 3GPP family's codec object keeps its keys: " << key;

  const rapidjson::Value& timecode = tracks[2]["codec"];
  EXPECT_STREQ(timecode["name"].GetString(), "Timecode");
  EXPECT_STREQ(timecode["startTimecode"].GetString(), "01:00:00;00");
  EXPECT_NEAR(timecode["frameRate"].GetDouble(), 29.97, 0.001);
  EXPECT_FALSE(timecode.HasMember("id")) << "media tools name no codec for a timecode";

  EXPECT_STREQ(tracks[3]["codec"]["name"].GetString(), "Text");
  EXPECT_STREQ(tracks[3]["codec"]["id"].GetString(), "mov_text");
}

TEST(LvimportHostForm, TreeAndSummaryShowThemInWords) {
  std::string tree = lvtest::Printed(lvimport::MakeTreePrinter, HostFormMovie(), false);
  for (const char* shown : {"codec   PCM signed 16-bit little-endian, 8000 Hz, mono, 128.0 kb/s",
                            "references 'chap': 4", "references 'tmcd': 3",
                            "codec   Timecode, start 01:00:00;00, 29.97 fps"})
    EXPECT_NE(tree.find(shown), std::string::npos) << shown << " not in\n" << tree;
  std::string summary = lvtest::Printed(lvimport::MakeSummaryPrinter, HostFormMovie(), false);
  for (const char* shown :
       {"  Audio #1  PCM signed 16-bit little-endian  8000 Hz  mono  128.0 kb/s",
        "  Timecode #3  Timecode  start 01:00:00;00  29.97 fps"})
    EXPECT_NE(summary.find(shown), std::string::npos) << shown << " not in\n" << summary;
}

// The host counts uncompressed sound of versions 0 and 1 a frame a sample: its bytes are the
// frames' bytes, as the entry gives them, whatever size the sample table holds.
TEST(LvimportHostForm, UncompressedSoundsBitRateCountsFrames) {
  struct Row {
    const char* what;
    Bytes entry;
    uint32_t storedSize;
    double bitRate;
  };
  const Row rows[] = {
      {"16-bit mono stored as 1", SoundEntry("sowt", 1, 16, 8000), 1, 128000},
      {"16-bit mono stored as 2", SoundEntry("twos", 1, 16, 8000), 2, 128000},
      {"16-bit stereo", SoundEntry("twos", 2, 16, 8000), 1, 256000},
      {"24-bit of version 1, whose sample size says 16", SoundEntry("in24", 1, 16, 8000, 3), 1,
       192000},
      {"G.711 stereo", SoundEntry("ulaw", 2, 16, 8000), 1, 128000},
      {"coded sound: the sizes stored", SoundEntry("ima4", 1, 16, 8000), 3, 192000},
  };
  for (const Row& row : rows) {
    lvp::ImportOutcome outcome;
    outcome.movie.reset(lvp::NewMovie());
    AddSound(*outcome.movie, row.entry, row.storedSize);
    rapidjson::Document doc =
        lvtest::ParseJsonLine(lvtest::Printed(lvimport::MakeJsonPrinter, outcome, false));
    EXPECT_EQ(doc["movie"]["tracks"][0]["codec"]["bitRate"].GetDouble(), row.bitRate) << row.what;
  }
}

}  // namespace
