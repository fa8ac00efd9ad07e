// The file's bytes read ahead of the walk, so that box headers and fragments come from memory
// rather than from a data handler read each.
#pragma once

#include <cstdint>

#include "fragments/BlockArray.h"
#include "fragments/FragmentBoxes.h"
#include "host/HostTypes.h"

namespace lv {

// Reads ahead this many bytes at a time: fragments and the boxes between them are small.
constexpr uint32_t kMFH_ReadAheadSize = 64 * 1024;

class MFH_ReadAhead {
 public:
  // The bytes [offset, offset + length) of the data handler, held until the next call. The
  // block is refilled from offset with as many bytes as it holds of the availableSize bytes
  // there are now, and never fewer than length. A range longer than the block gives false with
  // *error 0: the caller reads it itself.
  bool Read(DataHandler dataHandler, int64_t availableSize, int64_t offset, uint32_t length,
            MFH_Bytes* bytes, OSErr* error);

 private:
  MFH_BlockArray<uint8_t> block_;      // made on first need
  DataHandler dataHandler_ = nullptr;  // whose bytes it holds
  int64_t offset_ = 0;                 // file offset of its first byte
  uint32_t length_ = 0;                // bytes it holds
};

}  // namespace lv
