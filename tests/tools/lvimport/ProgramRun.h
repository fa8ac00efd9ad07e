// Runs the built lvimport as a subprocess and keeps what it printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lvtest {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Where the program's standard error goes: a file, or a terminal (a pseudo-terminal whose
// output is kept), for what the program shows only to people.
enum class ErrorOutput { kFile, kTerminal };

ProgramResult RunLvimport(const std::vector<std::string>& arguments,
                          ErrorOutput errorOutput = ErrorOutput::kFile);

// With `input` written to the program's standard input through a pipe.
ProgramResult RunLvimportWithInput(const std::vector<std::string>& arguments,
                                   const std::vector<uint8_t>& input);

}  // namespace lvtest
