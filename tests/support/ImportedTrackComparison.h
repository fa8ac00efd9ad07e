// Compares a track of the host's movie with ffprobe's reading of the same file: the media's
// handler, time scale, sample description formats and data reference, the track's dimensions,
// and every sample's file offset, size, decode duration, sync flag and composition offset.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/movie/Movie.h"
#include "tests/support/FfprobeReading.h"

namespace lvtest {

// The four characters of a code, '?' for those that do not print.
std::string FourCCText(lv::FourCC code);

// The host's sample description format for a codec as ffprobe names it; none when the host has
// no description for it.
std::optional<lv::FourCC> HostFormatOf(const std::string& codec);

// Every sample of the media (file offset, size, decode duration, sync flag, composition
// offset) against ffprobe's packets, in decode order; the samples stay in the file.
void ExpectSamplesEqual(const lv::MediaRecord& media, const ProbedStream& stream);

// The track's edit list against ffprobe's reading of the track's 'elst'.
void ExpectEditsEqual(const lv::TrackRecord& track, const std::vector<ProbedEdit>& edits);

// The track's edits are not compared: what they should be depends on the kind of file.
void ExpectTrackEqual(const lv::TrackRecord& track, const ProbedStream& stream,
                      const ProbedTrak& trak, const std::filesystem::path& path);

}  // namespace lvtest
