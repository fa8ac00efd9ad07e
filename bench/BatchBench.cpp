// lvimport on a folder of 1,000 small 3GPP files (copies of the bundled phone sample), with one
// worker process and with as many as there are cores, run as a user runs it with its JSON
// output thrown away. Reported: files imported per second for each.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "bench/ImportBenchSupport.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kFiles = 1000;

// The folder of copies, made once for every run and removed at exit; empty when it could not
// be made.
std::string Folder() {
  static const lvtest::TempDir folder;
  static const bool made = [] {
    std::error_code error;
    for (int i = 0; i < kFiles && !error && !folder.Path().empty(); ++i)
      std::filesystem::copy_file(LV_SOURCE_DIR "/samples/phone.3gp",
                                 folder.File("phone" + std::to_string(1000 + i) + ".3gp"), error);
    return !error && !folder.Path().empty();
  }();
  return made ? folder.Path() : std::string();
}

void BM_ImportFolder(benchmark::State& state) {
  const std::string folder = Folder();
  if (folder.empty()) {
    state.SkipWithError("the folder of copies could not be made");
    return;
  }
  const std::string jobs = std::to_string(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    std::optional<lvbench::ProcessRun> run =
        lvbench::RunMeasured({LVIMPORT_PROGRAM, "--json", "--jobs", jobs, folder});
    if (!run || run->exitStatus != 0) {
      state.SkipWithError("lvimport failed");
      return;
    }
    state.SetIterationTime(run->seconds);
    seconds += run->seconds;
  }
  state.counters["jobs"] = double(state.range(0));
  state.counters["files_per_second"] = double(kFiles) * double(state.iterations()) / seconds;
}

BENCHMARK(BM_ImportFolder)
    ->Arg(1)
    ->Arg(std::max(1, int(std::thread::hardware_concurrency())))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
