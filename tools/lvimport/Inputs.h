// What the command line imports: the files named, the files of the folders named, and standard
// input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lvimport {

// The argument that stands for standard input.
inline constexpr char kStandardInput[] = "-";

struct Input {
  std::string name;                           // the path, or "-"
  std::optional<std::vector<uint8_t>> bytes;  // what standard input held
};

struct InputList {
  std::vector<Input> inputs;
  std::vector<std::string> problems;  // a sentence per argument that gave nothing to import
};

// Each argument in order: "-" is standard input, read here to its end (once at most; a second
// "-" is a problem); a folder gives its regular files, with `recursive` those of its subfolders
// too, sorted by path so that a batch is the same from run to run; anything else is a file.
InputList ExpandInputs(const std::vector<std::string>& arguments, bool recursive,
                       int standardInput);

}  // namespace lvimport
