// A timecode track's format, from its 'tmcd' sample description, and a frame number of it as
// the time people read: HH:MM:SS:FF, or HH:MM:SS;FF where frame numbers drop to follow a
// rate of 29.97 or 59.94 (SMPTE 12M drop-frame counting).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/PlatformApi.h"

namespace lvp {

struct TimecodeFormat {
  uint32_t flags = 0;  // base/TimecodeEntryFields.h names them
  uint32_t timeScale = 0;
  uint32_t frameDuration = 0;   // in the time scale
  uint8_t framesPerSecond = 0;  // the frames counted a second: 30 for 29.97

  bool operator==(const TimecodeFormat&) const = default;
};

// The format of a 'tmcd' description as a movie file holds it; none when the bytes are cut
// before the frame count or count no frames.
LVP_API std::optional<TimecodeFormat> ReadTimecodeFormat(std::span<const uint8_t> fileBytes);

// A timecode sample: the number of a frame, a 32-bit big-endian word.
inline constexpr size_t kTimecodeSampleSize = 4;

// The time of a frame number, as a timecode sample holds it: "01:00:00:00", "00:01:00;02", a
// '-' before a negative time where the format allows them, and the number itself for a
// counter.
LVP_API std::string TimecodeText(const TimecodeFormat& format, uint32_t frameNumber);
// The time a sample's bytes hold; none for a sample too short to hold one.
LVP_API std::optional<std::string> TimecodeOfSample(const TimecodeFormat& format,
                                                    std::span<const uint8_t> sample);

}  // namespace lvp
