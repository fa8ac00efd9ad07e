/*
 * Turns the frame number in a timecode sample into readable text, following the counting rules
 * held in a 'tmcd' description. TimecodeOfSample decodes the sample's word and passes it to
 * TimecodeText. There the sign comes off first, then drop-frame labels are worked out, and only
 * then is the number split into hours, minutes, seconds and frames.
 */
#include "platform/codecs/Timecode.h"

#include <cstdio>

#include "base/BoxReader.h"
#include "base/TimecodeEntryFields.h"

namespace lvp {
namespace {

// Drop-frame counting skips this many frame numbers at the start of each minute but every
// tenth: 2 at 30 frames a second, 4 at 60.
constexpr uint32_t kFramesPerDroppedNumber = 15;
constexpr uint64_t kMinutesPerTen = 10;

// The frame number a label counts to: drop-frame labels skip numbers, so the frame's place
// among the labels lies further on.
uint64_t LabelNumber(uint64_t frame, uint32_t perSecond) {
  uint64_t dropped = perSecond / kFramesPerDroppedNumber;
  uint64_t perMinute = uint64_t(perSecond) * 60 - dropped;
  // One minute in ten keeps all its numbers, hence the extra `dropped`: at 30 a second, 1798 * 10
  // + 2 = 17982 frames.
  uint64_t perTenMinutes = perMinute * kMinutesPerTen + dropped;
  uint64_t tens = frame / perTenMinutes, rest = frame % perTenMinutes;
  // The first minute of the ten is longer by `dropped` frames, so they come off before dividing,
  // and the test keeps the unsigned subtraction from wrapping. At 30 a second, frame 1799 stays
  // 1799 (00:00:59;29), while frame 1800 becomes 1802 (00:01:00;02).
  uint64_t minutesInTen = rest > dropped ? (rest - dropped) / perMinute : 0;
  return frame + dropped * (kMinutesPerTen - 1) * tens + dropped * minutesInTen;
}

}  // namespace

std::optional<TimecodeFormat> ReadTimecodeFormat(std::span<const uint8_t> fileBytes) {
  lv::ByteCursor bytes(fileBytes);
  uint64_t flags = 0, scale = 0, duration = 0, frames = 0;
  if (!lv::ReadFieldAt(bytes, lv::kTimecodeEntryFlags, 4, flags) ||
      !lv::ReadFieldAt(bytes, lv::kTimecodeEntryTimeScale, 4, scale) ||
      !lv::ReadFieldAt(bytes, lv::kTimecodeEntryFrameDuration, 4, duration) ||
      !lv::ReadFieldAt(bytes, lv::kTimecodeEntryFrameCount, 1, frames) || frames == 0)
    return std::nullopt;
  return TimecodeFormat{uint32_t(flags), uint32_t(scale), uint32_t(duration), uint8_t(frames)};
}

std::string TimecodeText(const TimecodeFormat& format, uint32_t frameNumber) {
  if (format.flags & lv::kTimecodeCounter) return std::to_string(frameNumber);
  bool negative = (format.flags & lv::kTimecodeNegativeTimes) && int32_t(frameNumber) < 0;
  // Widened before negating, because the lowest 32-bit value has no positive 32-bit counterpart.
  uint64_t frame = negative ? uint64_t(-int64_t(int32_t(frameNumber))) : frameNumber;
  uint32_t perSecond = format.framesPerSecond ? format.framesPerSecond : 1;
  bool drop = format.flags & lv::kTimecodeDropFrame;
  if (drop) frame = LabelNumber(frame, perSecond);
  uint64_t seconds = frame / perSecond;
  uint64_t hours = seconds / 3600;
  // Without this flag the hours run on past two digits, as %02 sets only a least width.
  if (format.flags & lv::kTimecode24HourMax) hours %= 24;
  char text[48];
  std::snprintf(text, sizeof text, "%s%02llu:%02llu:%02llu%c%02llu", negative ? "-" : "",
                (unsigned long long)hours, (unsigned long long)(seconds / 60 % 60),
                (unsigned long long)(seconds % 60), drop ? ';' : ':',
                (unsigned long long)(frame % perSecond));
  return text;
}

std::optional<std::string> TimecodeOfSample(const TimecodeFormat& format,
                                            std::span<const uint8_t> sample) {
  uint32_t frame = 0;
  if (!lv::ByteCursor(sample).Read32(frame)) return std::nullopt;
  return TimecodeText(format, frame);
}

}  // namespace lvp
