// Import of a 100-minute 3GPP file of AMR narrow-band speech (300,000 samples, one frame each)
// through the host's import service, beside ffprobe reading the same file's streams. The file is
// muxed once by ffmpeg from synthetic frames (nothing is decoded, so the payload need not be
// speech), in two patterns: the frame types of a phone call, and frame types at random, the worst
// case for the compact size table. Reported from one run: the import's time and peak memory,
// ffprobe's, their ratios, and the bytes per sample that the movie holds.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ImportBenchSupport.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kSamples = 300000;  // 100 minutes of 20 ms frames

// Storage sizes of the AMR narrow-band frame types with their header byte: the eight speech
// modes, SID, and no data (RFC 4867, table 1).
struct FrameType {
  uint8_t type;
  uint8_t bytes;
};
constexpr std::array<FrameType, 10> kFrameTypes = {
    {{0, 13}, {1, 14}, {2, 16}, {3, 18}, {4, 20}, {5, 21}, {6, 27}, {7, 32}, {8, 6}, {15, 1}}};

enum class Pattern {
  kCall,         // 3 s of speech at 12.2 kbit/s, then a 2 s pause: a SID frame, 7 without data
  kRandomTypes,  // any type, any time
};

const FrameType& FrameOf(Pattern pattern, uint32_t index, uint32_t random) {
  if (pattern == Pattern::kRandomTypes) return kFrameTypes[(random >> 16) % kFrameTypes.size()];
  uint32_t inCycle = index % 250;
  if (inCycle < 150) return kFrameTypes[7];
  return (inCycle - 150) % 8 == 0 ? kFrameTypes[8] : kFrameTypes[9];
}

// A benchmark's file; Path() is empty when it could not be made.
class LongFile {
 public:
  explicit LongFile(Pattern pattern) {
    std::optional<std::filesystem::path> ffmpeg = lvtest::FindProgram("ffmpeg");
    if (!ffmpeg || folder_.Path().empty()) return;
    std::string amr = folder_.File("long.amr");
    std::string out = folder_.File("long.3gp");
    std::string bytes = "#!AMR\n";
    uint32_t state = 12345;
    for (uint32_t i = 0; i < kSamples; ++i) {
      state = state * 1103515245u + 12345u;
      const FrameType& frame = FrameOf(pattern, i, state);
      bytes += char(frame.type << 3 | 0x04);
      bytes.append(frame.bytes - 1u, char(state >> 24));
    }
    std::ofstream(amr, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::optional<lvbench::ProcessRun> mux =
        lvbench::RunMeasured({ffmpeg->string(), "-nostdin", "-v", "error", "-y", "-i", amr, "-c:a",
                              "copy", "-fflags", "+bitexact", "-f", "3gp", out});
    if (mux && mux->exitStatus == 0) path_ = out;
  }

  const std::string& Path() const { return path_; }

 private:
  lvtest::TempDir folder_;
  std::string path_;
};

// Each file is made once, when a benchmark first needs it.
const LongFile& FileOf(Pattern pattern) {
  if (pattern == Pattern::kCall) {
    static const LongFile call(Pattern::kCall);
    return call;
  }
  static const LongFile random(Pattern::kRandomTypes);
  return random;
}

// This process's resident set in MiB, now ("VmRSS") or at its peak ("VmHWM").
double ResidentMiB(const std::string& which) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(which + ":")) continue;
    std::istringstream fields(line.substr(which.size() + 1));
    double kib = 0;
    fields >> kib;
    return kib / 1024.0;
  }
  return 0;
}

// Gives the heap's free memory back and lets the peak resident set start again from the current
// one, so that it measures the import alone; false where the kernel does not allow it.
bool ResetPeakResident() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

void BM_Import3gpOf300kSamples(benchmark::State& state, Pattern pattern) {
  std::string message;
  if (!lvbench::RegisterComponents(message)) {
    state.SkipWithError(("the components did not register: " + message).c_str());
    return;
  }
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  const LongFile& file = FileOf(pattern);
  if (!ffprobe || file.Path().empty()) {
    state.SkipWithError("ffmpeg and ffprobe are needed to make and read the file");
    return;
  }
  lvp::ImportRequest request;
  request.path = file.Path();
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<lvbench::ProcessRun> probe =
        lvbench::RunFfprobe(ffprobe->string(), "-show_streams", file.Path());
    if (!probe) {
      state.SkipWithError("ffprobe failed");
      break;
    }
    bool peakReset = ResetPeakResident();
    double residentBefore = ResidentMiB("VmRSS");
    state.ResumeTiming();

    // The heap is read next to the import, away from the framework's own bookkeeping.
    size_t heapBefore = lvbench::HeapInUse();
    auto start = std::chrono::steady_clock::now();
    lvp::ImportOutcome outcome = lvp::ImportFile(request);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size_t heapAfter = lvbench::HeapInUse();

    state.PauseTiming();
    double peak = peakReset ? ResidentMiB("VmHWM") : 0;
    if (outcome.result != 0 || !outcome.movie || outcome.movie->TrackCount() != 1) {
      state.SkipWithError(("the import failed with " + std::to_string(outcome.result)).c_str());
      break;
    }
    const lv::MediaRecord* media = outcome.movie->IndexedTrack(1)->Media();
    uint32_t samples = media ? media->Samples().Count() : 0;
    if (samples != kSamples) {
      state.SkipWithError(("the movie holds " + std::to_string(samples) + " samples").c_str());
      break;
    }
    state.counters["import_ms"] = seconds * 1000.0;
    state.counters["ffprobe_ms"] = probe->seconds * 1000.0;
    state.counters["time_ratio"] = seconds / probe->seconds;
    // Both peaks are of the whole process: this one's from just before the import.
    state.counters["import_peak_MiB"] = peak;
    state.counters["import_peak_growth_MiB"] = peak > 0 ? peak - residentBefore : 0;
    state.counters["ffprobe_peak_MiB"] = probe->peakMiB;
    state.counters["peak_ratio"] = peak / probe->peakMiB;
    state.counters["movie_bytes_per_sample"] =
        heapAfter > heapBefore ? double(heapAfter - heapBefore) / samples : 0;
    state.counters["table_bytes_per_sample"] = double(media->Samples().MemoryBytes()) / samples;
    outcome.movie.reset();
    state.ResumeTiming();
  }
}
// One run each: the peak resident set of a second run would start from the first one's.
BENCHMARK_CAPTURE(BM_Import3gpOf300kSamples, call, Pattern::kCall)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Import3gpOf300kSamples, random_frame_types, Pattern::kRandomTypes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
