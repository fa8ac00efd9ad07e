// Import of a one-hour AMR narrow-band file through the host's import service, as an application
// would run it. The frames are synthetic (the importer reads frame headers, it decodes nothing):
// a fixed mix of speech modes with SID and no-data frames.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/ImportBenchSupport.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"

namespace {

constexpr int kFrames = 180000;                           // one hour of 20 ms frames
constexpr int64_t kHourOfMedia = int64_t(kFrames) * 160;  // at 8000 units a second
constexpr double kMiB = 1024.0 * 1024.0;

// Frame sizes with their header byte, for the types written here (RFC 4867, table 1).
struct FrameKind {
  uint8_t type;
  uint8_t size;
};
// Mostly speech at the common rates, with the pauses of a phone call.
constexpr std::array<FrameKind, 16> kFrameMix = {{{7, 32},
                                                  {7, 32},
                                                  {7, 32},
                                                  {5, 21},
                                                  {5, 21},
                                                  {0, 13},
                                                  {4, 20},
                                                  {6, 27},
                                                  {7, 32},
                                                  {1, 14},
                                                  {2, 16},
                                                  {3, 18},
                                                  {8, 6},
                                                  {15, 1},
                                                  {15, 1},
                                                  {15, 1}}};

// The benchmark's file in a temporary folder of its own, removed at exit.
class OneHourFile {
 public:
  OneHourFile() {
    std::string folder = (std::filesystem::temp_directory_path() / "lv_amr_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) return;
    folder_ = folder;
    path_ = (folder_ / "one_hour.amr").string();
    std::vector<char> bytes = {'#', '!', 'A', 'M', 'R', '\n'};
    uint32_t noise = 1;
    for (int i = 0; i < kFrames; ++i) {
      const FrameKind& kind = kFrameMix[(uint32_t(i) * 7u + uint32_t(i) / 50u) % kFrameMix.size()];
      bytes.push_back(char(kind.type << 3 | 0x04));  // the quality bit set
      for (int b = 1; b < kind.size; ++b) {
        noise = noise * 1664525u + 1013904223u;
        bytes.push_back(char(noise >> 24));
      }
    }
    std::ofstream out(path_, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (out.good()) size_ = bytes.size();
  }
  ~OneHourFile() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  OneHourFile(const OneHourFile&) = delete;
  OneHourFile& operator=(const OneHourFile&) = delete;

  const std::string& Path() const { return path_; }
  size_t Size() const { return size_; }  // 0 when the file could not be written

 private:
  std::filesystem::path folder_;
  std::string path_;
  size_t size_ = 0;
};

const OneHourFile& File() {
  static const OneHourFile file;
  return file;
}

void BM_ImportOneHourAmr(benchmark::State& state) {
  std::string message;
  if (!lvbench::RegisterComponents(message)) {
    state.SkipWithError(("the components did not register: " + message).c_str());
    return;
  }
  const OneHourFile& file = File();
  if (file.Size() == 0) {
    state.SkipWithError("the one-hour file could not be written");
    return;
  }
  lvp::ImportRequest request;
  request.path = file.Path();
  size_t movieBytes = 0;
  for (auto _ : state) {
    size_t before = lvbench::HeapInUse();
    lvp::ImportOutcome outcome = lvp::ImportFile(request);
    size_t after = lvbench::HeapInUse();  // before the framework's own pause bookkeeping
    state.PauseTiming();
    if (outcome.result != 0 || !outcome.movie || outcome.movie->TrackCount() != 1) {
      state.SkipWithError(("the import failed with " + std::to_string(outcome.result)).c_str());
      break;
    }
    if (outcome.movie->IndexedTrack(1)->Media()->DecodeDuration() != kHourOfMedia) {
      state.SkipWithError("the import did not take the whole hour");
      break;
    }
    movieBytes = after > before ? after - before : 0;
    outcome.movie.reset();
    state.ResumeTiming();
  }
  double mib = double(file.Size()) / kMiB;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.Size()));
  // The inverted rate of MiB: time per MiB.
  state.counters["time_per_MiB"] = benchmark::Counter(
      double(state.iterations()) * mib, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["file_MiB"] = mib;
  state.counters["movie_heap_KiB"] = double(movieBytes) / 1024.0;
}
BENCHMARK(BM_ImportOneHourAmr)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
