// The host operations on user data.
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/HandleBytes.h"
#include "platform/movie/OperationFrame.h"
#include "platform/movie/UserData.h"

lv::OSErr lvp::HostAddUserDataText(lv::UserData userData, lv::Handle text, lv::FourCC type,
                                   int32_t index, int16_t language) {
  return Apply(userData, [&](lv::UserDataRecord& u) {
    // The index is tested while still signed, since a negative one would become a huge size_t
    // below.
    if (!text || index < 1) return lv::kParamErr;
    // A throw here comes before SetText, so the user data stays unchanged.
    ThrowIfAllocationFails();
    return u.SetText(type, size_t(index), language, HandleBytes(text));
  });
}
