// Reads through the data handler of a fragmented file. Handlers that lack the 64-bit requests
// are served with the 32-bit ones while the offsets and sizes fit.
#include <algorithm>
#include <limits>

#include "base/BoxReader.h"
#include "fragments/DataReads.h"
#include "fragments/FragmentState.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

namespace {

constexpr int32_t kScheduleWholeFile = 0xa000;

}  // namespace

// The reads of the 3GPP import flow serve the fragments as well.
OSErr MFH_ReadData(DataHandler dataHandler, void* buffer, int64_t offset, uint32_t size) {
  return ReadDataAt(dataHandler, buffer, offset, size);
}

OSErr MFH_GetFileSize(DataHandler dataHandler, int64_t* size) {
  return DataSize(dataHandler, size);
}

// The available size is asked as the file size is, with the 32-bit request as the fallback.
OSErr MFH_GetAvailableSize(DataHandler dataHandler, int64_t* size) {
  static constexpr DataHandlerReads kAvailableReads = {
      &HostDataRead64, &HostDataRead, &HostDataGetAvailableSize64, &HostDataGetAvailableSize};
  OSErr error = DataSize(dataHandler, size, kAvailableReads);
  if (error) *size = 0;
  return error;
}

// A request names at most 2^31 - 1 bytes; the rest of a larger file is fetched as it is read.
OSErr MFH_ScheduleFile(DataHandler dataHandler, int64_t fileSize) {
  int32_t size = int32_t(std::clamp<int64_t>(fileSize, 0, std::numeric_limits<int32_t>::max()));
  const int64_t start = 0;
  ComponentResult result =
      HostDataScheduleRange64(dataHandler, nullptr, &start, size, kScheduleWholeFile);
  if (result != 0)
    result = HostDataScheduleRange(dataHandler, nullptr, 0, size, kScheduleWholeFile);
  return OSErr(result);
}

namespace {

// The header at the front of bytes, of the top-level box at offset.
OSErr DecodeTopLevelHeader(MFH_Bytes bytes, int64_t offset, FourCC* type, int64_t* payloadSize,
                           int64_t* payloadOffset) {
  BoxHeader header;
  if (DecodeBoxHeader(bytes, kMFH_BoxSizes, header) != ParseReason::kNone)
    return kInvalidMovieResource;
  // The box must end at an offset that a signed 64-bit value can hold.
  uint64_t room = offset < 0 ? 0 : uint64_t(std::numeric_limits<int64_t>::max() - offset);
  if (room < header.headerSize || header.PayloadSize() > room - header.headerSize)
    return kInvalidMovieResource;
  *type = header.type;
  *payloadOffset = offset + header.headerSize;
  *payloadSize = int64_t(header.PayloadSize());
  return 0;
}

}  // namespace

OSErr MFH_ReadBoxHeader(DataHandler dataHandler, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset) {
  uint8_t bytes[kLargeBoxHeaderSize] = {};
  if (OSErr error = MFH_ReadData(dataHandler, bytes, offset, kBoxHeaderSize)) return error;
  uint32_t length = BoxHeaderLength(bytes, kMFH_BoxSizes);
  if (length > kBoxHeaderSize) {
    if (OSErr error = MFH_ReadData(dataHandler, bytes + kBoxHeaderSize, offset + kBoxHeaderSize,
                                   length - kBoxHeaderSize))
      return error;
  }
  return DecodeTopLevelHeader({bytes, length}, offset, type, payloadSize, payloadOffset);
}

OSErr MFH_ReadBoxHeader(MFH_State* state, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset) {
  MFH_Bytes bytes;
  OSErr error = 0;
  if (!MFH_ReadAhead(state, offset, kBoxHeaderSize, &bytes, &error)) return error;
  uint32_t length = BoxHeaderLength(bytes, kMFH_BoxSizes);
  if (length > kBoxHeaderSize && !MFH_ReadAhead(state, offset, length, &bytes, &error))
    return error;
  return DecodeTopLevelHeader(bytes, offset, type, payloadSize, payloadOffset);
}

bool MFH_ReadAhead(MFH_State* state, int64_t offset, uint32_t length, MFH_Bytes* bytes,
                   OSErr* error) {
  *error = 0;
  if (length > kMFH_ReadAheadSize || offset < 0) return false;
  int64_t held = state->readAheadOffset;
  if (state->readAheadHandler != state->dataHandler) state->readAheadLength = 0;
  if (offset < held || offset - held + int64_t(length) > int64_t(state->readAheadLength)) {
    if (!state->readAhead) {
      state->readAhead = reinterpret_cast<uint8_t*>(HostNewBlock(int32_t(kMFH_ReadAheadSize)));
      if (!state->readAhead) {
        *error = HostLastAllocError();
        if (!*error) *error = kMemFullErr;
        return false;
      }
    }
    state->readAheadHandler = state->dataHandler;
    state->readAheadLength = 0;
    // Bytes that have not arrived are read only when the range itself needs them, as a read
    // of just the range would.
    uint32_t fill =
        uint32_t(std::clamp<int64_t>(state->availableSize - offset, length, kMFH_ReadAheadSize));
    *error = MFH_ReadData(state->dataHandler, state->readAhead, offset, fill);
    if (*error && fill > length) {
      fill = length;  // the error, if any, is the range's own
      *error = MFH_ReadData(state->dataHandler, state->readAhead, offset, fill);
    }
    if (*error) return false;
    state->readAheadOffset = held = offset;
    state->readAheadLength = fill;
  }
  *bytes = MFH_Bytes(state->readAhead + (offset - held), length);
  return true;
}

}  // namespace lv
