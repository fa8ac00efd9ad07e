// Where the bytes of a media's samples are read from: the media's data references, each through
// the host's data handler of its type, opened when first needed; samples the media keeps in
// memory from its own bytes. Copies go through one buffer of fixed size, in large reads of
// stretches that lie back to back in the source.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/HostTypes.h"
#include "platform/movie/Media.h"

namespace lvp {

class SampleBytes {
 public:
  explicit SampleBytes(const lv::MediaRecord& media) : media_(&media) {}
  ~SampleBytes();
  SampleBytes(const SampleBytes&) = delete;
  SampleBytes& operator=(const SampleBytes&) = delete;

  // Hands the bytes of `count` samples from `first` (from 0), in order, to `sink`, a buffer's
  // worth at a time. A source that no longer holds them is -39 (the file is shorter now).
  using Sink = std::function<lv::OSErr(std::span<const uint8_t>)>;
  [[nodiscard]] lv::OSErr Copy(uint32_t first, uint32_t count, std::span<uint8_t> buffer,
                               const Sink& sink);
  // The bytes of one sample.
  [[nodiscard]] lv::OSErr Read(const Sample& sample, std::vector<uint8_t>& bytes);

 private:
  // A stretch of the source: in memory, or in one data reference.
  struct Stretch {
    bool inMemory = false;
    size_t reference = 0;  // from 1
    uint64_t offset = 0;
    uint64_t size = 0;
  };
  size_t ReferenceOf(const Sample& sample);
  lv::OSErr CopyStretch(const Stretch& stretch, std::span<uint8_t> buffer, const Sink& sink);
  lv::OSErr ReadFrom(const Stretch& stretch, uint64_t at, std::span<uint8_t> into);
  lv::OSErr Handler(size_t reference, lv::DataHandler* handler);

  const lv::MediaRecord* media_;
  std::vector<lv::DataHandler> handlers_;  // by data reference, from index 0; null until opened
  std::vector<size_t> references_;         // by description, from index 0; 0 until looked up
};

}  // namespace lvp
