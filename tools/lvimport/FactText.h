// Stream facts and times in the words people read, shared by the tree and the summary.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/lvimport/MovieWalk.h"

namespace lvimport {

// "H.264 Constrained Baseline@L1b", "AAC LC", "AMR-NB", "PCM signed 16-bit little-endian".
std::string CodecText(const lvp::CodecFacts& codec);

// Uncompressed sound in the words peers use: "PCM signed 16-bit little-endian, 8000 Hz, mono";
// none for other codings.
std::optional<std::string> UncompressedSoundText(const lvp::CodecFacts& codec);

// "176x144", "start 01:00:00:00", "15 fps", "8000 Hz", "mono", "67.6 kb/s": what the stream
// says, in that order.
std::vector<std::string> StreamDetails(const StreamFacts& stream);

// "67.6 kb/s".
std::string BitRateText(double bitsPerSecond);

// "5.000 s".
std::string SecondsText(double seconds);

// "1:02:03.456" for a time of an hour or more; empty for a shorter one.
std::string ClockText(double seconds);

// The codec and the stream's details for the tree: "H.264 High@L3.0, 640x480, 25 fps, 159.2
// kb/s, language und".
std::string StreamLine(const TrackFacts& track);

// An item's decoded values, then its bytes: `language "eng", text "Nobody"; hex 00...`; the
// bytes alone when nothing was decoded.
std::string UserDataValuesText(const UserDataFacts& item);

// ", decode 0.000 s, display 0.100 s" in a media of that time scale; empty without one.
std::string SampleTimes(const lvp::Sample& sample, lv::TimeScale scale);

// The text in quotes, line breaks and tabs written as \n and \t so that it stays on its line.
std::string QuotedLine(const std::string& text);

// "Video", "Audio", "Text", or the handler type's characters.
std::string KindOfHandler(lv::FourCC handlerType);

}  // namespace lvimport
