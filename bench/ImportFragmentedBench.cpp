// Import of a fragmented MP4 file of over 5,000 fragments through the host's import service,
// beside ffprobe reading the same file's packets. The file is made once by ffmpeg: 200 s of a
// small H.264 picture at 25 frames a second, every frame a key frame and so a fragment of its own
// (frag_keyframe), with AAC sound in the same fragments. Reported from one run: the import's time,
// ffprobe's, their ratio, the number of fragments, and each track's samples and edits (the edits
// must stay few however many fragments continue a track).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteCursor.h"
#include "bench/ImportBenchSupport.h"
#include "bench/LargeFiles.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kFrames = 5000;
void BM_ImportFragmented(benchmark::State& state) {
  std::string message;
  if (!lvbench::RegisterComponents(message)) {
    state.SkipWithError(("the components did not register: " + message).c_str());
    return;
  }
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  static const lvbench::FragmentedFile file(kFrames);
  if (!ffprobe || file.Path().empty()) {
    state.SkipWithError("ffmpeg and ffprobe are needed to make and read the file");
    return;
  }
  uint32_t fragments = lvbench::CountFragments(file.Path());
  if (fragments < kFrames) {
    state.SkipWithError(("the file has " + std::to_string(fragments) + " fragments").c_str());
    return;
  }
  // The file is read once by ffprobe before the import, so that both find it in the page cache.
  std::optional<lvbench::ProcessRun> probe =
      lvbench::RunFfprobe(ffprobe->string(), "-show_packets", file.Path());
  if (!probe) {
    state.SkipWithError("ffprobe failed");
    return;
  }
  lvp::ImportRequest request;
  request.path = file.Path();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    lvp::ImportOutcome outcome = lvp::ImportFile(request);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    state.PauseTiming();
    if (outcome.result != 0 || !outcome.movie || outcome.movie->TrackCount() != 2) {
      state.SkipWithError(("the import failed with " + std::to_string(outcome.result)).c_str());
      break;
    }
    state.counters["import_ms"] = seconds * 1000.0;
    state.counters["ffprobe_ms"] = probe->seconds * 1000.0;
    state.counters["time_ratio"] = seconds / probe->seconds;
    state.counters["fragments"] = fragments;
    for (const auto& track : outcome.movie->Tracks()) {
      std::string name = "track" + std::to_string(track->ID());
      const lv::MediaRecord* media = track->Media();
      state.counters[name + "_samples"] = media ? media->Samples().Count() : 0;
      state.counters[name + "_edits"] = double(track->Edits().Segments().size());
    }
    outcome.movie.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportFragmented)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
