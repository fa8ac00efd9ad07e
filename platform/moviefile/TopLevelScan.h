// The top-level boxes of a movie file in the host's form, up to its movie box (ISO/IEC 14496-12
// 4.2 headers: 64-bit sizes, and size 0 for a last box that runs to the end of the file). The
// file type box gives the major brand; every other box before the movie box (the media data,
// 'wide', 'free', 'skip', a preview's 'pnot') is passed over by its size.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/BoxReader.h"
#include "host/HostTypes.h"

namespace lvp::moviefile {

struct TopLevelBox {
  lv::FourCC type = 0;
  uint64_t offset = 0;      // of its first byte in the file
  uint32_t headerSize = 0;  // 8, or 16 with a 64-bit size
  uint64_t size = 0;        // header included

  uint64_t PayloadOffset() const { return offset + headerSize; }
  uint64_t PayloadSize() const { return size - headerSize; }
};

struct MovieFileLayout {
  std::optional<lv::FourCC> majorBrand;  // of a file type box before the movie box
  std::optional<TopLevelBox> movie;      // the first movie box
};

// Scans the `fileSize` bytes of the source. 0 also when the data end, or stop being boxes,
// before a movie box: `movie` is then empty. -39 (eofErr) when a box before the movie box, or
// the movie box itself, runs past the end of the data (a file cut short); a read that fails
// otherwise gives the source's error. What the scan found before it stopped stays in `layout`.
[[nodiscard]] lv::OSErr ScanTopLevel(lv::BoxSource& source, uint64_t fileSize,
                                     MovieFileLayout& layout);

// The payload of a box that the scan found, read whole; -108 when it cannot be held in memory.
[[nodiscard]] lv::OSErr ReadPayload(lv::BoxSource& source, const TopLevelBox& box,
                                    std::vector<uint8_t>& payload);

}  // namespace lvp::moviefile
