/*
 * Collects a track's samples, the descriptions they use and the bytes of samples kept in memory.
 * AppendReferences and AppendSampleBytes build runs and pass them to AppendRuns, which replaces
 * each run's index into the caller's descriptions with one into the media's own, then hands the
 * runs to the sample table. Description indices count from 1, so 0 is free to mean none.
 */
#include "platform/movie/Media.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "platform/movie/RunTable.h"
#include "platform/movie/Track.h"

namespace lvp {

std::optional<std::string> DataReference::AliasPath() const {
  if (type != lv::MakeFourCC("alis")) return std::nullopt;
  // Without a zero byte the path is all of the bytes.
  auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  return std::string(bytes.begin(), end);
}

lv::FourCC SampleDescription::Format() const {
  lv::ByteCursor cursor(bytes.data(), bytes.size());
  lv::FourCC format = 0;
  if (!cursor.Skip(4) || !cursor.ReadBytes(&format, sizeof format)) return 0;
  return format;
}

}  // namespace lvp

lv::MediaRecord::MediaRecord(lv::TrackRecord& track, lv::FourCC handlerType, lv::TimeScale scale)
    : track_(&track), handlerType_(handlerType), scale_(scale) {}

lv::OSErr lv::MediaRecord::SetScale(lv::TimeScale scale) {
  if (scale <= 0 || samples_.Count() > 0) return lv::kParamErr;
  scale_ = scale;
  return lv::kNoErr;
}

size_t lv::MediaRecord::AddDataReference(lvp::DataReference reference) {
  dataReferences_.push_back(std::move(reference));
  return dataReferences_.size();
}

const lvp::SampleDescription* lv::MediaRecord::Description(size_t index) const {
  return index >= 1 && index <= descriptions_.size() ? &descriptions_[index - 1] : nullptr;
}

size_t lv::MediaRecord::FindDescription(std::span<const uint8_t> bytes) const {
  auto same = std::find_if(
      descriptions_.begin(), descriptions_.end(),
      [bytes](const lvp::SampleDescription& d) { return std::ranges::equal(d.bytes, bytes); });
  // Equal descriptions can exist side by side; the lowest index wins.
  return same == descriptions_.end() ? 0 : size_t(same - descriptions_.begin()) + 1;
}

size_t lv::MediaRecord::AddDescription(std::span<const uint8_t> bytes) {
  descriptions_.push_back({{bytes.begin(), bytes.end()}});
  return descriptions_.size();
}

lv::OSErr lv::MediaRecord::FinishEditing() {
  if (editDepth_ == 0) return lv::kParamErr;
  --editDepth_;
  return lv::kNoErr;
}

lv::OSErr lv::MediaRecord::AppendRuns(std::span<lvp::SampleRun> runs,
                                      std::span<const lvp::DescriptionChoice> descriptions,
                                      std::span<const lvp::ListedSizes> listedSizes) {
  // All indices are checked before anything changes, because the loop below uses them as positions
  // without a test.
  for (const lvp::SampleRun& run : runs) {
    if (run.descriptionIndex == 0 || run.descriptionIndex > descriptions.size())
      return lv::kParamErr;
  }
  size_t kept = descriptions_.size();
  // The media's index for each listed description, 0 until a run first uses it. For runs with
  // indices 2, 2 and 1, entry 2 is looked up once, then entry 1; a description that no run uses is
  // never added.
  std::vector<uint32_t> mediaIndex(descriptions.size(), 0);
  lv::OSErr error = lv::kNoErr;
  try {
    for (lvp::SampleRun& run : runs) {
      uint32_t& index = mediaIndex[run.descriptionIndex - 1];
      if (index == 0) {
        const lvp::DescriptionChoice& choice = descriptions[run.descriptionIndex - 1];
        // A hint of 0 or past the end gives null here and so does not fit.
        const lvp::SampleDescription* hinted = Description(choice.mediaIndex);
        bool hintFits = hinted && std::ranges::equal(hinted->bytes, choice.bytes);
        index = uint32_t(hintFits           ? choice.mediaIndex
                         : choice.searchAll ? FindDescription(choice.bytes)
                                            : 0);
        if (index == 0) index = uint32_t(AddDescription(choice.bytes));
      }
      // The caller's run is rewritten in place and stays so even if a later step fails.
      run.descriptionIndex = index;
    }
    error = samples_.AppendAll(runs, listedSizes);
  } catch (const std::bad_alloc&) {
    error = lv::kMemFullErr;
  }
  // Descriptions are only ever added at the end, so cutting back to the old count removes just
  // those added by this call.
  if (error) descriptions_.resize(kept);
  return error;
}

lv::OSErr lv::MediaRecord::AppendReferences(std::span<const uint8_t> description,
                                            std::span<lvp::SampleRun> runs) {
  for (lvp::SampleRun& run : runs) {
    // AppendRuns gets a list of one description, so every run must name entry 1.
    run.descriptionIndex = 1;
    run.inMemory = false;
  }
  lvp::DescriptionChoice choice{description, 0};
  return AppendRuns(runs, {&choice, 1});
}

// Only the last description is tried, without a search: when the media holds A then B, a sample
// with A adds a third description.
lv::OSErr lv::MediaRecord::AppendSampleBytes(std::span<const uint8_t> description,
                                             std::span<const uint8_t> bytes, uint32_t count,
                                             int64_t duration, uint32_t flags) {
  // The test for 0 must come first, as the others divide by count. The last one keeps the size
  // within the run's 32 bits.
  if (count == 0 || bytes.size() % count != 0 || bytes.size() / count > UINT32_MAX)
    return lv::kParamErr;
  lvp::SampleRun run;
  // The bytes go to the end of memory_ below, so its present size is their offset.
  run.dataOffset = memory_.size();
  run.size = uint32_t(bytes.size() / count);
  run.duration = duration;
  run.flags = flags;
  run.count = count;
  run.inMemory = true;
  // Room is made before the samples are added; otherwise a failed insertion afterwards would leave
  // samples in the table whose bytes are not there.
  lvp::ReserveRows(memory_, bytes.size());
  // A sample appended in memory reuses the media's last description when it is the same.
  lvp::DescriptionChoice choice{description, descriptions_.size(), false};
  if (lv::OSErr error = AppendRuns({&run, 1}, {&choice, 1})) return error;
  memory_.insert(memory_.end(), bytes.begin(), bytes.end());
  return lv::kNoErr;
}
