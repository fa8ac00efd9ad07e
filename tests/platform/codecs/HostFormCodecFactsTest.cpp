// Codec facts of the host's own movie form, held to ffprobe's reading of the same files: the
// sample descriptions of the .mov fixtures (and of 3GPP files, whose entries read alike), and
// descriptions built here of formats the fixtures lack, each put in a movie of one track so
// that ffprobe reads it too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/codecs/CodecFacts.h"
#include "tests/platform/codecs/DescriptionTestHelpers.h"
#include "tests/platform/codecs/EsdsBuilder.h"
#include "tests/platform/codecs/HostFormMovie.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Box;
using lvtest::Bytes;
using lvtest::StreamFields;

// Reads sample descriptions with DescribeCodec and holds the facts to two standards: expectations
// written here, and ffprobe's reading of the same file when the program is found. Descriptions
// come from the tracks of fixture files or from Cases, whose entries are each wrapped in a
// one-track movie for ffprobe. FactsOf, StartTimecode and ExpectFfprobeAgrees serve both routes,
// so the comparison is the same for each. A start timecode needs the first sample besides the
// description, so that sample travels along with it. The string here selects the fields that the
// comparison looks up by name.
constexpr char kProbedEntries[] =
    "stream=codec_name,sample_rate,channels,width,height,bits_per_sample,bits_per_raw_sample:"
    "stream_tags=timecode";

// A positive number that ffprobe gives; none for "N/A", 0 (what it writes for a size it could
// not read) or a field it leaves out.
std::optional<uint32_t> Number(const StreamFields& stream, const char* key) {
  auto it = stream.find(key);
  // The empty check has to come before the look at the first character. A leading digit also
  // ensures that stoul finds a number instead of throwing on text.
  if (it == stream.end() || it->second.empty() || !isdigit(uint8_t(it->second[0])))
    return std::nullopt;
  uint32_t value = uint32_t(std::stoul(it->second));
  return value ? std::optional(value) : std::nullopt;
}

// ffprobe gives the bits of a sound sample as bits_per_sample, and where a stream's own header
// tells them (H.264's parameter sets, an 'alac' box) as bits_per_raw_sample.
std::optional<uint32_t> ProbedBits(const StreamFields& stream) {
  // Number gives none for "0", so a stream with bits_per_sample 0 and bits_per_raw_sample 8 falls
  // through to 8.
  if (std::optional<uint32_t> bits = Number(stream, "bits_per_sample")) return bits;
  return Number(stream, "bits_per_raw_sample");
}

// JPEG pictures say their precision in their frames, which no description holds.
bool BitsLieInTheFrames(const std::string& codec) {
  return codec == "mjpeg";
}

// A timecode as its numbers and the separator before the frames: ffprobe writes the frames
// with as many digits as the rate needs, "01:00:00:0" at 10 frames a second.
struct TimecodeParts {
  std::vector<unsigned long> numbers;
  // The last separator seen; ';' before the frames marks a timecode that drops frame numbers.
  char frameSeparator = 0;
  bool operator==(const TimecodeParts&) const = default;
  // Googletest finds this by argument-dependent lookup and prints the parts with it when a
  // comparison fails.
  friend void PrintTo(const TimecodeParts& parts, std::ostream* out) {
    for (unsigned long number : parts.numbers) *out << number << ' ';
    *out << "separator " << parts.frameSeparator;
  }
};

// "01:01:00;02" gives 1, 1, 0, 2 and ';', as each separator overwrites the one before. Comparing
// numbers makes "01:00:00:0" equal to "01:00:00:00". Each piece must begin with a number, or stoul
// throws.
TimecodeParts PartsOf(const std::string& text) {
  TimecodeParts parts;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(":;", at);
    // On the last piece end is npos, so the length is huge and substr stops at the end of the
    // text.
    parts.numbers.push_back(std::stoul(text.substr(at, end - at)));
    if (end == std::string::npos) break;
    parts.frameSeparator = text[end];
    at = end + 1;
  }
  return parts;
}

