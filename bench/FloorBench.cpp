// lvimport --json beside the floor of importing (a program that only expands every sample's
// offset, size, duration and sync flag into arrays) and mediainfo, in one alternating run on
// four large files: two hours of AMR speech with discontinuous transmission (a handful of frame
// sizes), the same without (one size), 5,200 fragments, and two hours of H.264 in the host's own
// form (.mov). Reported for each file: the median
// time of each program, lvimport's ratio to the floor and mediainfo's to lvimport, and each
// program's peak resident set over the same program on a tiny file of the same kind, in bytes a
// sample. Skipped when the floor program was not built; mediainfo is left out when absent.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ImportBenchSupport.h"
#include "bench/LargeFiles.h"
#include "tests/support/ExternalProgram.h"

namespace {

constexpr int kRounds = 9;
constexpr uint32_t kTwoHoursOfFrames = 360000;  // 20 ms frames
constexpr uint32_t kFragments = 5200;
constexpr uint32_t kTinyFrames = 50;
constexpr uint32_t kTwoHours = 7200;  // seconds
constexpr uint32_t kTinySeconds = 2;

// A large file and a tiny one of the same kind; paths are empty when they could not be made.
struct FilePair {
  std::string large;
  std::string tiny;
};

struct Program {
  std::string name;
  std::vector<std::string> command;  // the file's path is appended
};

std::vector<Program> Programs() {
  std::vector<Program> programs = {{"lvimport", {LVIMPORT_PROGRAM, "--json"}},
                                   {"floor", {FLOOR_PROGRAM}}};
  if (std::optional<std::filesystem::path> mediainfo = lvtest::FindProgram("mediainfo"))
    programs.push_back({"mediainfo", {mediainfo->string()}});
  return programs;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A run through the small launcher, so that the peak is the program's own; none when it failed.
std::optional<lvbench::ProcessRun> RunMeasured(const std::vector<std::string>& command) {
  std::string line = lvtest::ShellQuoted(RUN_MEASURED_PROGRAM);
  for (const std::string& arg : command) (line += ' ') += lvtest::ShellQuoted(arg);
  lvtest::CommandResult run = lvtest::RunCommand(line);
  std::istringstream fields(run.output);
  lvbench::ProcessRun measured;
  double peakKiB = 0;
  if (run.exitStatus != 0 || !(fields >> measured.exitStatus >> measured.seconds >> peakKiB))
    return std::nullopt;
  measured.peakMiB = peakKiB / 1024.0;
  return measured;
}

// The samples the floor expands from a file; 0 when it fails.
uint64_t SampleCount(const std::string& file) {
  lvtest::CommandResult run =
      lvtest::RunCommand(lvtest::ShellQuoted(FLOOR_PROGRAM) + " " + lvtest::ShellQuoted(file));
  return run.exitStatus == 0 ? std::stoull("0" + run.output) : 0;
}

void BM_AtTheFloor(benchmark::State& state, const std::function<FilePair()>& make) {
  if (std::string(FLOOR_PROGRAM).empty()) {
    state.SkipWithError("the floor program was not built (its source is absent)");
    return;
  }
  const FilePair files = make();
  if (files.large.empty() || files.tiny.empty()) {
    state.SkipWithError("ffmpeg is needed to make the files");
    return;
  }
  const uint64_t samples = SampleCount(files.large);
  if (samples == 0) {
    state.SkipWithError("the floor program could not read the file");
    return;
  }
  const std::vector<Program> programs = Programs();
  std::map<std::string, std::vector<double>> seconds, peaks, tinyPeaks;
  for (auto _ : state) {
    // Round 0 fills the page cache and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
      for (const Program& program : programs) {
        for (const std::string* file : {&files.large, &files.tiny}) {
          std::vector<std::string> command = program.command;
          command.push_back(*file);
          std::optional<lvbench::ProcessRun> run = RunMeasured(command);
          if (!run || run->exitStatus != 0) {
            state.SkipWithError((program.name + " failed on " + *file).c_str());
            return;
          }
          if (round == 0) continue;
          if (file == &files.large) {
            seconds[program.name].push_back(run->seconds);
            peaks[program.name].push_back(run->peakMiB);
          } else {
            tinyPeaks[program.name].push_back(run->peakMiB);
          }
        }
      }
    }
  }
  state.counters["samples"] = double(samples);
  for (const Program& program : programs) {
    const std::string& name = program.name;
    state.counters[name + "_ms"] = Median(seconds[name]) * 1000.0;
    double growth = Median(peaks[name]) - Median(tinyPeaks[name]);
    state.counters[name + "_peak_bytes_per_sample"] = growth * 1024.0 * 1024.0 / double(samples);
  }
  state.counters["lvimport_to_floor"] = Median(seconds["lvimport"]) / Median(seconds["floor"]);
  if (seconds.contains("mediainfo"))
    state.counters["mediainfo_to_lvimport"] =
        Median(seconds["mediainfo"]) / Median(seconds["lvimport"]);
}

// One iteration each: the rounds inside it are the alternating run. Each file is made once.
BENCHMARK_CAPTURE(BM_AtTheFloor, amr_two_hours_dtx,
                  [] {
                    using lvbench::AmrPattern::kCall;
                    static const lvbench::AmrMovieFile large(kCall, kTwoHoursOfFrames),
                        tiny(kCall, kTinyFrames);
                    return FilePair{large.Path(), tiny.Path()};
                  })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AtTheFloor, amr_two_hours_one_size,
                  [] {
                    using lvbench::AmrPattern::kOneMode;
                    static const lvbench::AmrMovieFile large(kOneMode, kTwoHoursOfFrames),
                        tiny(kOneMode, kTinyFrames);
                    return FilePair{large.Path(), tiny.Path()};
                  })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AtTheFloor, fragments_5200,
                  [] {
                    using lvbench::FragmentLayout::kPictureFromMoof;
                    static const lvbench::FragmentedFile large(kFragments, kPictureFromMoof),
                        tiny(kTinyFrames, kPictureFromMoof);
                    return FilePair{large.Path(), tiny.Path()};
                  })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_AtTheFloor, mov_two_hours_h264,
                  [] {
                    static const lvbench::MovFile large(kTwoHours), tiny(kTinySeconds);
                    return FilePair{large.Path(), tiny.Path()};
                  })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
