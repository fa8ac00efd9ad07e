// A track's media: its handler type, time scale, language, data references, sample
// descriptions and its samples in decode order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/movie/SampleTable.h"

namespace lvp {

// A copy of a data reference handle's bytes with its type.
struct DataReference {
  lv::FourCC type = 0;
  std::vector<uint8_t> bytes;

  // For an 'alis' reference, the zero-terminated path it holds.
  LVP_API std::optional<std::string> AliasPath() const;
};

// A copy of a sample description handle's bytes, in the byte order the importer gave (fixed
// fields native, extensions big-endian); SampleDescriptionFileBytes gives the file form.
struct SampleDescription {
  std::vector<uint8_t> bytes;

  // The data format at offset 4 (a native integer), or 0 for a description too short for one.
  LVP_API lv::FourCC Format() const;
};

// A description that samples being added use; `mediaIndex` names the media's description it is
// meant to be (from 1), or 0. When the bytes differ from that one, an equal description of the
// media is looked for only with `searchAll`; else a new description is added.
struct DescriptionChoice {
  std::span<const uint8_t> bytes;
  size_t mediaIndex = 0;
  bool searchAll = true;
};

}  // namespace lvp

struct LVP_API lv::MediaRecord {
  MediaRecord(lv::TrackRecord& track, lv::FourCC handlerType, lv::TimeScale scale);

  lv::TrackRecord& OwnerTrack() const { return *track_; }
  lv::FourCC HandlerType() const { return handlerType_; }
  lv::TimeScale Scale() const { return scale_; }
  // -50 for a scale that is not positive, or once the media has samples (their times are in
  // the old scale).
  [[nodiscard]] lv::OSErr SetScale(lv::TimeScale scale);
  int16_t Language() const { return language_; }
  void SetLanguage(int16_t language) { language_ = language; }
  // The chunk size in bytes that the importer suggested; kept and shown, samples are not
  // regrouped by it.
  int32_t ChunkHint() const { return chunkHint_; }
  void SetChunkHint(int32_t hint) { chunkHint_ = hint; }
  // Between a start and a finish of edits; starts nest.
  bool Editing() const { return editDepth_ > 0; }
  void StartEditing() { ++editDepth_; }
  // -50 when no edits were started.
  [[nodiscard]] lv::OSErr FinishEditing();

  const std::vector<lvp::DataReference>& DataReferences() const { return dataReferences_; }
  // Adds a copy of a reference; returns its index (from 1).
  size_t AddDataReference(lvp::DataReference reference);

  const std::vector<lvp::SampleDescription>& Descriptions() const { return descriptions_; }
  // The description of an index (from 1), or null.
  const lvp::SampleDescription* Description(size_t index) const;
  // The index (from 1) of a description with these bytes, or 0 when none has them.
  size_t FindDescription(std::span<const uint8_t> bytes) const;
  // Adds a copy of a description, even one equal to another; returns its index (from 1).
  size_t AddDescription(std::span<const uint8_t> bytes);

  const lvp::SampleTable& Samples() const { return samples_; }
  // Every sample in decode order, with its bytes when the media keeps them.
  lvp::SampleRange AllSamples(uint32_t from = 1) const { return samples_.Samples(from, memory_); }
  int64_t DecodeDuration() const { return samples_.DecodeDuration(); }
  int64_t DisplayStart() const { return samples_.DisplayStart(); }
  int64_t DisplayEnd() const { return samples_.DisplayEnd(); }

  // Appends runs of samples. Each run's description index counts, from 1, into `descriptions`
  // and is turned into the media's own index: the hinted one when it holds the same bytes, else
  // the first that does, else a copy added now. All or nothing: -50 for bad run values or
  // description indices, -108 when memory runs out. Sizes listed for a run are as
  // SampleTable::AppendAll takes them.
  [[nodiscard]] lv::OSErr AppendRuns(std::span<lvp::SampleRun> runs,
                                     std::span<const lvp::DescriptionChoice> descriptions,
                                     std::span<const lvp::ListedSizes> listedSizes = {});
  // Appends references to samples in the data reference, all of one description.
  [[nodiscard]] lv::OSErr AppendReferences(std::span<const uint8_t> description,
                                           std::span<lvp::SampleRun> runs);
  // Appends `count` samples of `bytes.size() / count` bytes each that the media keeps in memory;
  // -50 when the bytes do not divide into `count` equal samples.
  [[nodiscard]] lv::OSErr AppendSampleBytes(std::span<const uint8_t> description,
                                            std::span<const uint8_t> bytes, uint32_t count,
                                            int64_t duration, uint32_t flags);
  // The bytes kept in memory for the media's samples.
  std::span<const uint8_t> MemoryBytes() const { return memory_; }

 private:
  lv::TrackRecord* track_;
  lv::FourCC handlerType_;
  lv::TimeScale scale_;
  int16_t language_ = 0;
  int32_t chunkHint_ = 0;
  int32_t editDepth_ = 0;
  std::vector<lvp::DataReference> dataReferences_;
  std::vector<lvp::SampleDescription> descriptions_;
  lvp::SampleTable samples_;
  std::vector<uint8_t> memory_;
};
