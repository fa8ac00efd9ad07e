#include "tools/lvimport/StreamFacts.h"

#include "base/FourCCs.h"
#include "platform/movie/Media.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "tools/lvimport/SampleBytes.h"

namespace lvimport {
namespace {

using namespace lv::fourcc_literals;

// The bytes of the media's samples. Sound that the host counts a frame at a time has as many
// bytes as its frames take, whatever sizes the sample table was given.
uint64_t SampleBytesOf(const lvp::SampleTable& samples, const lvp::CodecFacts& codec) {
  return codec.bytesPerFrame ? uint64_t(samples.Count()) * *codec.bytesPerFrame
                             : samples.DataBytes();
}

// A timecode media's rate is its description's, and its start is the frame number of its first
// sample.
void ReadTimecode(const lv::MediaRecord& media, const lvp::TimecodeFormat& format,
                  StreamFacts& facts) {
  if (format.frameDuration > 0)
    facts.frameRate = double(format.timeScale) / double(format.frameDuration);
  lvp::SampleRange samples = media.AllSamples();
  if (samples.begin() == samples.end()) return;
  std::optional<std::vector<uint8_t>> first =
      SampleBytes(media).Read(*samples.begin(), lvp::kTimecodeSampleSize);
  if (first) facts.startTimecode = lvp::TimecodeOfSample(format, *first);
}

}  // namespace

std::optional<StreamFacts> StreamFactsOf(const lv::MediaRecord& media) {
  if (media.Descriptions().empty()) return std::nullopt;
  StreamFacts facts;
  lvp::DescriptionFileForm first =
      lvp::SampleDescriptionFileForm(media.HandlerType(), media.Descriptions().front().bytes);
  facts.format = first.format;
  facts.codec = lvp::DescribeCodec(media.HandlerType(), first.format, first.bytes);
  if (facts.codec.timecode) ReadTimecode(media, *facts.codec.timecode, facts);
  // Read from the compact tables, not sample by sample: equal durations are one run.
  const lvp::SampleTable& samples = media.Samples();
  uint64_t sampleBytes = SampleBytesOf(samples, facts.codec);
  uint32_t count = samples.Count();
  auto durationRuns = samples.DurationTable().Values().Runs();
  bool constant = durationRuns.size() <= 1;
  int64_t firstDuration = durationRuns.empty() ? -1 : durationRuns.front().value;
  int64_t duration = media.DecodeDuration();
  if (duration <= 0 || media.Scale() <= 0) return facts;
  double seconds = double(duration) / media.Scale();
  facts.bitRate = double(sampleBytes) * 8 / seconds;
  if (media.HandlerType() == lv::handler::kVide && count > 0)
    facts.frameRate = constant && firstDuration > 0 ? double(media.Scale()) / double(firstDuration)
                                                    : count / seconds;
  return facts;
}

}  // namespace lvimport
