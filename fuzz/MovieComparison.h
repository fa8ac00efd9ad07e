// What a written movie file must give again when it is imported: the same tracks, media,
// sample descriptions, edits and samples, wherever the samples lie.
#pragma once

#include <string>

#include "platform/movie/Movie.h"

namespace lvfuzz {

struct Comparison {
  bool dropsTextTracks = false;  // the form's brand is one under which text tracks are not shown
  // The writer gives each description in the standard form of its family, so a first write may
  // change fields that form fixes; only the formats are compared then.
  bool descriptionBytes = true;
};

// The first difference between the movie read back and the movie written, or empty.
std::string FirstDifference(const lv::MovieRecord& written, const lv::MovieRecord& readBack,
                            Comparison how);

}  // namespace lvfuzz
