#include "platform/resource/EditLists.h"

#include <algorithm>
#include <limits>

#include "base/BoxFields.h"
#include "host/HostErrors.h"
#include "platform/movie/EditList.h"
#include "platform/movie/Movie.h"

namespace lvp::resource {

lv::OSErr ReadEditList(const std::optional<ResourceBox>& elst,
                       std::vector<lv::EditListEntry>& edits) {
  edits.clear();
  if (!elst) return lv::kNoErr;
  lv::EditListBox box;
  lv::ParseFailure failure;
  bool read = lv::ReadFields(elst->payload, box, failure);
  if (elst->payload.Size() >= lv::kFullBoxHeaderSize && !lv::IsKnownVersion(box))
    return Refuse(*elst, lv::ParseReason::kWrongVersion, box.version);
  if (!read) return RefuseFields(*elst, failure);
  for (const lv::EditListEntry& entry : box.entries) {
    if (entry.segmentDuration > uint64_t(std::numeric_limits<int64_t>::max()))
      return RefuseValue(*elst, entry.segmentDuration);
    if (entry.mediaTime < lvp::kEmptyMediaTime)
      return RefuseValue(*elst, uint64_t(entry.mediaTime));
  }
  edits = std::move(box.entries);
  return lv::kNoErr;
}

lv::OSErr AppendEdits(const std::vector<lv::EditListEntry>& edits, lv::TimeScale resourceScale,
                      lv::TrackRecord& track) {
  lv::MediaRecord* media = track.Media();
  if (edits.empty()) {
    // Media time is presentation time: the whole media plays up to the end of the last sample
    // shown, which composition offsets may put after the end of the decode times. Samples of
    // movie fragments that follow then continue this edit.
    int64_t whole = media ? std::max(media->DecodeDuration(), media->DisplayEnd()) : 0;
    return track.InsertMediaSegment(0, 0, whole, lvp::kNormalRate);
  }
  lv::TimeScale movieScale = track.Movie().Scale();
  for (const lv::EditListEntry& edit : edits) {
    // Checked to fit 63 bits.
    int64_t duration = int64_t(edit.segmentDuration);
    if (movieScale != resourceScale)
      duration = lvp::MediaToMovieDuration(duration, {movieScale, resourceScale}, kNormalRate);
    if (lv::OSErr error = track.AppendEdit(duration, edit.mediaTime, edit.mediaRate)) return error;
  }
  return lv::kNoErr;
}

}  // namespace lvp::resource
