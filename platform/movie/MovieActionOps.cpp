// Movie actions: a container of 'actn' atoms, each naming its action by the 4-byte big-endian
// code of its 'wich' atom of ID 1. The container stays the sender's.
#include <vector>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/movie/Movie.h"
#include "platform/movie/OperationFrame.h"
#include "platform/prefs/AtomContainer.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

// The codes of the container's actions in order; -50 for a container without actions or an
// action without a well-formed code.
lv::OSErr ActionCodes(lv::AtomContainer container, std::vector<int32_t>* codes) {
  for (int16_t index = 1;; ++index) {
    lv::Atom action = HostFindChildAtomByIndex(container, lv::kContainerAtom, "actn"_4cc, index);
    if (!action) break;
    const std::vector<uint8_t>* which =
        AtomData(container, HostFindChildAtomByID(container, action, "wich"_4cc, 1));
    uint32_t code = 0;
    lv::ByteCursor cursor(which ? which->data() : nullptr, which ? which->size() : 0);
    if (!which || which->size() != sizeof code || !cursor.Read32(code)) return lv::kParamErr;
    codes->push_back(int32_t(code));
  }
  return codes->empty() ? lv::kParamErr : lv::kNoErr;
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostSendMovieAction(lv::Movie movie, int32_t, lv::AtomContainer action) {
  return Apply(movie, [&](lv::MovieRecord& m) {
    if (!action) return lv::kParamErr;
    std::vector<int32_t> codes;
    if (lv::OSErr error = ActionCodes(action, &codes)) return error;
    for (int32_t code : codes) m.RecordAction(code);
    return lv::kNoErr;
  });
}
