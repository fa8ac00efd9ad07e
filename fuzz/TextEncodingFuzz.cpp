// The text conversion that keeps the carriers' pictographs. The first byte of the input picks
// the direction, the rest is the text.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz/FuzzSupport.h"
#include "host/HostResources.h"
#include "tsml/TextEncodingConversion.h"

namespace {

struct Direction {
  lv::TextEncoding source;
  lv::TextEncoding destination;
};
constexpr Direction kDirections[] = {
    {lv::kShiftJISEncoding, lv::kUtf16NativeEncoding},
    {lv::kUtf16NativeEncoding, lv::kShiftJISEncoding},
    {lv::kShiftJISEncoding, lv::kUtf8Encoding},
    {lv::kUtf8Encoding, lv::kShiftJISEncoding},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Direction& d = kDirections[data[0] % std::size(kDirections)];
  lv::Handle converted = nullptr;
  lv::OSErr error = lv::TSML_ConvertTextEncoding(d.source, d.destination, data + 1,
                                                 int32_t(size - 1), &converted);
  lv::UniqueHandle owned(converted);
  lvfuzz::Require(error != 0 || owned != nullptr, "a conversion gives text", error);
  lvfuzz::Require(error == 0 || owned == nullptr, "a failed conversion gives none", error);
  return 0;
}
