/*
 * Hands read and size requests to a table of handler functions. ReadDataAt and DataSize try the
 * 64-bit function first and turn to the 32-bit one only on kBadSelector, so any other error is
 * returned without a second attempt. CheckDataHolds reads through ReadDataAt and so follows the
 * same rule.
 */
#include "fragments/DataReads.h"

#include <limits>

#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

const DataHandlerReads& HostDataHandlerReads() {
  static constexpr DataHandlerReads kHost = {&HostDataRead64, &HostDataRead, &HostDataGetFileSize64,
                                             &HostDataGetFileSize};
  return kHost;
}

OSErr ReadDataAt(DataHandler handler, void* buffer, int64_t offset, uint32_t length,
                 const DataHandlerReads& reads) {
  ComponentResult result = reads.read64(handler, buffer, &offset, length);
  if (result != kBadSelector) return OSErr(result);
  if (offset < 0) return kParamErr;
  // Without this test the cast below would wrap, and offset 4294967296 would read from 0.
  if (offset > int64_t(std::numeric_limits<uint32_t>::max())) return kOffsetTooLargeErr;
  return OSErr(reads.read32(handler, buffer, uint32_t(offset), length));
}

// Reading the last byte gives the error a read of the whole range would give.
OSErr CheckDataHolds(DataHandler handler, int64_t offset, uint64_t length,
                     const DataHandlerReads& reads) {
  if (length == 0) return 0;
  // The bound is subtracted because offset plus length could overflow. Offset 100 with length 50
  // passes and probes byte 149.
  if (offset < 0 || length - 1 > uint64_t(std::numeric_limits<int64_t>::max() - offset))
    return kEofErr;  // past any data there can be
  uint8_t last = 0;
  return ReadDataAt(handler, &last, offset + int64_t(length - 1), 1, reads);
}

OSErr DataSize(DataHandler handler, int64_t* size, const DataHandlerReads& reads) {
  *size = 0;
  ComponentResult result = reads.size64(handler, size);
  if (result != kBadSelector) return OSErr(result);
  int32_t size32 = 0;
  result = reads.size32(handler, &size32);
  *size = size32;
  return OSErr(result);
}

}  // namespace lv
