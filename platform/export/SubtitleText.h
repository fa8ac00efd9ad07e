// Cues as subtitle files: SubRip (numbered cues, "hh:mm:ss,mmm") and WebVTT (its header,
// "hh:mm:ss.mmm", and the characters that its cue text reserves escaped).
#pragma once

#include <span>
#include <string>

#include "platform/export/TextCues.h"

namespace lvp {

enum class SubtitleStyle { kSubRip, kWebVtt };

std::string SubtitleFile(SubtitleStyle style, std::span<const TextCue> cues);

}  // namespace lvp
