// The movie box of a written file (ISO/IEC 14496-12 8.2 to 8.11, 3GPP TS 26.244 user data):
// the movie header, then per track its header, edit list, references and media, whose sample
// tables place the samples where the layout puts them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/export/ChunkLayout.h"
#include "platform/movie/Movie.h"

namespace lvp {

struct MovieBoxTrack {
  const lv::TrackRecord* track = nullptr;
  std::vector<std::vector<uint8_t>> entries;  // the sample entries, in the media's order
};

// How the parts that differ between the forms are written: the ISO forms' (handler names as
// UTF-8, packed ISO languages, user-data texts as 3GPP strings), or the host's own (handler
// references with its component type and names of a length byte, its language codes, a
// generic media header for media without their own, and user data as it holds them).
enum class MovieBoxStyle { kIso, kHost };

std::vector<uint8_t> WriteMovieBox(const lv::MovieRecord& movie,
                                   std::span<const MovieBoxTrack> tracks, const ChunkLayout& layout,
                                   const OffsetForm& form,
                                   MovieBoxStyle style = MovieBoxStyle::kIso);

}  // namespace lvp
