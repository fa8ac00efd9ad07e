// The sample files that lvimport imports when it is given none.
#pragma once

#include <string>
#include <vector>

namespace lvimport {

struct BundledSamples {
  std::string folder;               // where they were found; empty when nowhere
  std::vector<std::string> files;   // sorted by name
  std::vector<std::string> looked;  // every folder tried, in order
};

// The media files of the first samples folder that holds any: the copy installed beside the
// program first, then the source tree's. Scripts, notes and hidden files are not samples.
BundledSamples FindBundledSamples();

}  // namespace lvimport
