// A table of sample references that an importer fills before adding some or all of its samples
// to a media in one step. It keeps the records as given, each a run of samples back to back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/movie/Media.h"
#include "platform/movie/Sample.h"

namespace lvp {

struct StagedReference {
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;       // of each sample
  int64_t decodeDuration = 0;  // of each sample
  int64_t compositionOffset = 0;
  uint64_t sampleCount = 0;
  uint32_t flags = 0;
  uint32_t description = 0;  // the table's description ID, from 1
};

struct StagedDescription {
  std::vector<uint8_t> bytes;
  size_t mediaIndex = 0;  // the media description it stands for, from 1; 0 for none
};

}  // namespace lvp

struct LVP_API lv::SampleTableRecord {
  explicit SampleTableRecord(lv::TimeScale scale) : scale_(scale) {}

  lv::TimeScale Scale() const { return scale_; }
  const std::vector<lvp::StagedDescription>& Descriptions() const { return descriptions_; }
  const std::vector<lvp::StagedReference>& References() const { return references_; }
  uint64_t SampleCount() const { return sampleCount_; }
  int64_t DecodeDuration() const { return decodeDuration_; }

  // Adds a copy of a description; returns its ID (from 1).
  size_t AddDescription(std::span<const uint8_t> bytes, size_t mediaIndex);
  // Adds a record; `firstNumber` receives the number (from 1) of its first sample. -50 for an
  // unknown description, negative values, or totals that would not fit.
  [[nodiscard]] lv::OSErr AddReferences(const lvp::StagedReference& reference,
                                        uint64_t& firstNumber);

  // The runs of the samples [first, first + count) (numbers from 1), with description indices
  // that count into Choices(); -50 for a stretch outside the table.
  [[nodiscard]] lv::OSErr RunsOf(uint64_t first, uint64_t count,
                                 std::vector<lvp::SampleRun>& runs) const;
  // The descriptions, for MediaRecord::AppendRuns.
  std::vector<lvp::DescriptionChoice> Choices() const;

 private:
  lv::TimeScale scale_;
  std::vector<lvp::StagedDescription> descriptions_;
  std::vector<lvp::StagedReference> references_;
  std::vector<uint64_t> firstSamples_;  // parallel to references_: its first sample, from 0
  uint64_t sampleCount_ = 0;
  int64_t decodeDuration_ = 0;
};
