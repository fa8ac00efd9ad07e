/*
 * Plans how the samples of several tracks are laid out in one media payload. Each track's samples
 * are first grouped into chunks of limited duration, then the chunks of all tracks are merged by
 * start time, and each gets its offset from the payload's start. Once the layout is fixed,
 * ChooseOffsetForm finds where the payload begins and whether chunk offsets need 64 bits.
 */
#include "platform/export/ChunkLayout.h"

#include <algorithm>
#include <limits>

#include "base/ByteWriter.h"
#include "base/FourCCs.h"

namespace lvp {
namespace {

struct TrackChunk {
  PlacedChunk chunk;
  int64_t start = 0;  // decode time of its first sample
};

std::vector<TrackChunk> ChunksOfTrack(uint32_t index, const LayoutTrack& track,
                                      int64_t chunkMilliseconds) {
  std::vector<TrackChunk> chunks;
  if (!track.samples || track.scale <= 0) return chunks;
  // The span is in the track's own time units: scale 600 and 500 ms give 300. It is at least 1,
  // since a span of 0 would put every sample in a chunk of its own.
  int64_t span = std::max<int64_t>(1, int64_t(track.scale) * chunkMilliseconds / 1000);
  for (const Sample& sample : track.samples->Samples()) {
    TrackChunk* last = chunks.empty() ? nullptr : &chunks.back();
    if (!last || last->chunk.description != sample.descriptionIndex ||
        sample.decodeTime - last->start >= span) {
      TrackChunk next;
      next.chunk.track = index;
      // Sample numbers count from 1, chunk positions from 0.
      next.chunk.firstSample = sample.number - 1;
      next.chunk.description = sample.descriptionIndex;
      next.start = sample.decodeTime;
      chunks.push_back(next);
      last = &chunks.back();
    }
    ++last->chunk.count;
    last->chunk.bytes += sample.size;
  }
  return chunks;
}

// Whether a chunk starting at `a` of a media of scale `as` begins before one at `b` of `bs`.
bool Earlier(int64_t a, lv::TimeScale as, int64_t b, lv::TimeScale bs) {
  // Cross-multiplied to stay exact: 300 at scale 600 is before 600 at scale 1000, as 300000 <
  // 360000. Both scales must be positive; tracks without a positive scale have no chunks and never
  // get here.
  return __int128(a) * bs < __int128(b) * as;
}

}  // namespace

std::vector<size_t> ChunkLayout::ChunksOf(uint32_t track) const {
  std::vector<size_t> indices;
  for (size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].track == track) indices.push_back(i);
  return indices;
}

ChunkLayout PlanChunks(std::span<const LayoutTrack> tracks, int64_t chunkMilliseconds) {
  std::vector<std::vector<TrackChunk>> perTrack;
  size_t total = 0;
  for (uint32_t i = 0; i < tracks.size(); ++i) {
    perTrack.push_back(ChunksOfTrack(i, tracks[i], chunkMilliseconds));
    total += perTrack.back().size();
  }
  ChunkLayout layout;
  layout.chunks.reserve(total);
  std::vector<size_t> next(tracks.size(), 0);
  while (layout.chunks.size() < total) {
    // The earliest head; on equal times the track that comes first.
    size_t pick = tracks.size();
    for (size_t t = 0; t < tracks.size(); ++t) {
      if (next[t] == perTrack[t].size()) continue;
      if (pick == tracks.size() || Earlier(perTrack[t][next[t]].start, tracks[t].scale,
                                           perTrack[pick][next[pick]].start, tracks[pick].scale))
        pick = t;
    }
    PlacedChunk chunk = perTrack[pick][next[pick]++].chunk;
    chunk.offset = layout.payloadBytes;
    layout.payloadBytes += chunk.bytes;
    layout.chunks.push_back(chunk);
  }
  return layout;
}

OffsetForm ChooseOffsetForm(const ChunkLayout& layout,
                            const std::function<uint64_t(bool wideOffsets)>& bytesBefore) {
  OffsetForm form;
  form.mdatHeaderBytes = lv::EncodeBoxHeader(lv::box::kMdat, layout.payloadBytes).length;
  uint64_t lastOffset = layout.chunks.empty() ? 0 : layout.chunks.back().offset;
  form.payloadStart = bytesBefore(false) + form.mdatHeaderBytes;
  // Only chunk starts are stored as offsets, so the last chunk may itself run past the 32-bit
  // limit.
  if (form.payloadStart + lastOffset <= std::numeric_limits<uint32_t>::max()) return form;
  form.wideOffsets = true;
  // Asked again, because wider offsets can change the size of what precedes the payload.
  form.payloadStart = bytesBefore(true) + form.mdatHeaderBytes;
  return form;
}

}  // namespace lvp
