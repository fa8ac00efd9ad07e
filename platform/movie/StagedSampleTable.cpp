/*
 * Collects references to samples, one row per call, and cuts a range of them into runs for a
 * media. AddReferences keeps references_ and firstSamples_ in step, the latter holding the index
 * from 0 of each row's first sample. RunsOf searches those starts, and Choices lists the
 * descriptions in the order that the runs' description indices count.
 */
#include "platform/movie/StagedSampleTable.h"

#include <algorithm>
#include <limits>

#include "host/HostErrors.h"
#include "platform/movie/RunTable.h"

size_t lv::SampleTableRecord::AddDescription(std::span<const uint8_t> bytes, size_t mediaIndex) {
  descriptions_.push_back({{bytes.begin(), bytes.end()}, mediaIndex});
  return descriptions_.size();
}

lv::OSErr lv::SampleTableRecord::AddReferences(const lvp::StagedReference& reference,
                                               uint64_t& firstNumber) {
  constexpr int64_t kMaxTime = std::numeric_limits<int64_t>::max();
  constexpr uint64_t kMaxCount = std::numeric_limits<uint32_t>::max();  // a media's limit
  const auto& r = reference;
  if (r.description == 0 || r.description > descriptions_.size()) return lv::kParamErr;
  if (r.decodeDuration < 0 || r.sampleCount > kMaxCount - std::min(sampleCount_, kMaxCount))
    return lv::kParamErr;
  // The count is tested first, as it is the divisor. In an empty table two samples of 2^62 are
  // refused, since the limit is then 2^62 - 1 each.
  if (r.sampleCount > 0 && r.decodeDuration > (kMaxTime - decodeDuration_) / int64_t(r.sampleCount))
    return lv::kParamErr;
  firstNumber = sampleCount_ + 1;
  // An empty reference gets no row, so the starts strictly increase.
  if (r.sampleCount == 0) return lv::kNoErr;
  // Both rows get room before either is added, so running out of memory cannot leave the two
  // vectors unequal.
  lvp::ReserveRows(references_, 1);
  lvp::ReserveRows(firstSamples_, 1);
  references_.push_back(r);
  firstSamples_.push_back(sampleCount_);
  sampleCount_ += r.sampleCount;
  decodeDuration_ += r.decodeDuration * int64_t(r.sampleCount);
  return lv::kNoErr;
}

lv::OSErr lv::SampleTableRecord::RunsOf(uint64_t first, uint64_t count,
                                        std::vector<lvp::SampleRun>& runs) const {
  runs.clear();
  // Subtracting avoids a wrap in first + count. One past the last sample is a valid start for a
  // count of 0.
  if (first == 0 || first > sampleCount_ + 1 || count > sampleCount_ - (first - 1))
    return lv::kParamErr;
  uint64_t index = first - 1;
  uint64_t stop = index + count;
  // The row before the first greater start holds the index. With rows of 10 and 5 samples, five
  // samples from number 8 become 3 of the first row and 2 of the second.
  auto after = std::upper_bound(firstSamples_.begin(), firstSamples_.end(), index);
  for (size_t i = size_t(after - firstSamples_.begin()); i > 0 && index < stop; ++i) {
    const lvp::StagedReference& r = references_[i - 1];
    uint64_t skip = index - firstSamples_[i - 1];
    uint64_t take = std::min(r.sampleCount - skip, stop - index);
    lvp::SampleRun run;
    // A row's samples lie back to back: skipping 7 of size 50 from offset 1000 gives 1350.
    run.dataOffset = r.dataOffset + skip * r.dataSize;
    run.size = r.dataSize;
    run.duration = r.decodeDuration;
    run.compositionOffset = r.compositionOffset;
    run.flags = r.flags;
    run.descriptionIndex = r.description;
    run.count = uint32_t(take);  // a table never holds more than a media may
    runs.push_back(run);
    index += take;
  }
  return lv::kNoErr;
}

std::vector<lvp::DescriptionChoice> lv::SampleTableRecord::Choices() const {
  std::vector<lvp::DescriptionChoice> choices;
  choices.reserve(descriptions_.size());
  for (const auto& d : descriptions_) choices.push_back({d.bytes, d.mediaIndex});
  return choices;
}
