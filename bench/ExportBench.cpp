// Writing a movie out through the host's movie writer, beside ffmpeg copying the same file's
// streams into the same form (ffmpeg -i IN -map 0 -c copy OUT) in the same run: a two-hour 3GPP
// file of AMR speech (360,000 samples) into .3gp, and a file of 5,000 fragments into .mp4. The
// import is done before and not measured. Reported from one run: the writer's time and ffmpeg's,
// their ratio, and the growth of this process's peak resident set while it writes (the movie is
// held already; what the writer adds must stay a fixed copy buffer and the movie box).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/ImportBenchSupport.h"
#include "bench/LargeFiles.h"
#include "platform/export/MovieExport.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kSpeechSamples = 360000;  // two hours of 20 ms frames
constexpr uint32_t kFragments = 5000;

void BM_Export(benchmark::State& state, const std::string& source, const std::string& form) {
  std::optional<std::filesystem::path> ffmpeg = lvtest::FindProgram("ffmpeg");
  if (!ffmpeg) {
    state.SkipWithError("ffmpeg is needed to make the file and to compare with");
    return;
  }
  std::optional<lvp::ImportOutcome> imported = lvbench::ImportForBenchmark(state, source);
  if (!imported) return;
  lvtest::TempDir folder;
  for (auto _ : state) {
    state.PauseTiming();
    std::string copied = folder.File("ffmpeg." + form);
    std::optional<lvbench::ProcessRun> copy =
        lvbench::RunMeasured({ffmpeg->string(), "-nostdin", "-v", "error", "-y", "-i", source,
                              "-map", "0", "-c", "copy", copied});
    if (!copy || copy->exitStatus != 0) {
      state.SkipWithError("ffmpeg could not copy the streams");
      break;
    }
    bool peakReset = lvbench::ResetPeakResident();
    double residentBefore = lvbench::ResidentMiB("VmRSS");
    state.ResumeTiming();

    lvp::ExportRequest write;
    write.path = folder.File("writer." + form);
    write.replace = true;
    auto start = std::chrono::steady_clock::now();
    lvp::ExportOutcome outcome = lvp::ExportMovie(*imported->movie, write);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    double peak = peakReset ? lvbench::ResidentMiB("VmHWM") : 0;
    if (outcome.result != 0) {
      state.SkipWithError(("the writer failed with " + std::to_string(outcome.result)).c_str());
      break;
    }
    state.counters["writer_ms"] = seconds * 1000.0;
    state.counters["ffmpeg_ms"] = copy->seconds * 1000.0;
    state.counters["time_ratio"] = seconds / copy->seconds;
    state.counters["writer_peak_growth_MiB"] = peak > 0 ? peak - residentBefore : 0;
    state.counters["ffmpeg_peak_MiB"] = copy->peakMiB;
    state.counters["output_MiB"] = double(std::filesystem::file_size(write.path)) / double(1 << 20);
    state.ResumeTiming();
  }
}

void BM_ExportSpeechTo3gp(benchmark::State& state) {
  static const lvbench::AmrMovieFile file(lvbench::AmrPattern::kCall, kSpeechSamples);
  BM_Export(state, file.Path(), "3gp");
}
void BM_ExportFragmentsToMp4(benchmark::State& state) {
  static const lvbench::FragmentedFile file(kFragments);
  BM_Export(state, file.Path(), "mp4");
}
// One run each: the peak resident set of a second run would start from the first one's.
BENCHMARK(BM_ExportSpeechTo3gp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportFragmentsToMp4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