// The start timecode of a timecode description, from the frame number of its first sample.
std::optional<std::string> StartTimecode(const lvp::CodecFacts& facts, const Bytes& sample) {
  // No timecode in the description means none to compare, whatever the sample holds.
  if (!facts.timecode) return std::nullopt;
  return lvp::TimecodeOfSample(*facts.timecode, sample);
}

// Rate, channels and size are compared where ffprobe gives a positive number, so a field it lacks
// is passed over. Bits are compared as whole optionals, so there absence must match too. The
// timecode comes last because its ASSERT returns from this function; the caller goes on.
void ExpectFfprobeAgrees(const lvp::CodecFacts& facts, const StreamFields& stream,
                         const std::optional<std::string>& timecode) {
  const std::string& codec = stream.at("codec_name");
  // A format without an id is held to "unknown", the word ffprobe's codec_name must then have.
  EXPECT_EQ(facts.id.value_or("unknown"), codec);
  for (auto [ours, key] : {std::pair{facts.sampleRate, "sample_rate"},
                           {facts.channels, "channels"},
                           {facts.width, "width"},
                           {facts.height, "height"}})
    if (std::optional<uint32_t> theirs = Number(stream, key)) {
      EXPECT_EQ(ours, theirs) << key;
    }
  if (!BitsLieInTheFrames(codec)) {
    EXPECT_EQ(facts.bitsPerSample, ProbedBits(stream)) << "bits";
  }
  if (timecode) {
    ASSERT_TRUE(stream.count("tag:timecode")) << "ffprobe finds no timecode";
    EXPECT_EQ(PartsOf(*timecode), PartsOf(stream.at("tag:timecode")))
        << *timecode << " against " << stream.at("tag:timecode");
  }
}

lvp::CodecFacts FactsOf(lv::FourCC handler, const Bytes& description) {
  // The format follows the entry's 32-bit size. Big32At checks no bounds, so the description needs
  // at least eight bytes.
  return lvp::DescribeCodec(handler, lvtest::Big32At(description, 4), description);
}

// ---- the fixtures

struct Fixture {
  const char* file;              // below tests/data
  std::vector<const char*> ids;  // of each track, as ffprobe names them; "unknown" for none
};

// The ids stand in track order; the test compares them by index after checking that the counts
// match.
const Fixture kFixtures[] = {
    {"mov/h264_aac.mov", {"h264", "aac"}},
    {"mov/faststart_rotated.mov", {"h264", "aac"}},
    {"mov/mp4v_pcm_be.mov", {"mpeg4", "pcm_s16be"}},
    {"mov/mjpeg_pcm_le.mov", {"mjpeg", "pcm_s16le"}},
    {"mov/mjpeg_ima4.mov", {"mjpeg", "adpcm_ima_qt"}},
    {"mov/alac.mov", {"alac"}},
    {"mov/pcm_u8.mov", {"pcm_u8"}},
    {"mov/pcm_s24.mov", {"pcm_s24be"}},
    {"mov/h264_text.mov", {"h264", "mov_text"}},
    {"mov/h264_bframes_tmcd.mov", {"h264", "unknown"}},
    {"mov/qtrle.mov", {"qtrle"}},
    {"3gpp/h263_amr.3gp", {"h263", "amr_nb"}},
    {"3gpp/h263_amr_wb.3gp", {"h263", "amr_wb"}},
    {"3gpp/mp4v_aac.3gp", {"mpeg4", "aac"}},
    {"3gpp/timed_text.3gp", {"h263", "mov_text"}},
};

// Gives the path as the parameter's text in test output, where googletest would otherwise dump the
// bytes of the struct.
void PrintTo(const Fixture& fixture, std::ostream* out) {
  *out << fixture.file;
}

class HostFormFixture : public testing::TestWithParam<Fixture> {};

