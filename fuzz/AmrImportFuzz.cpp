// The raw AMR importer on a data reference to the input; then the same instance imports a
// good file.
#include <cstddef>
#include <cstdint>

#include "fuzz/TwoImports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lv::fourcc_literals;
  lvfuzz::ImportTwice({"amr "_4cc, "krvo"_4cc, "samples/speech_nb.amr", 0}, {data, size});
  return 0;
}
