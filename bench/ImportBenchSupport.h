// What the import benchmarks share: the plug-in registered once from the build's manifest, the
// heap in use, by which they measure what a movie holds, and the run of another program (ffmpeg,
// ffprobe) measured as the kernel saw it.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/components/ComponentManager.h"
#include "platform/importing/ImportService.h"

extern char** environ;

namespace lvbench {

inline bool RegisterComponents(std::string& message) {
  static const lv::OSErr error = lvp::RegisterManifest(lvp::DefaultManifestPath(), &message);
  return error == 0;
}

// The movie of a file, for a benchmark of what is done with it: the components registered and
// the file imported; none, with the benchmark skipped and told why, when either fails. A
// source path that is empty says that the file could not be made.
inline std::optional<lvp::ImportOutcome> ImportForBenchmark(benchmark::State& state,
                                                            const std::string& source) {
  std::string message;
  if (!RegisterComponents(message)) {
    state.SkipWithError(("the components did not register: " + message).c_str());
    return std::nullopt;
  }
  if (source.empty()) {
    state.SkipWithError("ffmpeg is needed to make the file");
    return std::nullopt;
  }
  lvp::ImportRequest request;
  request.path = source;
  lvp::ImportOutcome imported = lvp::ImportFile(request);
  if (imported.result != 0 || !imported.movie) {
    state.SkipWithError(("the import failed with " + std::to_string(imported.result)).c_str());
    return std::nullopt;
  }
  return imported;
}

inline size_t HeapInUse() {
  return mallinfo2().uordblks;
}

struct ProcessRun {
  int exitStatus = -1;
  double seconds = 0;
  double peakMiB = 0;  // the child's peak resident set
};

// Runs a program with its output thrown away and measures it as the kernel saw it.
inline std::optional<ProcessRun> RunMeasured(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return std::nullopt;
  ProcessRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakMiB = double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
  return run;
}

// ffprobe reading a file with one option (-show_streams, -show_packets) and printing nothing;
// none when it could not run or failed.
inline std::optional<ProcessRun> RunFfprobe(const std::string& ffprobe, const std::string& option,
                                            const std::string& file) {
  std::optional<ProcessRun> run = RunMeasured({ffprobe, "-v", "quiet", option, file});
  if (run && run->exitStatus != 0) return std::nullopt;
  return run;
}

}  // namespace lvbench