TEST_P(HostFormFixture, DescriptionsSayWhatFfprobeReads) {
  const std::string file = LV_SOURCE_DIR "/tests/data/" + std::string(GetParam().file);
  Bytes bytes = lvtest::FileBytes(file);
  ASSERT_FALSE(bytes.empty()) << file;
  std::vector<lvtest::MovieTrack> tracks = lvtest::MovieTracks(bytes);
  // An ASSERT, because ids is indexed by track below.
  ASSERT_EQ(tracks.size(), GetParam().ids.size());
  // Without ffprobe the streams stay empty and the ids of the table are still checked.
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  std::optional<std::vector<StreamFields>> streams;
  if (ffprobe) {
    streams = lvtest::ProbeStreamFields(*ffprobe, file, kProbedEntries);
    // The counts have to agree because stream i is compared with track i.
    ASSERT_TRUE(streams && streams->size() == tracks.size()) << "ffprobe reads otherwise";
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    SCOPED_TRACE("track " + std::to_string(i + 1));
    lvp::CodecFacts facts = FactsOf(tracks[i].handler, tracks[i].description);
    EXPECT_EQ(facts.id.value_or("unknown"), GetParam().ids[i]);
    Bytes sample;
    // Only a timecode track needs its first sample. The chunk offset comes from the file, so it is
    // held against the file's length before the copy; otherwise the sample stays empty.
    if (std::optional<uint64_t> at = tracks[i].firstChunk;
        facts.timecode && at && *at + lvp::kTimecodeSampleSize <= bytes.size())
      sample.assign(bytes.begin() + ptrdiff_t(*at),
                    bytes.begin() + ptrdiff_t(*at + lvp::kTimecodeSampleSize));
    if (streams) ExpectFfprobeAgrees(facts, (*streams)[i], StartTimecode(facts, sample));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HostFormFixture, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) {
                           std::string name = info.param.file;
                           // Googletest wants only letters, digits and underscores in such names:
                           // "mov/h264_aac.mov" becomes "mov_h264_aac_mov". Two paths that differ
                           // only in punctuation would collide.
                           for (char& c : name)
                             if (!isalnum(uint8_t(c))) c = '_';
                           return name;
                         });

// What the fixtures' PCM tracks say beyond ffprobe's fields: the host counts one sample per
// frame of these many bytes, whatever the sample size field says (16 for 24-bit 'in24').
TEST(HostFormFixtures, UncompressedSoundCountsItsFrames) {
  struct Expected {
    const char* file;
    const char* sampleFormat;
    uint32_t bytesPerFrame;
  };
  for (const Expected& e : {Expected{"mov/pcm_u8.mov", "unsigned 8-bit", 1},
                            Expected{"mov/pcm_s24.mov", "signed 24-bit big-endian", 3},
                            Expected{"mov/mjpeg_pcm_le.mov", "signed 16-bit little-endian", 2}}) {
    SCOPED_TRACE(e.file);
    std::vector<lvtest::MovieTrack> tracks =
        lvtest::MovieTracks(lvtest::FileBytes(LV_SOURCE_DIR "/tests/data/" + std::string(e.file)));
    ASSERT_FALSE(tracks.empty());
    // The sound track is the last one in the file with pictures and the sole one in the other two.
    lvp::CodecFacts facts = FactsOf(tracks.back().handler, tracks.back().description);
    EXPECT_EQ(facts.name, "PCM");
    EXPECT_EQ(facts.sampleFormat, e.sampleFormat);
    EXPECT_EQ(facts.bytesPerFrame, e.bytesPerFrame);
  }
}

// ---- descriptions built here

// Each fact the case does not name must be absent.
struct Expected {
  // The cases name members by designated initializers, which must follow the order of declaration,
  // so moving a member here breaks them.
  std::string name;
  std::optional<std::string> id = {};
  std::optional<uint32_t> width = {}, height = {}, depth = {}, sampleRate = {}, channels = {},
                          bitsPerSample = {};
  std::optional<std::string> sampleFormat = {};
  std::optional<uint32_t> bytesPerFrame = {};
  // Not taken from the description alone: StartTimecode works it out from the case's sample.
  std::optional<std::string> startTimecode = {};
};

struct Case {
  const char* what;
  lv::FourCC handler;
  Box entry;
  Bytes sample;  // the first sample, for a timecode
  Expected expected;
};

