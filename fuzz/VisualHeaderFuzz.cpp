// The picture size of an MPEG-4 visual configuration (the decoder-specific information of an
// 'mp4v' entry's descriptor).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "translate/VisualHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lv::UniqueHandle config = lvfuzz::HandleOf({data, size});
  uint16_t width = 0;
  uint16_t height = 0;
  lv::OSErr error =
      lv::ReadVisualDimensions(config.get(), lvfuzz::WarningTarget(), &width, &height);
  lvfuzz::Require(error == 0 || error == lv::kInvalidMovie, "a known result", error);
  lvfuzz::ForgetNotices();
  return 0;
}
