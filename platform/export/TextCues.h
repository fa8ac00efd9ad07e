// The text of a text track (3GPP timed text or the host's own text media) as cues: each
// sample's text (3GPP TS 26.245: a 16-bit length, then UTF-8, or UTF-16 after a byte-order mark;
// the host's text samples have that shape too) in UTF-8 with its line breaks as '\n', at the
// movie times the track's edits show it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/movie/Track.h"

namespace lvp {

struct TextCue {
  int64_t startMs = 0;  // movie time, in milliseconds
  int64_t endMs = 0;
  std::string text;

  bool operator==(const TextCue&) const = default;
};

// The text of one text sample; empty for a sample with none or one too short for its length.
std::string TextOfSample(std::span<const uint8_t> sample);

// The cues in presentation order; samples without text (or only blanks) are left out, and a sample
// shown by two edits gives two cues.
[[nodiscard]] LVP_API lv::OSErr ReadTextCues(const lv::TrackRecord& track,
                                             std::vector<TextCue>& cues);

}  // namespace lvp