// Format flags of version 2: float, big-endian, signed integer, packed.
constexpr uint32_t kFloat = 0x1, kBig = 0x2, kSigned = 0x4, kPacked = 0x8;

// Flag 0x1 drops frame numbers, and scale / frameDuration is the rate: 30000 / 1001 is 29.97. At
// 30 counted frames two numbers are dropped each minute except every tenth, so an hour is 108000 -
// 2 * 54 = 107892 frames, and 1800 more land on 01:01:00;02. At 60, four are dropped: 216000 - 4 *
// 54 = 215784, so 215787 is 01:00:00;03. Without the flag, 25 * 3600 = 90000 frames make the hour.
Box Timecode(uint32_t flags, uint32_t scale, uint32_t frameDuration, uint8_t frames) {
  return Box("tmcd")
      .Zeros(6)
      .U16(1)
      .U32(0)
      .U32(flags)
      .U32(scale)
      .U32(frameDuration)
      .U8(frames)
      .U8(0);
}

// An 'enda' box saying little-endian, in a 'wave' box as the host's form keeps it.
Box LittleEndian(Box entry) {
  // Built here before the 'wave' box is added, to get at the format code in bytes 4 to 7, which
  // 'frma' repeats.
  Bytes bytes = entry.Build();
  Box frma = Box("frma").Raw(Bytes(bytes.begin() + 4, bytes.begin() + 8));
  return entry.Child(Box("wave").Child(frma).Child(Box("enda").U16(1)));
}

Box Mpeg1Audio() {
  lvtest::EsdsFields fields;
  // MPEG-1 audio, which makes the expected name MP3 though the format is 'mp4a'. Cut before the
  // esds, the same entry can only be named by its format; the prefix test below allows for that.
  fields.objectType = 0x6B;
  return lvtest::SoundEntry("mp4a", 2, 44100)
      .Child(Box("esds").Full(0, 0).Raw(lvtest::Esds(fields)));
}

