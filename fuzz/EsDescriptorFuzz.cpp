// The elementary stream descriptor of an 'esds' payload (after its version and flags). The
// decoder-specific information it gives must be a copy of bytes of the payload.
#include <cstddef>
#include <cstdint>

#include "base/ByteCursor.h"
#include "fuzz/FuzzSupport.h"
#include "host/HostOperations.h"
#include "translate/EsDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lv::EsInfo info;
  lv::OSErr error = lv::ParseEsDescriptor(lv::ByteCursor(data, size), &info);
  lvfuzz::Require(error == 0 || error == lv::kMalformedEsDescriptor, "a known result", error);
  if (error == 0) {
    lvfuzz::Require(info.decoderInfo != nullptr, "a parsed descriptor has decoder information");
    int32_t length = lv::HostHandleLength(info.decoderInfo.get());
    lvfuzz::Require(length >= 0 && size_t(length) < size, "the information fits the payload",
                    length);
  }
  return 0;
}
