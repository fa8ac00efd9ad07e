// `lvimport FILE -o OUT.svg`: the imported movie's timeline picture, with the fragment
// boundaries of the file it came from, written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/movie/Movie.h"

namespace lvimport {

// Whether -o with this path and --format writes the picture.
bool WritesTimeline(const std::string& path, const std::string& format);

// The file offsets of the file's top-level 'moof' boxes; empty for a file without, or one
// that cannot be read.
std::vector<uint64_t> FragmentOffsets(const std::string& file);

[[nodiscard]] lv::OSErr WriteTimeline(const lv::MovieRecord& movie, const std::string& source,
                                      const std::string& path, bool replace);

}  // namespace lvimport