std::vector<Case> Cases() {
  using lvtest::SoundEntry;
  using lvtest::SoundEntryV1;
  using lvtest::SoundEntryV2;
  using lvtest::VideoEntry;
  // Some sound entries state sizes that the coding overrides: 'fl32' with 16 in its sample size is
  // 32 bits and 4 bytes a mono frame, and 'ulaw' in stereo is 8 bits and 2 bytes. For 'lpcm' of
  // version 2 the flags decide: 0x4 | 0x2 | 0x8 with 24 bits is signed big-endian, a clear 0x2 is
  // little-endian, and neither 0x1 nor 0x4 is unsigned. Those cases expect no bytes per frame
  // although the entry carries a packet size.
  return {
      {"lpcm of version 2: its flags say signed 24-bit big-endian",
       "soun"_4cc,
       SoundEntryV2("lpcm", {96000, 2, 24, kSigned | kBig | kPacked, 6, 1}),
       {},
       {.name = "PCM",
        .id = "pcm_s24be",
        .sampleRate = 96000,
        .channels = 2,
        .bitsPerSample = 24,
        .sampleFormat = "signed 24-bit big-endian"}},
      {"lpcm of version 2: float little-endian",
       "soun"_4cc,
       SoundEntryV2("lpcm", {48000, 1, 32, kFloat | kPacked, 4, 1}),
       {},
       {.name = "PCM",
        .id = "pcm_f32le",
        .sampleRate = 48000,
        .channels = 1,
        .bitsPerSample = 32,
        .sampleFormat = "32-bit float little-endian"}},
      {"lpcm of version 2: unsigned bytes",
       "soun"_4cc,
       SoundEntryV2("lpcm", {8000, 1, 8, kPacked, 1, 1}),
       {},
       {.name = "PCM",
        .id = "pcm_u8",
        .sampleRate = 8000,
        .channels = 1,
        .bitsPerSample = 8,
        .sampleFormat = "unsigned 8-bit"}},
      {"fl32 of version 0: 32 bits, whatever its sample size says",
       "soun"_4cc,
       SoundEntry("fl32", 1, 8000, 16),
       {},
       {.name = "PCM",
        .id = "pcm_f32be",
        .sampleRate = 8000,
        .channels = 1,
        .bitsPerSample = 32,
        .sampleFormat = "32-bit float big-endian",
        .bytesPerFrame = 4}},
      {"fl32 of version 1 made little-endian by the enda in its wave box",
       "soun"_4cc,
       LittleEndian(SoundEntryV1("fl32", 2, 8000, 16, {1, 4, 8, 4})),
       {},
       {.name = "PCM",
        .id = "pcm_f32le",
        .sampleRate = 8000,
        .channels = 2,
        .bitsPerSample = 32,
        .sampleFormat = "32-bit float little-endian",
        .bytesPerFrame = 8}},
      {"fl64 of version 1 made little-endian",
       "soun"_4cc,
       LittleEndian(SoundEntryV1("fl64", 1, 8000, 16, {1, 8, 8, 2})),
       {},
       {.name = "PCM",
        .id = "pcm_f64le",
        .sampleRate = 8000,
        .channels = 1,
        .bitsPerSample = 64,
        .sampleFormat = "64-bit float little-endian",
        .bytesPerFrame = 8}},
      {"in32 of version 0",
       "soun"_4cc,
       SoundEntry("in32", 1, 8000, 16),
       {},
       {.name = "PCM",
        .id = "pcm_s32be",
        .sampleRate = 8000,
        .channels = 1,
        .bitsPerSample = 32,
        .sampleFormat = "signed 32-bit big-endian",
        .bytesPerFrame = 4}},
      {"twos of 8 bits: signed bytes",
       "soun"_4cc,
       SoundEntry("twos", 1, 11025, 8),
       {},
       {.name = "PCM",
        .id = "pcm_s8",
        .sampleRate = 11025,
        .channels = 1,
        .bitsPerSample = 8,
        .sampleFormat = "signed 8-bit",
        .bytesPerFrame = 1}},
      {"raw of 16 bits reads as twos",
       "soun"_4cc,
       SoundEntry("raw ", 2, 11025, 16),
       {},
       {.name = "PCM",
        .id = "pcm_s16be",
        .sampleRate = 11025,
        .channels = 2,
        .bitsPerSample = 16,
        .sampleFormat = "signed 16-bit big-endian",
        .bytesPerFrame = 4}},
      {"sowt of 24 bits",
       "soun"_4cc,
       SoundEntry("sowt", 1, 11025, 24),
       {},
       {.name = "PCM",
        .id = "pcm_s24le",
        .sampleRate = 11025,
        .channels = 1,
        .bitsPerSample = 24,
        .sampleFormat = "signed 24-bit little-endian",
        .bytesPerFrame = 3}},
      {"ulaw, stereo: a byte a sample whatever the sample size says",
       "soun"_4cc,
       SoundEntry("ulaw", 2, 8000, 16),
       {},
       {.name = "G.711 \xC2\xB5-law",
        .id = "pcm_mulaw",
        .sampleRate = 8000,
        .channels = 2,
        .bitsPerSample = 8,
        .bytesPerFrame = 2}},
      {"alaw",
       "soun"_4cc,
       SoundEntry("alaw", 1, 8000, 8),
       {},
       {.name = "G.711 A-law",
        .id = "pcm_alaw",
        .sampleRate = 8000,
        .channels = 1,
        .bitsPerSample = 8,
        .bytesPerFrame = 1}},
      {".mp3",
       "soun"_4cc,
       SoundEntry(".mp3", 2, 44100),
       {},
       {.name = "MP3", .id = "mp3", .sampleRate = 44100, .channels = 2}},
      {"mp4a whose esds holds MPEG-1 audio",
       "soun"_4cc,
       Mpeg1Audio(),
       {},
       {.name = "MP3", .id = "mp3", .sampleRate = 44100, .channels = 2}},
      {"2vuy",
       "vide"_4cc,
       VideoEntry("2vuy", 64, 48),
       {},
       {.name = "Uncompressed YUV 4:2:2",
        .id = "rawvideo",
        .width = 64,
        .height = 48,
        .depth = 24}},
      {"mjpb",
       "vide"_4cc,
       VideoEntry("mjpb", 64, 48),
       {},
       {.name = "Motion JPEG B", .id = "mjpegb", .width = 64, .height = 48, .depth = 24}},
      {"H.263 of the host's form, without a d263",
       "vide"_4cc,
       VideoEntry("h263", 176, 144),
       {},
       {.name = "H.263", .id = "h263", .width = 176, .height = 144, .depth = 24}},
      {"a timecode dropping frames at 29.97: an hour and a minute in",
       "tmcd"_4cc,
       Timecode(0x1, 30000, 1001, 30),
       lvtest::Big32(107892 + 1800),
       {.name = "Timecode", .startTimecode = "01:01:00;02"}},
      {"a timecode dropping frames at 59.94: just after ten minutes, which drop none",
       "tmcd"_4cc,
       Timecode(0x1, 60000, 1001, 60),
       lvtest::Big32(215787),
       {.name = "Timecode", .startTimecode = "01:00:00;03"}},
      {"a timecode of 25 frames a second",
       "tmcd"_4cc,
       Timecode(0, 25, 1, 25),
       lvtest::Big32(90000 + 24),
       {.name = "Timecode", .startTimecode = "01:00:00:24"}},
  };
}

