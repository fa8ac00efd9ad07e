/*
 * Handles edit lists in two passes: ReadEditList checks every entry without touching a track, and
 * AppendEdits later decodes the same bytes again and adds them to the track. Between the two only
 * a cursor over the entries, their count and version are kept, so the resource's bytes must
 * outlive the table. Both passes decode through ReadEdit and so apply the same limits.
 */
#include "platform/resource/EditAtoms.h"

#include <algorithm>
#include <limits>

#include "host/HostErrors.h"
#include "platform/movie/EditList.h"
#include "platform/movie/Movie.h"
#include "platform/resource/AtomView.h"

namespace lvp::resource {
namespace {

struct Edit {
  int64_t duration = 0;  // in the resource's movie time scale
  int64_t mediaTime = 0;
  lv::Fixed rate = 0;
};

// Duration, media time and rate take 8 + 8 + 4 bytes in version 1, and 4 + 4 + 4 otherwise.
size_t EntrySize(uint8_t version) {
  return version == 1 ? 20 : 12;
}

lv::OSErr ReadEdit(lv::ByteCursor& entries, uint8_t version, Edit& edit) {
  uint64_t duration = 0;
  uint64_t mediaTime = 0;
  if (lv::OSErr error = ReadVersionedField(entries, version, duration)) return error;
  if (lv::OSErr error = ReadVersionedField(entries, version, mediaTime)) return error;
  if (lv::OSErr error = ReadFields(entries, edit.rate)) return error;
  // A version 0 media time arrives without its sign; going through int32_t turns 0xFFFFFFFF back
  // into -1.
  edit.mediaTime = version == 1 ? int64_t(mediaTime) : int64_t(int32_t(uint32_t(mediaTime)));
  // Tested while still unsigned, since the cast below would make a larger duration negative.
  if (duration > uint64_t(std::numeric_limits<int64_t>::max()) ||
      edit.mediaTime < lvp::kEmptyMediaTime)
    return lv::kInvalidMovieResource;
  edit.duration = int64_t(duration);
  return lv::kNoErr;
}

}  // namespace

lv::OSErr ReadEditList(const std::optional<lv::ByteCursor>& elst,
                       std::optional<EntryTable>& edits) {
  edits.reset();
  if (!elst) return lv::kNoErr;
  lv::ByteCursor body = *elst;
  EntryTable table;
  uint32_t flags = 0;
  if (lv::OSErr error = ReadFullHeader(body, 1, table.version, flags)) return error;
  if (lv::OSErr error = ReadFields(body, table.count)) return error;
  size_t entrySize = EntrySize(table.version);
  // Multiplied in 64 bits, so that a large count cannot wrap around and pass.
  if (uint64_t(table.count) * entrySize > body.Remaining()) return lv::kInvalidMovieResource;
  if (!body.Sub(table.count * entrySize, table.entries)) return lv::kInvalidMovieResource;
  // The check walks a copy, leaving table.entries at the first entry for AppendEdits.
  lv::ByteCursor check = table.entries;
  for (uint32_t i = 0; i < table.count; ++i) {
    Edit edit;
    if (lv::OSErr error = ReadEdit(check, table.version, edit)) return error;
  }
  // A list without entries is left unset, so AppendEdits treats it like a missing atom and plays
  // the whole media.
  if (table.count > 0) edits = table;
  return lv::kNoErr;
}

lv::OSErr AppendEdits(const std::optional<EntryTable>& edits, lv::TimeScale resourceScale,
                      lv::TrackRecord& track) {
  lv::MediaRecord* media = track.Media();
  if (!edits) {
    // Media time is presentation time: the whole media plays up to the end of the last sample
    // shown, which composition offsets may put after the end of the decode times. Samples of
    // movie fragments that follow then continue this edit.
    int64_t whole = media ? std::max(media->DecodeDuration(), media->DisplayEnd()) : 0;
    return track.InsertMediaSegment(0, 0, whole, lvp::kNormalRate);
  }
  lv::TimeScale movieScale = track.Movie().Scale();
  lv::ByteCursor entries = edits->entries;
  for (uint32_t i = 0; i < edits->count; ++i) {
    Edit edit;
    if (lv::OSErr error = ReadEdit(entries, edits->version, edit)) return error;
    // Only the duration is converted: 300 units at scale 600 become 500 at scale 1000. The media
    // time passes through unchanged.
    int64_t duration =
        movieScale == resourceScale
            ? edit.duration
            : lvp::MediaToMovieDuration(edit.duration, {movieScale, resourceScale}, kNormalRate);
    if (lv::OSErr error = track.AppendEdit(duration, edit.mediaTime, edit.rate)) return error;
  }
  return lv::kNoErr;
}

}  // namespace lvp::resource
