// The parameter sets of an AVC decoder configuration record ('avcC', ISO/IEC 14496-15 5.3.3.1)
// and the raw byte sequence payload of a NAL unit (ITU-T H.264 7.3.1).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lvp {

// The record's first sequence parameter set, a NAL unit with its header. False when the record
// is malformed, of another version than 1, or holds none.
bool FirstSequenceParameterSet(std::span<const uint8_t> record, std::span<const uint8_t>* nal);

// The payload after the one-byte NAL header, each emulation-prevention byte (the 0x03 of
// 0x000003) removed.
std::vector<uint8_t> NalUnitPayload(std::span<const uint8_t> nal);

}  // namespace lvp
