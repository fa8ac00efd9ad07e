// Boxes as the fragment import reads them: its size rules, the code that each reason of a
// malformed box gives, and the boxes below a 'moof' (and in the movie resource) in memory.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "base/BoxReader.h"
#include "host/HostErrors.h"
#include "host/HostTypes.h"

namespace lv {

// Bytes of a box payload in memory; every field is read from it through a ByteCursor.
using MFH_Bytes = std::span<const uint8_t>;

// Size 1: a 64-bit size follows the type; size 0 (in either field) is an empty box of just its
// header. The file's top-level boxes may be of any size that a signed 64-bit offset reaches.
constexpr BoxSizeRule kMFH_BoxSizes{SizeZero::kHeaderOnly, true, kBoxHeaderSize};
// The children of a box in memory: the same, with a payload that 32 bits count.
constexpr BoxSizeRule kMFH_ChildBoxSizes{SizeZero::kHeaderOnly, true, kBoxHeaderSize,
                                         std::numeric_limits<uint32_t>::max()};

// The fragment import's code for a box it cannot read: a failed read keeps the data handler's
// code; every malformed box is -2002, whatever its reason.
constexpr OSErr MFH_BoxError(ParseReason reason, OSErr readError = 0) {
  switch (reason) {
    case ParseReason::kNone:
      return 0;
    case ParseReason::kReadFailed:
      return readError;
    default:
      return kInvalidMovieResource;
  }
}

// The header at the front of bytes: size 0 is an empty box of 8 bytes, a 64-bit size of 0 one
// of 16. The box may run past the bytes at hand. False when the header does not fit in bytes
// or declares less than itself.
bool MFH_ParseBoxHeader(MFH_Bytes bytes, BoxHeader* header);
// The payload of the first child of that type (any child for type 0). A child that runs past
// its parent ends the search.
bool MFH_FindBox(MFH_Bytes parent, FourCC type, MFH_Bytes* payload);
// The children of that type (all for type 0) before the first malformed one.
uint32_t MFH_CountBoxes(MFH_Bytes parent, FourCC type);

// The children of a payload, one by one, under the fragment import's rule.
class MFH_BoxIterator : public BoxIterator {
 public:
  explicit MFH_BoxIterator(MFH_Bytes parentPayload)
      : BoxIterator(ByteCursor(parentPayload), kMFH_ChildBoxSizes) {}
};
// True while a child was produced. At the end false with *error 0; at a malformed child false
// with its code (MFH_BoxError). Each out argument may be null.
bool MFH_NextBox(MFH_BoxIterator* iterator, FourCC* type, MFH_Bytes* payload, OSErr* error);

}  // namespace lv
