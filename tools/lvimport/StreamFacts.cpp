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
  uint64_t sampleBytes = 0;
  uint32_t count = 0;
  int64_t firstDuration = -1;
  bool constant = true;
  for (const lvp::Sample& s : media.AllSamples()) {
    sampleBytes += s.size;
    ++count;
    if (firstDuration < 0) firstDuration = s.duration;
    constant = constant && s.duration == firstDuration;
  }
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
