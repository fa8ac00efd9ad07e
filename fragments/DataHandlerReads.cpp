// Reads through the data handler of a fragmented file. Handlers that lack the 64-bit requests
// are served with the 32-bit ones while the offsets and sizes fit.
#include "fragments/DataHandlerReads.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/BoxReader.h"
#include "fragments/DataReads.h"
#include "fragments/FragmentBoxes.h"
#include "fragments/FragmentState.h"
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

// The state's data handler through its read-ahead block; a range that the block does not take
// is read directly.
class ReadAheadSource final : public BoxSource {
 public:
  explicit ReadAheadSource(MFH_State* state) : state_(state) {}
  int Read(uint64_t offset, void* into, size_t size) override {
    MFH_Bytes bytes;
    OSErr error = 0;
    if (state_->readAhead.Read(state_->dataHandler, state_->availableSize, int64_t(offset),
                               uint32_t(size), &bytes, &error)) {
      std::memcpy(into, bytes.data(), size);
      return 0;
    }
    return error ? error : MFH_ReadData(state_->dataHandler, into, int64_t(offset), uint32_t(size));
  }

 private:
  MFH_State* state_;
};

// The header of the top-level box at offset; the box must end at an offset that a signed
// 64-bit value holds (ReadBoxHeaderAt's limit).
OSErr ReadTopLevelHeader(BoxSource& source, int64_t offset, FourCC* type, int64_t* payloadSize,
                         int64_t* payloadOffset) {
  BoxHeader header;
  int readError = 0;
  ParseReason reason = ReadBoxHeaderAt(source, uint64_t(offset), kMFH_BoxSizes, header, readError);
  if (reason != ParseReason::kNone) return MFH_BoxError(reason, OSErr(readError));
  *type = header.type;
  *payloadOffset = offset + header.headerSize;
  *payloadSize = int64_t(header.PayloadSize());
  return 0;
}

}  // namespace

OSErr MFH_ReadBoxHeader(DataHandler dataHandler, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset) {
  DataHandlerSource source(dataHandler);
  return ReadTopLevelHeader(source, offset, type, payloadSize, payloadOffset);
}

OSErr MFH_ReadBoxHeader(MFH_State* state, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset) {
  ReadAheadSource source(state);
  return ReadTopLevelHeader(source, offset, type, payloadSize, payloadOffset);
}

}  // namespace lv
