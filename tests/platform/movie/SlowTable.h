// The obvious expansion of a sample table, one entry per sample, that the compact tables are
// checked against, and the deterministic runs that fill both.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/movie/Sample.h"

namespace movietest {

// A small linear congruential generator: random-looking, the same on every run.
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed) {}
  uint32_t Roll(uint32_t sides) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % sides;
  }
  template <class T, size_t N>
  T Pick(const T (&choices)[N]) {
    return choices[Roll(N)];
  }

 private:
  uint32_t state_;
};

struct SlowSample {
  uint64_t offset;
  uint32_t size;
  int64_t decodeTime;
  int64_t duration;
  int64_t compositionOffset;
  uint32_t flags;
  uint32_t description;
  bool inMemory;
  bool chunkStart;  // where a chunk of a movie file would begin
};

class SlowTable {
 public:
  void Append(const lvp::SampleRun& run) {
    for (uint32_t i = 0; i < run.count; ++i) {
      uint64_t offset = run.dataOffset + uint64_t(i) * run.size;
      bool continues = !samples_.empty() &&
                       samples_.back().offset + samples_.back().size == offset &&
                       samples_.back().description == run.descriptionIndex &&
                       samples_.back().inMemory == run.inMemory;
      samples_.push_back({offset, run.size, time_, run.duration, run.compositionOffset, run.flags,
                          run.descriptionIndex, run.inMemory, !continues});
      time_ += run.duration;
    }
  }
  const std::vector<SlowSample>& Samples() const { return samples_; }
  int64_t Duration() const { return time_; }

 private:
  std::vector<SlowSample> samples_;
  int64_t time_ = 0;
};

// Runs that repeat values often enough to make runs and chunks of every length, with zero
// durations, negative composition offsets, gaps between samples and changes of description.
inline lvp::SampleRun RandomRun(Dice& dice, const SlowTable& sofar) {
  static const uint32_t kSizes[] = {0, 13, 32, 32, 320, 4000};
  static const int64_t kDurations[] = {0, 160, 1600, 1600, 3003};
  static const int64_t kOffsets[] = {-5, 0, 0, 0, 7, 1000};
  static const uint32_t kFlags[] = {0, 0, 1, 0x04000001, 0x10000000, 0x20000000};
  static const uint32_t kCounts[] = {1, 1, 2, 3, 10, 250};
  lvp::SampleRun run;
  const auto& samples = sofar.Samples();
  uint64_t end = samples.empty() ? 0 : samples.back().offset + samples.back().size;
  run.dataOffset = dice.Roll(3) == 0 ? end + dice.Roll(100000) : end;
  run.size = dice.Pick(kSizes);
  run.duration = dice.Pick(kDurations);
  run.compositionOffset = dice.Pick(kOffsets);
  run.flags = dice.Pick(kFlags);
  run.descriptionIndex = dice.Roll(4) == 0 ? 2 : 1;
  run.count = dice.Pick(kCounts);
  run.inMemory = dice.Roll(8) == 0;
  return run;
}

}  // namespace movietest
