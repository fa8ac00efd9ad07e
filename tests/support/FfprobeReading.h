// What ffprobe, an independent reader, finds in a movie file: its streams, every packet of them
// with the edit lists ignored, and what its trace of the movie box says of each track. The tests
// of real files compare the host's movie with this reading.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostTypes.h"

namespace lvtest {

struct ProbedSample {
  uint64_t offset = 0;
  uint32_t size = 0;
  int64_t duration = 0;
  bool sync = false;
  int64_t compositionOffset = 0;

  bool operator==(const ProbedSample&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ProbedSample& s);

struct ProbedStream {
  uint32_t id = 0;
  std::string type;  // video, audio, subtitle, data
  std::string codec;
  std::string codecTag;  // the sample description format, as ffprobe prints it
  lv::TimeScale timeScale = 0;
  std::optional<int64_t> width, height;
  std::vector<ProbedSample> samples;  // decode order
};

struct ProbedEdit {
  int64_t duration = 0;   // movie time scale
  int64_t mediaTime = 0;  // media time scale, -1 for an empty edit
  double rate = 0;
};

// What ffprobe's trace of the movie box says of one track.
struct ProbedTrak {
  std::string handler;                           // the media handler type
  std::optional<std::vector<ProbedEdit>> edits;  // none without an edit list
  int64_t timeToSampleEntries = -1;
  int64_t firstSampleDuration = -1;  // of the first time-to-sample entry
  int64_t constantSampleSize = 0;    // 0 when the sizes vary
  int64_t sampleCount = 0;           // of the movie box's tables, not of the fragments
};

struct Probe {
  lv::TimeScale movieScale = 0;
  std::vector<ProbedStream> streams;  // by stream index, one per track in file order
  std::vector<ProbedTrak> traks;
};

// Runs ffprobe on the file and fills the probe; failures are reported through gtest (fatal ones
// as assertions, so call it within ASSERT_NO_FATAL_FAILURE).
void ReadWithFfprobe(const std::filesystem::path& ffprobe, const std::filesystem::path& file,
                     Probe& probe);

}  // namespace lvtest