TEST(HostFormDescriptions, BuiltHereSayWhatFfprobeReads) {
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  lvtest::TempDir folder;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    // The same bytes go to DescribeCodec and into the movie, so both readers judge one
    // description.
    Bytes entry = c.entry.Build();
    lvp::CodecFacts facts = FactsOf(c.handler, entry);
    const Expected& e = c.expected;
    EXPECT_EQ(facts.name, e.name);
    EXPECT_EQ(facts.id, e.id);
    EXPECT_EQ(facts.width, e.width);
    EXPECT_EQ(facts.height, e.height);
    EXPECT_EQ(facts.depth, e.depth);
    EXPECT_EQ(facts.sampleRate, e.sampleRate);
    EXPECT_EQ(facts.channels, e.channels);
    EXPECT_EQ(facts.bitsPerSample, e.bitsPerSample);
    EXPECT_EQ(facts.sampleFormat, e.sampleFormat);
    EXPECT_EQ(facts.bytesPerFrame, e.bytesPerFrame);
    EXPECT_EQ(StartTimecode(facts, c.sample), e.startTimecode);
    // The written expectations are checked before this point, so they count without ffprobe too.
    if (!ffprobe) continue;
    // The file name is the same for each case, so the movie has to be probed before the next round
    // writes its own.
    std::string file = folder.Write("one.mov", lvtest::OneTrackMovie(c.handler, entry, c.sample));
    std::optional<std::vector<StreamFields>> streams =
        lvtest::ProbeStreamFields(*ffprobe, file, kProbedEntries);
    ASSERT_TRUE(streams && streams->size() == 1) << "ffprobe does not read the movie";
    ExpectFfprobeAgrees(facts, streams->front(), StartTimecode(facts, c.sample));
  }
}

// Every prefix of each description: nothing is read beyond the bytes, and the name is the
// whole description's or, where a configuration named the coding, the format's own.
TEST(HostFormDescriptions, CutDescriptionsKeepTheirName) {
  for (const Case& c : Cases()) {
    Bytes bytes = c.entry.Build();
    lv::FourCC format = lvtest::Big32At(bytes, 4);
    // The name from the format code alone, with no description bytes. For 'mp4a' around MPEG-1
    // audio it is the answer until the prefix is long enough to show the object type, after which
    // the name is MP3.
    std::string formatName = lvp::DescribeCodec(c.handler, format, {}).name;
    for (size_t size = 0; size < bytes.size(); ++size) {
      // The code is passed apart from the bytes, so a cut within the first eight still has one.
      // The whole length is left out, since the test above covers it.
      std::string name = lvp::DescribeCodec(c.handler, format, {bytes.data(), size}).name;
      EXPECT_TRUE(name == c.expected.name || name == formatName)
          << c.what << ", " << size << " bytes: " << name;
    }
  }
}

}  // namespace
