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
  BoxHeader header;
  if (!DecodeBoxHeader({bytes, length}, kMFH_BoxSizes, header)) return kInvalidMovieResource;
  // The box must end at an offset that a signed 64-bit value can hold.
  uint64_t room = offset < 0 ? 0 : uint64_t(std::numeric_limits<int64_t>::max() - offset);
  if (room < header.headerSize || header.PayloadSize() > room - header.headerSize)
    return kInvalidMovieResource;
  *type = header.type;
  *payloadOffset = offset + header.headerSize;
  *payloadSize = int64_t(header.PayloadSize());
  return 0;
}

}  // namespace lv
