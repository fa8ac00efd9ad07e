// Whole fragmented files built here (an AMR speech track whose samples all come in fragments),
// imported through the registered 3GPP importer with the instance kept open for its idle and
// load-state calls, from a handle or from a file whose download the host simulates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fragments/FragmentState.h"
#include "platform/movie/Movie.h"
#include "tests/support/BoxBuilder.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/FakeDownloadClock.h"
#include "tests/support/TempDir.h"

namespace lvtest {

// A movie box of track 1, AMR speech at 8000 Hz without samples of its own. Its 'mvex' gives
// every sample of a fragment 160 units and 13 bytes by default.
Bytes SpeechMovieBox(bool withExtends);

// A 'moof' with one track fragment of track 1 whose samples have these sizes; the 'tfhd' names
// the base offset, sample description 1 and a duration of 160.
Box SpeechMoof(uint32_t sequence, uint64_t baseDataOffset, const std::vector<uint32_t>& sizes);

// The same 'moof' of one sample of 13 bytes without its 'mfhd'.
Bytes MoofWithoutMfhd(uint64_t baseDataOffset);

// 'ftyp' of the brand, the movie box, then a 'moof' and an 'mdat' with its samples for each
// fragment.
Bytes FragmentedSpeechFile(const std::string& brand, bool withExtends,
                           const std::vector<std::vector<uint32_t>>& fragments);

// The import of a data reference (which the caller keeps) into a new movie.
class ImporterRun {
 public:
  ImporterRun(lv::Handle dataRef, lv::FourCC dataRefType, int32_t inFlags = 0);
  ImporterRun(const ImporterRun&) = delete;
  ImporterRun& operator=(const ImporterRun&) = delete;

  // Another import by the same instance, into the same movie.
  void Import(lv::Handle dataRef, lv::FourCC dataRefType, int32_t inFlags);

  lv::ComponentResult Result() const { return result_; }
  int32_t Flags() const { return flags_; }
  lv::MovieRecord& Movie() const { return *movie_; }
  // The fragment state that the instance keeps, or none.
  lv::MFH_State* State() const;
  // An idle call as soon as the driver takes one (without waiting for its 15 ticks): its
  // result flags, and its result in *result when given.
  int32_t Idle(lv::ComponentResult* result = nullptr) const;
  int32_t LoadState() const;
  // Offsets and sizes of the samples of the movie's first track.
  struct Spot {
    uint64_t offset;
    uint32_t size;
    bool operator==(const Spot&) const = default;
  };
  std::vector<Spot> SpotsOfFirstTrack() const;

 private:
  lvp::MovieOwner movie_ = lvp::MakeMovie();
  Instance importer_;
  lv::ComponentResult result_ = 0;
  int32_t flags_ = -1;
};

// A file of these bytes in a fresh folder, with an 'alis' data reference to it.
class FileRef {
 public:
  explicit FileRef(const Bytes& bytes);
  ~FileRef();
  FileRef(const FileRef&) = delete;
  FileRef& operator=(const FileRef&) = delete;
  lv::Handle get() const { return ref_; }

 private:
  TempDir folder_;
  lv::Handle ref_ = nullptr;
};

// Files opened while it lives arrive at the rate, timed by a clock that moves only when a read
// waits for data or the test advances it.
class SimulatedArrival {
 public:
  explicit SimulatedArrival(int64_t bytesPerSecond);
  ~SimulatedArrival();
  SimulatedArrival(const SimulatedArrival&) = delete;
  SimulatedArrival& operator=(const SimulatedArrival&) = delete;
  void Advance(uint32_t ticks) { clock_.now += ticks; }

 private:
  FakeDownloadClock clock_{1000};
};

}  // namespace lvtest
