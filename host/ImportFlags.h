// The flags and states of the movie-import protocol, which the host and the importers share:
// what a caller asks of an import, what the import answers, how far a file has loaded, and the
// flags of the host operations that an import calls on its way.
#pragma once

#include <cstdint>

namespace lv {

// Import flags: what the caller of an import asks for.
constexpr int32_t kImportCreateTrack = 0x01;    // the material goes into a new track
constexpr int32_t kImportOverlay = 0x02;        // over what the target track has at the time
constexpr int32_t kImportToTargetTrack = 0x04;  // into the target track given
constexpr int32_t kImportGivesIdleTime = 0x10;  // the caller gives idle time

// Result flags of an import and of its idle calls.
constexpr int32_t kImportTrackMade = 0x01;   // a new track holds the material
constexpr int32_t kImportOverlaid = 0x02;    // the material went over the target range
constexpr int32_t kImportIncomplete = 0x20;  // the import goes on in idle calls
constexpr int32_t kImportComplete = 0x40;    // of an idle call: no further idle calls are needed

// Load states (the importer's load-state selector): what has arrived can be shown, or all of it.
constexpr int32_t kLoadStatePlayable = 10000;
constexpr int32_t kLoadStateComplete = 100000;

// Validity answers of the validate selectors; the host takes any answer but 0 as valid.
constexpr uint8_t kValidityConfirmed = 128;  // the data begin as the importer's kind does
constexpr uint8_t kValidityAssumed = 129;    // any data may do: the import itself finds out

// Data handler capabilities (HostDataRefCanDo, HostOpenMovieDataHandler).
constexpr int32_t kDataCanRead = 0x01;
constexpr int32_t kDataCanWriteNewData = 0x08;

// Flags of HostBuildMovieFromResource.
constexpr int32_t kBuildMovieActive = 0x01;  // the movie is active afterwards
constexpr int32_t kBuildIntoMovie = 0x40;    // the tracks go into the movie given

}  // namespace lv
