// Reads through the data handler of a fragmented file, and the headers of its top-level boxes.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

OSErr MFH_ReadData(DataHandler dataHandler, void* buffer, int64_t offset, uint32_t size);
OSErr MFH_GetFileSize(DataHandler dataHandler, int64_t* size);
OSErr MFH_GetAvailableSize(DataHandler dataHandler, int64_t* size);
OSErr MFH_ScheduleFile(DataHandler dataHandler, int64_t fileSize);
// The header of the top-level box at offset. A declared size smaller than the header, or a box
// that would end beyond a signed 64-bit offset, is -2002; a failed read gives its own code.
OSErr MFH_ReadBoxHeader(DataHandler dataHandler, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset);
// The same from the state's data handler, through its read-ahead block.
OSErr MFH_ReadBoxHeader(MFH_State* state, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset);

}  // namespace lv
