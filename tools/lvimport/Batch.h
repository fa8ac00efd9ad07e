// A batch of inputs: imported one after another in this process, or by worker processes with
// the output in the same order; tallied for the summary line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/lvimport/Inputs.h"

namespace lvimport {

// How the command line imports and prints one input.
class InputImporter {
 public:
  virtual ~InputImporter() = default;
  // Imports the input, prints it to `out` and a failure to `err`; the import's result code.
  virtual int32_t Import(const Input& input, std::FILE* out, std::FILE* err) = 0;
  // Prints to `out` an input whose import ended without a result, as failed with `code`.
  virtual void PrintLost(const Input& input, int32_t code, std::FILE* out) = 0;
};

struct BatchTally {
  size_t files = 0;
  size_t imported = 0;
  std::map<std::string, size_t> failures;  // by the failure's name
};

// With `jobs` 0 the inputs are imported in this process; else by that many worker processes,
// where an input that ends its worker (a crash) is a failure of its own and the batch goes on.
// Either way each input's output and failure messages appear in input order.
BatchTally ImportBatch(const std::vector<Input>& inputs, size_t jobs, InputImporter& importer);

// "58 files: 49 imported, 9 failed (7 eofErr, 2 noMovieFound)": the failures by name, the
// most frequent first.
std::string SummaryLine(const BatchTally& tally);

}  // namespace lvimport
