#include "tools/lvimport/StreamFacts.h"

#include "base/ByteCursor.h"
#include "platform/movie/Media.h"
#include "platform/movie/SampleDescriptionBytes.h"

namespace lvimport {

using namespace lv::fourcc_literals;

namespace {

// The host keeps a text description in the order its importer gave: native from the timed-text
// importer, big-endian as in the file from a movie file. Bytes whose big-endian size field
// counts them are taken as big-endian.
lv::FourCC FormatOf(const lvp::SampleDescription& description, std::span<const uint8_t> bytes) {
  lv::ByteCursor cursor(bytes);
  uint32_t size = 0, format = 0;
  if (cursor.Read32(size) && size == bytes.size() && cursor.Read32(format)) return format;
  return description.Format();
}

}  // namespace

std::optional<StreamFacts> StreamFactsOf(const lv::MediaRecord& media) {
  if (media.Descriptions().empty()) return std::nullopt;
  StreamFacts facts;
  const lvp::SampleDescription& first = media.Descriptions().front();
  std::vector<uint8_t> description =
      lvp::SampleDescriptionFileBytes(media.HandlerType(), first.bytes);
  facts.codec = lvp::DescribeCodec(media.HandlerType(), FormatOf(first, description), description);
  // Read from the compact tables, not sample by sample: equal durations are one run.
  const lvp::SampleTable& samples = media.Samples();
  uint64_t sampleBytes = samples.DataBytes();
  uint32_t count = samples.Count();
  auto durationRuns = samples.DurationTable().Values().Runs();
  bool constant = durationRuns.size() <= 1;
  int64_t firstDuration = durationRuns.empty() ? -1 : durationRuns.front().value;
  int64_t duration = media.DecodeDuration();
  if (duration <= 0 || media.Scale() <= 0) return facts;
  double seconds = double(duration) / media.Scale();
  facts.bitRate = double(sampleBytes) * 8 / seconds;
  if (media.HandlerType() == "vide"_4cc && count > 0)
    facts.frameRate = constant && firstDuration > 0 ? double(media.Scale()) / double(firstDuration)
                                                    : count / seconds;
  return facts;
}

}  // namespace lvimport
