// The name of a test that is about one file: the file's name with every character that gtest
// does not take in a name made '_'.
#pragma once

#include <cctype>
#include <string>

namespace lvtest {

inline std::string FileTestName(std::string fileName) {
  for (char& c : fileName)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return fileName;
}

}  // namespace lvtest
