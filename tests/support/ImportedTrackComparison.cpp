/*
 * Checks an imported track against ffprobe's reading through gtest, so results come back as test
 * failures, not return values. The track comparison goes from handler, scale and dimensions to
 * formats and data reference, and ends with the samples. Edit lists have their own check, which
 * the track comparison does not call. A fatal assertion leaves only the function it stands in.
 */
#include "tests/support/ImportedTrackComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace lvtest {
namespace {

using namespace lv::fourcc_literals;

struct CodecFormat {
  const char* codec;
  lv::FourCC format;
};
// Keyed by ffprobe's codec_name, matched exactly; a codec without a row here makes
// ExpectTrackEqual fail fatally.
constexpr CodecFormat kHostFormats[] = {{"h263", "h263"_4cc},
                                        {"h264", "avc1"_4cc},
                                        {"mpeg4", "mp4v"_4cc},
                                        {"amr_nb", "samr"_4cc},
                                        {"aac", "mp4a"_4cc}};

}  // namespace

void ExpectSamplesEqual(const lv::MediaRecord& media, const ProbedStream& stream) {
  std::vector<ProbedSample> imported;
  for (const lvp::Sample& s : media.AllSamples()) {
    // Takes the probe's own sample type so that its equality and printing serve both sides.
    imported.push_back({s.dataOffset, s.size, s.duration, s.sync, s.compositionOffset});
    EXPECT_FALSE(s.inMemory) << "sample " << s.number;
    // Description indexes count from 1, so 0 is out of range.
    EXPECT_TRUE(s.descriptionIndex >= 1 && s.descriptionIndex <= media.Descriptions().size())
        << "sample " << s.number << " of description " << s.descriptionIndex;
  }
  // Must be fatal: std::mismatch below reads as many probed samples as there are imported ones.
  // Only the first difference is reported, numbered from 1.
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
    // The host's rate is 16.16 fixed point: 65536 is 1.0 and 32768 is 0.5. The tolerance is
    // smaller than one fixed-point step, about 0.000015.
    EXPECT_NEAR(double(segments[i].rate) / 65536.0, edits[i].rate, 1e-6);
  }
}

std::string FourCCText(lv::FourCC code) {
  std::string text;
  // The highest byte comes first, so 0x61766331 gives "avc1".
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char((code >> shift) & 0xFF);
    text += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  }
  return text;
}

std::optional<lv::FourCC> HostFormatOf(const std::string& codec) {
  for (const CodecFormat& entry : kHostFormats)
    if (codec == entry.codec) return entry.format;
  return std::nullopt;
}

void ExpectTrackEqual(const lv::TrackRecord& track, const ProbedStream& stream,
                      const ProbedTrak& trak, const std::filesystem::path& path) {
  ASSERT_NE(track.Media(), nullptr);
  const lv::MediaRecord& media = *track.Media();
  EXPECT_EQ(FourCCText(media.HandlerType()), trak.handler);
  EXPECT_EQ(media.Scale(), stream.timeScale);
  if (stream.type == "video") {
    ASSERT_TRUE(stream.width && stream.height);
    // Whole pixels become 16.16 fixed point: 640 is compared as 41943040.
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
  // Compares the files themselves, so two spellings of one path still match.
  EXPECT_TRUE(std::filesystem::equivalent(*referenced, path)) << *referenced;

  ExpectSamplesEqual(media, stream);
}

}  // namespace lvtest
