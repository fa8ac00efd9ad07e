#include "fragments/ReadAhead.h"

#include <algorithm>

#include "fragments/DataHandlerReads.h"

namespace lv {

bool MFH_ReadAhead::Read(DataHandler dataHandler, int64_t availableSize, int64_t offset,
                         uint32_t length, MFH_Bytes* bytes, OSErr* error) {
  *error = 0;
  if (length > kMFH_ReadAheadSize || offset < 0) return false;
  if (dataHandler_ != dataHandler) length_ = 0;
  if (offset < offset_ || offset - offset_ + int64_t(length) > int64_t(length_)) {
    if (block_.Empty()) {
      *error = block_.Allocate(kMFH_ReadAheadSize);
      if (*error) return false;
    }
    dataHandler_ = dataHandler;
    length_ = 0;
    // Bytes that have not arrived are read only when the range itself needs them, as a read
    // of just the range would.
    uint32_t fill =
        uint32_t(std::clamp<int64_t>(availableSize - offset, length, kMFH_ReadAheadSize));
    *error = MFH_ReadData(dataHandler, block_.Data(), offset, fill);
    if (*error && fill > length) {
      fill = length;  // the error, if any, is the range's own
      *error = MFH_ReadData(dataHandler, block_.Data(), offset, fill);
    }
    if (*error) return false;
    offset_ = offset;
    length_ = fill;
  }
  *bytes = MFH_Bytes(block_.Data() + (offset - offset_), length);
  return true;
}

}  // namespace lv
