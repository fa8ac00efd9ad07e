// The fixed part of a timecode sample entry ('tmcd') of the host's movie form, big-endian as the
// file holds it: after the common header, a reserved word, the flags, the time scale, the
// duration of a frame in it and the frames counted a second; a name box may follow.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/SampleEntryFields.h"

namespace lv {

constexpr size_t kTimecodeEntryFlags = 20;
constexpr size_t kTimecodeEntryTimeScale = 24;
constexpr size_t kTimecodeEntryFrameDuration = 28;
constexpr size_t kTimecodeEntryFrameCount = 32;  // one byte
constexpr uint32_t kTimecodeEntryFixedSize = 34;

// The flags.
constexpr uint32_t kTimecodeDropFrame = 0x1;      // frame numbers skipped to follow 29.97 and 59.94
constexpr uint32_t kTimecode24HourMax = 0x2;      // the hours wrap at 24
constexpr uint32_t kTimecodeNegativeTimes = 0x4;  // frame numbers are signed
constexpr uint32_t kTimecodeCounter = 0x8;        // samples hold a count, not a time

}  // namespace lv
