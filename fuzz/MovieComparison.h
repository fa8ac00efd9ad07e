// What a written movie file must give again when it is imported: the same tracks, media,
// sample descriptions, edits and samples, wherever the samples lie; from the host's own form
// also everything else the movie holds.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/movie/Movie.h"

namespace lvfuzz {

struct Comparison {
  // Whether the importer shows text tracks depends on the brand it settles on, which for an MP4
  // file is not the form's own: text tracks are set aside on both sides.
  bool textTracksAside = false;
  // The writer gives each description in the standard form of its family, so a first write may
  // change fields that form fixes; only the formats are compared then.
  bool descriptionBytes = true;
  // The host's own form holds the movie as the host does: matrices, languages as host codes,
  // track references, load settings and user data are compared too.
  bool everyField = false;
};

// The first difference between the movie read back and the movie written, or empty.
// `leftOut`: the tracks the writer said it left out of the file.
std::string FirstDifference(const lv::MovieRecord& written, const lv::MovieRecord& readBack,
                            Comparison how, std::span<const uint32_t> leftOut = {});

}  // namespace lvfuzz
