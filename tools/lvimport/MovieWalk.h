// One walk over an import's outcome and the movie it made, shared by the printers: the walk
// decides what is shown and in which order and turns the host's values into printable facts;
// a printer only lays them out.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Sample.h"

namespace lvimport {

struct FileFacts {
  std::string file;
  std::optional<lv::ComponentDescription> component;  // none when no importer fitted
  int32_t result = 0;
  int32_t resultFlags = 0;
  std::optional<lv::FourCC> brand;  // the file brand the importer recorded on the movie
};

struct UserDataFacts {
  lv::FourCC type = 0;
  size_t index = 0;                 // among the items of its type, from 1
  std::optional<int16_t> language;  // for a text
  std::optional<std::string> text;  // UTF-8, for a text that can be shown as such
  std::span<const uint8_t> bytes;   // the text or the item's data, as stored
};

struct MovieFacts {
  lv::TimeScale timeScale = 0;
  int64_t duration = 0;
  lv::Rect bounds{};
  lv::MatrixRecord matrix{};
  std::vector<UserDataFacts> userData;
};

struct EditFacts {
  int64_t duration = 0;
  int64_t mediaTime = 0;  // -1 for an empty segment
  double rate = 0;
};

struct DataReferenceFacts {
  lv::FourCC type = 0;
  std::optional<std::string> detail;  // the path of a file, what else there is to say
};

struct DescriptionFacts {
  size_t index = 0;  // from 1
  lv::FourCC format = 0;
  std::vector<uint8_t> fileBytes;  // big-endian, as a movie file holds it
};

struct MediaFacts {
  lv::FourCC handlerType = 0;
  lv::TimeScale timeScale = 0;
  int64_t duration = 0;
  int16_t language = 0;
  std::optional<DataReferenceFacts> dataReference;  // the first one
  std::vector<DescriptionFacts> descriptions;
  uint32_t sampleCount = 0;
};

struct TrackFacts {
  size_t index = 0;  // from 1
  uint32_t id = 0;
  bool enabled = false;
  double width = 0;
  double height = 0;
  int16_t layer = 0;
  int16_t volume = 0;  // 8.8, as the host keeps it
  lv::MatrixRecord matrix{};
  int64_t duration = 0;
  const std::map<lv::FourCC, std::vector<uint32_t>>* references = nullptr;
  std::vector<EditFacts> edits;
  std::optional<MediaFacts> media;
};

// What a printer receives, in this order per file:
//   BeginFile, then BeginMovie (or NoMovie); per track BeginTrack, then with samples listed
//   BeginSamples, Sample..., EndSamples; EndTrack; EndMovie; then EndFile with the notices.
class MovieSink {
 public:
  virtual ~MovieSink() = default;
  virtual void BeginFile(const FileFacts& file) = 0;
  virtual void NoMovie() = 0;
  virtual void BeginMovie(const MovieFacts& movie) = 0;
  virtual void BeginTrack(const TrackFacts& track) = 0;
  virtual void BeginSamples() = 0;
  virtual void Sample(const lvp::Sample& sample) = 0;
  virtual void EndSamples() = 0;
  virtual void EndTrack() = 0;
  virtual void EndMovie() = 0;
  virtual void EndFile(std::span<const lvp::Notice> notices) = 0;
};

struct WalkOptions {
  bool listSamples = false;
};

void WalkImport(const std::string& file, const lvp::ImportOutcome& outcome,
                const WalkOptions& options, MovieSink& sink);

// The file brand the importer recorded on the movie, a big-endian four-character code.
std::optional<lv::FourCC> BrandOf(const lv::MovieRecord& movie);

// 16.16 fixed point as a decimal number.
double FixedToDouble(lv::Fixed value);

}  // namespace lvimport
