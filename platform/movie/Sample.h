// One sample of a media as the sample tables describe it, and the host's sample flags.
#pragma once

#include <cstdint>
#include <span>

namespace lvp {

// The host's sample flags: bit 0 marks a sample that is not a sync sample; bits 24 to 29 carry
// the ISO redundancy and dependency fields (has-redundancy, is-depended-on, depends-on, two bits
// each). Other bits are kept as given.
constexpr uint32_t kSampleNotSync = 0x00000001;
constexpr uint32_t kSampleHasRedundancyMask = 0x03000000;
constexpr uint32_t kSampleIsDependedOnMask = 0x0C000000;
constexpr uint32_t kSampleDependsOnMask = 0x30000000;

struct Sample {
  uint32_t number = 0;  // from 1, in decode order
  uint64_t dataOffset = 0;
  uint32_t size = 0;
  int64_t decodeTime = 0;  // media time scale
  int64_t duration = 0;
  int64_t compositionOffset = 0;
  uint32_t flags = 0;             // host sample flags
  uint32_t descriptionIndex = 0;  // from 1
  bool sync = true;
  bool inMemory = false;           // the media keeps the bytes; dataOffset is a position in them
  std::span<const uint8_t> bytes;  // the bytes, for a sample the media keeps in memory

  int64_t DisplayTime() const { return decodeTime + compositionOffset; }
};

// What the sample table takes in one addition: `count` samples back to back from `dataOffset`
// that share everything else.
struct SampleRun {
  uint64_t dataOffset = 0;
  uint32_t size = 0;
  int64_t duration = 0;
  int64_t compositionOffset = 0;
  uint32_t flags = 0;
  uint32_t descriptionIndex = 1;
  uint32_t count = 1;
  bool inMemory = false;
};

}  // namespace lvp
