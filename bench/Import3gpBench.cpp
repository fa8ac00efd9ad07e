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
#include "bench/LargeFiles.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/TempDir.h"

namespace {

using lvbench::ResetPeakResident;
using lvbench::ResidentMiB;
constexpr uint32_t kSamples = 300000;  // 100 minutes of 20 ms frames

using lvbench::AmrMovieFile;
using Pattern = lvbench::AmrPattern;

// Each file is made once, when a benchmark first needs it.
const AmrMovieFile& FileOf(Pattern pattern) {
  if (pattern == Pattern::kCall) {
    static const AmrMovieFile call(Pattern::kCall, kSamples);
    return call;
  }
  static const AmrMovieFile random(Pattern::kRandomTypes, kSamples);
  return random;
}

void BM_Import3gpOf300kSamples(benchmark::State& state, Pattern pattern) {
  std::string message;
  if (!lvbench::RegisterComponents(message)) {
    state.SkipWithError(("the components did not register: " + message).c_str());
    return;
  }
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  const AmrMovieFile& file = FileOf(pattern);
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
    state.counters["size_table_bytes_per_sample"] =
        double(media->Samples().SizeTable().MemoryBytes()) / samples;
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
