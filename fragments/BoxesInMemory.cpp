// Boxes below a 'moof', parsed in memory. A child is produced only when all of it lies inside
// its parent, so no reader of a payload can reach bytes of the next box or past the block.
#include <limits>

#include "base/BoxReader.h"
#include "fragments/FragmentState.h"
#include "host/HostErrors.h"

namespace lv {

bool MFH_ParseBoxHeader(MFH_Bytes bytes, MFH_BoxHeader* header) {
  BoxHeader decoded;
  if (DecodeBoxHeader(bytes, kMFH_BoxSizes, decoded) != ParseReason::kNone) return false;
  *header = {decoded.type, decoded.headerSize, decoded.PayloadSize()};
  return true;
}

bool MFH_NextBox(MFH_BoxIterator* iterator, FourCC* type, MFH_Bytes* payload, OSErr* error) {
  if (error) *error = 0;
  if (iterator->next >= iterator->parent.size()) return false;
  ByteCursor rest(iterator->parent.subspan(iterator->next));
  Box box;
  bool fits = NextBox(rest, kMFH_BoxSizes, box) &&
              box.payload.Size() <= std::numeric_limits<uint32_t>::max();
  if (!fits) {
    if (error) *error = kInvalidMovieResource;
    return false;
  }
  if (type) *type = box.type;
  if (payload) *payload = {box.payload.Current(), box.payload.Size()};
  iterator->next += size_t(box.size);
  return true;
}

bool MFH_FindBox(MFH_Bytes parent, FourCC type, MFH_Bytes* payload) {
  MFH_BoxIterator children(parent);
  FourCC childType = 0;
  MFH_Bytes childPayload;
  while (MFH_NextBox(&children, &childType, &childPayload, nullptr)) {
    if (type == 0 || childType == type) {
      if (payload) *payload = childPayload;
      return true;
    }
  }
  return false;
}

uint32_t MFH_CountBoxes(MFH_Bytes parent, FourCC type) {
  MFH_BoxIterator children(parent);
  FourCC childType = 0;
  uint32_t count = 0;
  while (MFH_NextBox(&children, &childType, nullptr, nullptr))
    if (type == 0 || childType == type) ++count;
  return count;
}

}  // namespace lv
