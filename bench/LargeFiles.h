// The large files the benchmarks read, made by ffmpeg at benchmark time in a folder of their own,
// and the measures of this process's resident memory they report: a long 3GPP file of AMR
// narrow-band speech (synthetic frames, nothing is decoded, so the payload need not be speech) and
// a fragmented MP4 file of a small H.264 picture with AAC sound, every frame a key frame and so a
// fragment of its own; and a movie in the host's own form (.mov) of a small H.264 picture. Path()
// is empty when a file could not be made.
#pragma once

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/ByteCursor.h"
#include "bench/ImportBenchSupport.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/TempDir.h"

namespace lvbench {

// Storage sizes of the AMR narrow-band frame types with their header byte: the eight speech
// modes, SID, and no data (RFC 4867, table 1).
struct FrameType {
  uint8_t type;
  uint8_t bytes;
};
constexpr std::array<FrameType, 10> kFrameTypes = {
    {{0, 13}, {1, 14}, {2, 16}, {3, 18}, {4, 20}, {5, 21}, {6, 27}, {7, 32}, {8, 6}, {15, 1}}};

enum class AmrPattern {
  kCall,         // 3 s of speech at 12.2 kbit/s, then a 2 s pause: a SID frame, 7 without data
  kRandomTypes,  // any type, any time
  kOneMode,      // speech at 12.2 kbit/s throughout: one size
};

inline const FrameType& FrameOf(AmrPattern pattern, uint32_t index, uint32_t random) {
  if (pattern == AmrPattern::kRandomTypes) return kFrameTypes[(random >> 16) % kFrameTypes.size()];
  uint32_t inCycle = index % 250;
  if (pattern == AmrPattern::kOneMode || inCycle < 150) return kFrameTypes[7];
  return (inCycle - 150) % 8 == 0 ? kFrameTypes[8] : kFrameTypes[9];
}

// A 3GPP file of this many 20 ms AMR frames in a pattern.
class AmrMovieFile {
 public:
  AmrMovieFile(AmrPattern pattern, uint32_t samples) {
    std::optional<std::filesystem::path> ffmpeg = lvtest::FindProgram("ffmpeg");
    if (!ffmpeg || folder_.Path().empty()) return;
    std::string amr = folder_.File("long.amr");
    std::string out = folder_.File("long.3gp");
    std::string bytes = "#!AMR\n";
    uint32_t state = 12345;
    for (uint32_t i = 0; i < samples; ++i) {
      state = state * 1103515245u + 12345u;
      const FrameType& frame = FrameOf(pattern, i, state);
      bytes += char(frame.type << 3 | 0x04);
      bytes.append(frame.bytes - 1u, char(state >> 24));
    }
    std::ofstream(amr, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    std::optional<ProcessRun> mux =
        RunMeasured({ffmpeg->string(), "-nostdin", "-v", "error", "-y", "-i", amr, "-c:a", "copy",
                     "-fflags", "+bitexact", "-f", "3gp", out});
    if (mux && mux->exitStatus == 0) path_ = out;
  }

  const std::string& Path() const { return path_; }

 private:
  lvtest::TempDir folder_;
  std::string path_;
};

constexpr uint32_t kFragmentFramesPerSecond = 25;

enum class FragmentLayout {
  kPictureAndSound,  // AAC sound beside the picture in each fragment, data from explicit bases
  kPictureFromMoof,  // the picture alone, data offsets from each fragment's start
};

// A fragmented MP4 file of this many frames, each frame a fragment (frag_keyframe).
class FragmentedFile {
 public:
  explicit FragmentedFile(uint32_t frames,
                          FragmentLayout layout = FragmentLayout::kPictureAndSound) {
    std::optional<std::filesystem::path> ffmpeg = lvtest::FindProgram("ffmpeg");
    if (!ffmpeg || folder_.Path().empty()) return;
    std::string out = folder_.File("fragments.mp4");
    // Seconds with a fraction, so that any number of frames is exact.
    std::string seconds = std::to_string(double(frames) / kFragmentFramesPerSecond);
    std::string picture = "testsrc=size=64x48:rate=" + std::to_string(kFragmentFramesPerSecond) +
                          ":duration=" + seconds;
    std::string tone = "sine=frequency=440:sample_rate=16000:duration=" + seconds;
    std::vector<std::string> args = {ffmpeg->string(), "-nostdin", "-v",   "error", "-y", "-f",
                                     "lavfi",          "-i",       picture};
    if (layout == FragmentLayout::kPictureAndSound)
      args.insert(args.end(),
                  {"-f", "lavfi", "-i", tone, "-c:a", "aac", "-b:a", "24k", "-ac", "1"});
    args.insert(args.end(), {"-fflags", "+bitexact", "-threads", "1", "-c:v", "libx264", "-preset",
                             "ultrafast", "-g", "1", "-movflags",
                             layout == FragmentLayout::kPictureAndSound
                                 ? "frag_keyframe+empty_moov"
                                 : "frag_keyframe+empty_moov+default_base_moof",
                             "-f", "mp4", out});
    std::optional<ProcessRun> mux = RunMeasured(args);
    if (mux && mux->exitStatus == 0) path_ = out;
  }

  const std::string& Path() const { return path_; }

 private:
  lvtest::TempDir folder_;
  std::string path_;
};

constexpr uint32_t kMovFramesPerSecond = 25;
constexpr uint32_t kMovEncodedSeconds = 10;

// A .mov file of a small H.264 picture lasting this many seconds, a key frame each second: ten
// seconds (or fewer) are encoded, then copied over and over into the one movie.
class MovFile {
 public:
  explicit MovFile(uint32_t seconds) {
    std::optional<std::filesystem::path> ffmpeg = lvtest::FindProgram("ffmpeg");
    if (!ffmpeg || folder_.Path().empty()) return;
    std::string piece = folder_.File("piece.mov");
    std::string out = folder_.File("long.mov");
    std::string fps = std::to_string(kMovFramesPerSecond);
    std::string picture = "testsrc=size=64x48:rate=" + fps +
                          ":duration=" + std::to_string(std::min(seconds, kMovEncodedSeconds));
    std::optional<ProcessRun> encode = RunMeasured(
        {ffmpeg->string(), "-nostdin", "-v",        "error",    "-y", "-f",   "lavfi",   "-i",
         picture,          "-fflags",  "+bitexact", "-threads", "1",  "-c:v", "libx264", "-preset",
         "ultrafast",      "-g",       fps,         "-bf",      "0",  "-f",   "mov",     piece});
    if (!encode || encode->exitStatus != 0) return;
    std::optional<ProcessRun> copy = RunMeasured(
        {ffmpeg->string(), "-nostdin", "-v", "error", "-y", "-stream_loop", "-1", "-i", piece, "-t",
         std::to_string(seconds), "-c", "copy", "-fflags", "+bitexact", "-f", "mov", out});
    if (copy && copy->exitStatus == 0) path_ = out;
  }

  const std::string& Path() const { return path_; }

 private:
  lvtest::TempDir folder_;
  std::string path_;
};

// The number of top-level 'moof' boxes of a file; 0 when it cannot be read.
inline uint32_t CountFragments(const std::string& path) {
  constexpr uint32_t kMoof = 0x6D6F6F66;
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

// This process's resident set in MiB, now ("VmRSS") or at its peak ("VmHWM").
inline double ResidentMiB(const std::string& which) {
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
inline bool ResetPeakResident() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

}  // namespace lvbench
