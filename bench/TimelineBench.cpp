// Drawing a movie's timeline picture (lvimport -o OUT.svg without the import): a two-hour 3GPP
// file of AMR speech, 360,000 samples, each a sync sample; and a file of 5,000 fragments, whose
// boundaries are found in the file. Reported: the time of one drawing and the picture's size,
// which must stay the same however many samples there are (what cannot be seen is gathered).

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "bench/ImportBenchSupport.h"
#include "bench/LargeFiles.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tools/lvimport/TimelineFile.h"
#include "tools/lvimport/TimelineSvg.h"

namespace {

constexpr uint32_t kSpeechSamples = 360000;  // two hours of 20 ms frames
constexpr uint32_t kFragments = 5000;

void BM_Timeline(benchmark::State& state, const std::string& source) {
  std::optional<lvp::ImportOutcome> imported = lvbench::ImportForBenchmark(state, source);
  if (!imported) return;
  size_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::vector<uint64_t> offsets = lvimport::FragmentOffsets(source);
    std::string svg = lvimport::MovieTimelineSvg(*imported->movie, {"long", offsets});
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["draw_ms"] = seconds * 1000.0;
  state.counters["svg_KB"] = double(bytes) / 1000.0;
  state.counters["samples"] = double(imported->movie->IndexedTrack(1)->Media()->Samples().Count());
}

void BM_TimelineOfSpeech(benchmark::State& state) {
  static const lvbench::AmrMovieFile file(lvbench::AmrPattern::kCall, kSpeechSamples);
  BM_Timeline(state, file.Path());
}
void BM_TimelineOfFragments(benchmark::State& state) {
  static const lvbench::FragmentedFile file(kFragments);
  BM_Timeline(state, file.Path());
}
BENCHMARK(BM_TimelineOfSpeech)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineOfFragments)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
