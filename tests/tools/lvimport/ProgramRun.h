// Runs the built lvimport as a subprocess and keeps what it printed.
#pragma once

#include <string>
#include <vector>

namespace lvtest {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

ProgramResult RunLvimport(const std::vector<std::string>& arguments);

}  // namespace lvtest
