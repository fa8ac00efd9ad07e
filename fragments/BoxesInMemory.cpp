// Boxes below a 'moof', parsed in memory. A child is produced only when all of it lies inside
// its parent, so no reader of a payload can reach bytes of the next box or past the block.
#include "fragments/FragmentBoxes.h"

namespace lv {

namespace {

MFH_Bytes PayloadOf(const Box& box) {
  return {box.payload.Current(), box.payload.Size()};
}

}  // namespace

// A header alone: the movie resource's box is cut to the bytes there are by its reader.
bool MFH_ParseBoxHeader(MFH_Bytes bytes, BoxHeader* header) {
  return DecodeBoxHeader(bytes, kMFH_BoxSizes, *header) == ParseReason::kNone;
}

bool MFH_NextBox(MFH_BoxIterator* iterator, FourCC* type, MFH_Bytes* payload, OSErr* error) {
  Box box;
  bool produced = iterator->Next(box);
  if (error) *error = MFH_BoxError(iterator->Fault().reason);
  if (!produced) return false;
  if (type) *type = box.type;
  if (payload) *payload = PayloadOf(box);
  return true;
}

bool MFH_FindBox(MFH_Bytes parent, FourCC type, MFH_Bytes* payload) {
  MFH_BoxIterator children(parent);
  for (Box box; children.Next(box);) {
    if (type == 0 || box.type == type) {
      if (payload) *payload = PayloadOf(box);
      return true;
    }
  }
  return false;
}

uint32_t MFH_CountBoxes(MFH_Bytes parent, FourCC type) {
  MFH_BoxIterator children(parent);
  uint32_t count = 0;
  for (Box box; children.Next(box);)
    if (type == 0 || box.type == type) ++count;
  return count;
}

}  // namespace lv
