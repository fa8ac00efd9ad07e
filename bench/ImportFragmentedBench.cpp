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
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint32_t kFrames = 5000;
constexpr uint32_t kFramesPerSecond = 25;
constexpr uint32_t kMoof = 0x6D6F6F66;

// The number of top-level 'moof' boxes of a file; 0 when it cannot be read.
uint32_t CountFragments(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  lv::ByteCursor file(bytes.data(), bytes.size());
  uint32_t fragments = 0;
  while (!file.AtEnd()) {
    size_t start = file.Position();
    uint32_t size32 = 0, type = 0;
    uint64_t size = 0;
    if (!file.Read32(size32) || !file.Read32(type)) return 0;
    size = size32;
    if (size32 == 1 && !file.Read64(size)) return 0;
    if (size32 == 0) size = bytes.size() - start;  // to the end of the file
    if (size < file.Position() - start || !file.Seek(start + size)) return 0;
    if (type == kMoof) ++fragments;
  }
  return fragments;
}

// The benchmark's file; Path() is empty when it could not be made.
class FragmentedFile {
 public:
  FragmentedFile() {
    std::optional<std::filesystem::path> ffmpeg = lvtest::FindProgram("ffmpeg");
    if (!ffmpeg || folder_.Path().empty()) return;
    std::string out = folder_.File("fragments.mp4");
    std::string seconds = std::to_string(kFrames / kFramesPerSecond);
    std::string picture =
        "testsrc=size=64x48:rate=" + std::to_string(kFramesPerSecond) + ":duration=" + seconds;
    std::string tone = "sine=frequency=440:sample_rate=16000:duration=" + seconds;
    std::optional<lvbench::ProcessRun> mux = lvbench::RunMeasured({ffmpeg->string(),
                                                                   "-nostdin",
                                                                   "-v",
                                                                   "error",
                                                                   "-y",
                                                                   "-f",
                                                                   "lavfi",
                                                                   "-i",
                                                                   picture,
                                                                   "-f",
                                                                   "lavfi",
                                                                   "-i",
                                                                   tone,
                                                                   "-fflags",
                                                                   "+bitexact",
                                                                   "-threads",
                                                                   "1",
                                                                   "-c:v",
                                                                   "libx264",
                                                                   "-preset",
                                                                   "ultrafast",
                                                                   "-g",
                                                                   "1",
                                                                   "-c:a",
                                                                   "aac",
                                                                   "-b:a",
                                                                   "24k",
                                                                   "-ac",
                                                                   "1",
                                                                   "-movflags",
                                                                   "frag_keyframe+empty_moov",
                                                                   "-f",
                                                                   "mp4",
                                                                   out});
    if (mux && mux->exitStatus == 0) path_ = out;
  }

  const std::string& Path() const { return path_; }

 private:
  lvtest::TempDir folder_;
  std::string path_;
};

void BM_ImportFragmented(benchmark::State& state) {
  std::string message;
  if (!lvbench::RegisterComponents(message)) {
    state.SkipWithError(("the components did not register: " + message).c_str());
    return;
  }
  std::optional<std::filesystem::path> ffprobe = lvtest::FindProgram("ffprobe");
  static const FragmentedFile file;
  if (!ffprobe || file.Path().empty()) {
    state.SkipWithError("ffmpeg and ffprobe are needed to make and read the file");
    return;
  }
  uint32_t fragments = CountFragments(file.Path());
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
