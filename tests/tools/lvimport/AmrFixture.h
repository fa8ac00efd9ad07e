// The raw AMR file that the program tests import where any small file that imports will do.
#pragma once

#include <cstdint>
#include <vector>

namespace lvtest {

// The magic and `frames` frames of type 7 (32 bytes with the header byte).
inline std::vector<uint8_t> AmrOfType7Frames(int frames) {
  std::vector<uint8_t> bytes = {'#', '!', 'A', 'M', 'R', '\n'};
  for (int i = 0; i < frames; ++i) {
    bytes.push_back(7 << 3 | 0x04);
    bytes.insert(bytes.end(), 31, 0x5A);
  }
  return bytes;
}

}  // namespace lvtest
