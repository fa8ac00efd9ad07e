/*
 * Derives a media's codec facts, bit rate and frame rate from its first description and its sample
 * table.
 */
#include "tools/lvimport/StreamFacts.h"

#include "platform/movie/Media.h"
#include "platform/movie/SampleDescriptionBytes.h"

namespace lvimport {

using namespace lv::fourcc_literals;

std::optional<StreamFacts> StreamFactsOf(const lv::MediaRecord& media) {
  if (media.Descriptions().empty()) return std::nullopt;
  StreamFacts facts;
  lvp::DescriptionFileForm first =
      lvp::SampleDescriptionFileForm(media.HandlerType(), media.Descriptions().front().bytes);
  facts.codec = lvp::DescribeCodec(media.HandlerType(), first.format, first.bytes);
  // Read from the compact tables, not sample by sample: equal durations are one run.
  const lvp::SampleTable& samples = media.Samples();
  uint64_t sampleBytes = samples.DataBytes();
  uint32_t count = samples.Count();
  auto durationRuns = samples.DurationTable().Values().Runs();
  bool constant = durationRuns.size() <= 1;
  // With no runs, -1 fails the test for a positive duration below, so no division by it happens.
  int64_t firstDuration = durationRuns.empty() ? -1 : durationRuns.front().value;
  int64_t duration = media.DecodeDuration();
  // Without a positive duration and scale there are no rates, but the codec facts are still
  // returned.
  if (duration <= 0 || media.Scale() <= 0) return facts;
  double seconds = double(duration) / media.Scale();
  facts.bitRate = double(sampleBytes) * 8 / seconds;
  // One shared duration gives an exact rate: scale 30000 over 1001 is about 29.97. Mixed durations
  // give the average, such as 100 samples in 4 seconds for 25.
  if (media.HandlerType() == "vide"_4cc && count > 0)
    facts.frameRate = constant && firstDuration > 0 ? double(media.Scale()) / double(firstDuration)
                                                    : count / seconds;
  return facts;
}

}  // namespace lvimport
