// What the tests of fragment headers, runs and edits share: a movie whose tracks a movie box
// declared (empty media with one sample description each), a fragment state over it, and the
// boxes of movie fragments built field by field.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fragments/FragmentState.h"
#include "fragments/TrackFragment.h"
#include "fragments/TrackRuns.h"
#include "platform/movie/Movie.h"
#include "platform/movie/Track.h"
#include "tests/support/BoxBuilder.h"

namespace lvtest {

struct TrackSpec {
  uint32_t id;
  lv::TimeScale mediaScale;
};

class FragmentMovie {
 public:
  explicit FragmentMovie(const std::vector<TrackSpec>& tracks, lv::TimeScale movieScale = 600);
  ~FragmentMovie();
  FragmentMovie(const FragmentMovie&) = delete;
  FragmentMovie& operator=(const FragmentMovie&) = delete;

  lv::MFH_State* State() const { return state_; }
  lv::Movie Movie() const { return movie_.get(); }
  lv::TrackRecord& Track(uint32_t id) const;
  std::vector<lvp::Sample> Samples(uint32_t id) const;
  std::vector<lvp::EditSegment> Edits(uint32_t id) const;

  // Reads the 'mvex' of a movie box that holds these children, after one 'trak' per track
  // unless trackBoxes is false.
  lv::OSErr ReadExtends(std::initializer_list<Box> mvexChildren, bool trackBoxes = true);
  // One track fragment of a 'moof' that begins at moofOffset in the file; *base is the running
  // base of the 'moof' (moofOffset when not given).
  lv::OSErr ImportTraf(const Box& traf, uint64_t moofOffset = 0, uint64_t* base = nullptr);
  // The 'moof' box at offset of the file, read through a data handler as the walk reads it.
  lv::OSErr ImportMoofAt(const Bytes& file, size_t offset);

 private:
  lvp::MovieOwner movie_;
  lv::MFH_State* state_ = nullptr;
};

// The optional fields of a 'tfhd'; each is written when its flag is set.
struct TfhdFields {
  uint64_t baseDataOffset = 0;
  uint32_t sampleDescriptionIndex = 0;
  uint32_t defaultDuration = 0;
  uint32_t defaultSize = 0;
  uint32_t defaultFlags = 0;
};
Box Tfhd(uint32_t flags, uint32_t trackID, const TfhdFields& fields = {});

// The per-sample fields of a 'trun' entry; each is written when its flag is set.
struct TrunSample {
  uint32_t duration = 0;
  uint32_t size = 0;
  uint32_t flags = 0;
  int32_t compositionOffset = 0;
};
Box Trun(uint32_t flags, const std::vector<TrunSample>& samples, int32_t dataOffset = 0,
         uint32_t firstSampleFlags = 0);
// A run that declares `count` samples and holds the entries given (for malformed runs).
Box TrunDeclaring(uint32_t flags, uint32_t count, const std::vector<TrunSample>& samples);

Box Traf(std::initializer_list<Box> children);
Box Trex(uint32_t trackID, uint32_t descriptionIndex, uint32_t duration, uint32_t size,
         uint32_t flags);
Box Mfhd(uint32_t sequence);

constexpr uint32_t kSyncFlags = 0x02000000;     // depends on no other sample
constexpr uint32_t kNonSyncFlags = 0x01010000;  // depends on others, not a sync sample

}  // namespace lvtest
