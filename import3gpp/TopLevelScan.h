// The scan of a file's top-level boxes: finds the movie box, keeps the importer's own uuid
// boxes and refines the brand (ISO/IEC 14496-12 box headers, 64-bit sizes included).
#pragma once

#include <array>
#include <cstdint>

#include "import3gpp/Eat3GPPInstance.h"

namespace lv {

// The extended types of the uuid boxes that the scan keeps in the instance.
inline constexpr std::array<uint8_t, 16> kTsmlUuid = {
    0x74, 0x73, 0x6D, 0x6C, 0xA8, 0x8C, 0x11, 0xD4, 0x81, 0x97, 0x00, 0x90, 0x27, 0x08, 0x77, 0x03};
inline constexpr std::array<uint8_t, 16> kPropUuid = {
    0x70, 0x72, 0x6F, 0x70, 0xA8, 0x8C, 0x11, 0xD4, 0x81, 0x97, 0x00, 0x90, 0x27, 0x08, 0x77, 0x03};

// Reads the header of the box at *position and, on success, moves *position past the whole
// box. A size of 0, one smaller than the header, or one that no file can hold is -2048.
OSErr ReadTopLevelBoxHeader(DataHandler handler, int64_t* position, FourCC* type, uint64_t* size,
                            uint32_t* headerLength);

// Scans from *position until the first movie box, which it stores in the instance's movieBox;
// also stores the TSML and property uuid boxes and updates the brand. Every stored box has an
// ordinary 8-byte header, whatever header the file gave it. 0 also when the data end, or turn
// out not to be a movie file, before a movie box: movieBox then stays as it was.
OSErr ScanTopLevelBoxes(Eat3GPPInstance* instance, DataHandler handler, int64_t* position);

}  // namespace lv
