// Reads of a file through its data handler at 64-bit offsets, with the 32-bit reads of a data
// handler that has no others.
#pragma once

#include <cstdint>

#include "base/BoxReader.h"
#include "host/HostErrors.h"
#include "host/HostTypes.h"

namespace lv {

// The reads and size queries a data handler may answer; a handler without the 64-bit ones
// answers them with kBadSelector. The host's are the default; tests give their own.
struct DataHandlerReads {
  ComponentResult (*read64)(DataHandler, void*, const int64_t*, uint32_t);
  ComponentResult (*read32)(DataHandler, void*, uint32_t, uint32_t);
  ComponentResult (*size64)(DataHandler, int64_t*);
  ComponentResult (*size32)(DataHandler, int32_t*);
};
const DataHandlerReads& HostDataHandlerReads();

// Reads exactly length bytes at offset. Through a 32-bit handler an offset of 4 GB or more is
// -1310.
OSErr ReadDataAt(DataHandler handler, void* buffer, int64_t offset, uint32_t length,
                 const DataHandlerReads& reads = HostDataHandlerReads());

// 0 when the data hold every byte of [offset, offset + length), else the error that reading
// them would give; nothing is allocated, so a declared size can be checked before it is.
OSErr CheckDataHolds(DataHandler handler, int64_t offset, uint64_t length,
                     const DataHandlerReads& reads = HostDataHandlerReads());

// The number of bytes the data hold now.
OSErr DataSize(DataHandler handler, int64_t* size,
               const DataHandlerReads& reads = HostDataHandlerReads());

// A data handler as the source of box headers (base/BoxReader.h's ReadBoxHeaderAt).
class DataHandlerSource final : public BoxSource {
 public:
  explicit DataHandlerSource(DataHandler handler) : handler_(handler) {}
  int Read(uint64_t offset, void* into, size_t size) override {
    if (offset > uint64_t(INT64_MAX) || size > UINT32_MAX) return kParamErr;
    return ReadDataAt(handler_, into, int64_t(offset), uint32_t(size));
  }

 private:
  DataHandler handler_;
};

}  // namespace lv
