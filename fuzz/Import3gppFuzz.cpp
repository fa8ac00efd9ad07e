// The whole 3GPP import of a file held in memory, through the component's entry as the host
// calls it, with idle calls until the import is done; then the same instance imports a good
// file.
#include <cstddef>
#include <cstdint>

#include "fuzz/TwoImports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lv::fourcc_literals;
  constexpr int32_t kCanIdle = 0x10;
  lvfuzz::ImportTwice({"3gpp"_4cc, "krvo"_4cc, "samples/phone.3gp", kCanIdle}, {data, size});
  return 0;
}
