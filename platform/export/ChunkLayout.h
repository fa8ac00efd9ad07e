// Where each sample goes in a written movie's one 'mdat': every track's samples grouped into
// chunks of about half a second of decode time (a chunk never mixes sample descriptions), the
// chunks of all tracks interleaved by the decode time at which they begin, and their offsets.
// Computed from the sample tables alone, so that a layout of any size is known before a byte
// is written.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/HostTypes.h"
#include "platform/movie/SampleTable.h"

namespace lvp {

struct LayoutTrack {
  const SampleTable* samples = nullptr;
  lv::TimeScale scale = 0;  // of the media; decode times count in it
};

struct PlacedChunk {
  uint32_t track = 0;        // index into the layout's tracks
  uint32_t firstSample = 0;  // from 0
  uint32_t count = 0;
  uint32_t description = 0;  // from 1
  uint64_t offset = 0;       // from the start of the 'mdat' payload
  uint64_t bytes = 0;
};

struct ChunkLayout {
  std::vector<PlacedChunk> chunks;  // in file order
  uint64_t payloadBytes = 0;        // of the 'mdat'

  // The chunks of one track, in its decode order, as indices into `chunks`.
  std::vector<size_t> ChunksOf(uint32_t track) const;
};

// The chunks of the tracks, each about `chunkMilliseconds` of decode time long.
ChunkLayout PlanChunks(std::span<const LayoutTrack> tracks, int64_t chunkMilliseconds = 500);

// How the offsets are written: 32-bit chunk offsets ('stco') unless one passes 2^32 - 1, and
// the 'mdat' header, 16 bytes when its size does not fit 32 bits.
struct OffsetForm {
  bool wideOffsets = false;  // 'co64'
  uint32_t mdatHeaderBytes = 8;
  uint64_t payloadStart = 0;  // the file offset of the 'mdat' payload
};

// `bytesBefore(wide)` answers how many bytes of the file come before the 'mdat' when the chunk
// offsets are written 32-bit (false) or 64-bit (true): the movie box's size depends on it.
OffsetForm ChooseOffsetForm(const ChunkLayout& layout,
                            const std::function<uint64_t(bool wideOffsets)>& bytesBefore);

}  // namespace lvp
