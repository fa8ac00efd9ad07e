// The bytes of a file as a string, for tests that check what was written; empty when the file
// cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace lvtest {

inline std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace lvtest
