// The TeXML importer on a data reference to the document; then the same instance imports a
// good document.
#include <cstddef>
#include <cstdint>

#include "fuzz/TwoImports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lv::fourcc_literals;
  lvfuzz::ImportTwice({"TEXT"_4cc, "tx3g"_4cc, "samples/captions.xml", 0}, {data, size});
  return 0;
}
