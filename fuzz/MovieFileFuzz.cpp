// The host's movie-file reader on a whole file held in memory, through its component entry as
// the import service calls it: its validation, then its import; then the same instance imports
// a good file.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/TwoImports.h"
#include "host/ComponentCall.h"
#include "host/HostOperations.h"
#include "host/SelectorRows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lv::fourcc_literals;
  constexpr lv::FourCC kReader = "MooV"_4cc, kHost = "krvo"_4cc;
  {
    lvfuzz::MemoryData input({data, size});
    lvfuzz::Importer reader(kReader, kHost);
    uint8_t valid = 2;
    lv::ComponentParameters p =
        lv::MakeParameters(lv::kValidateDataRefSelect, input.ref(), "hndl"_4cc, &valid);
    lvfuzz::Require(lv::HostCallComponent(reader.get(), &p) == 0, "the validation answers");
    lvfuzz::Require(valid <= 1, "the validation says yes or no", valid);
  }
  lvfuzz::ImportTwice({kReader, kHost, "tests/data/mov/h264_aac.mov", 0}, {data, size});
  return 0;
}
