// Boxes below a 'moof', parsed in memory. A child is produced only when all of it lies inside
// its parent, so no reader of a payload can reach bytes of the next box or past the block.
#include <limits>

#include "base/ByteCursor.h"
#include "fragments/FragmentState.h"
#include "host/HostErrors.h"

namespace lv {

namespace {

constexpr uint32_t kCompactHeaderSize = 8;
constexpr uint32_t kLargeHeaderSize = 16;
constexpr uint32_t kEmptyBoxSize = 0;

}  // namespace

bool MFH_ParseBoxHeader(MFH_Bytes bytes, MFH_BoxHeader* header) {
  ByteCursor cursor(bytes);
  uint32_t size32 = 0;
  FourCC type = 0;
  if (!cursor.Read32(size32) || !cursor.Read32(type)) return false;
  uint64_t size = size32;
  uint32_t headerSize = kCompactHeaderSize;
  if (size32 == kMFH_LargeSizeFollows) {
    headerSize = kLargeHeaderSize;
    if (!cursor.Read64(size)) return false;
  }
  if (size == kEmptyBoxSize) size = headerSize;
  if (size < headerSize) return false;
  *header = {type, headerSize, size - headerSize};
  return true;
}

bool MFH_NextBox(MFH_BoxIterator* iterator, FourCC* type, MFH_Bytes* payload, OSErr* error) {
  if (error) *error = 0;
  if (iterator->next >= iterator->parent.size()) return false;
  MFH_Bytes rest = iterator->parent.subspan(iterator->next);
  MFH_BoxHeader header{};
  bool fits = MFH_ParseBoxHeader(rest, &header) &&
              header.payloadSize <= std::numeric_limits<uint32_t>::max() &&
              header.payloadSize <= rest.size() - header.headerSize;
  if (!fits) {
    if (error) *error = kInvalidMovieResource;
    return false;
  }
  if (type) *type = header.type;
  if (payload) *payload = rest.subspan(header.headerSize, size_t(header.payloadSize));
  iterator->next += header.headerSize + size_t(header.payloadSize);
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
