// One walk over an import's outcome and the movie it made, shared by the printers: the walk
// decides what is shown and in which order and turns the host's values into printable facts;
// a printer only lays them out.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "host/HostTypes.h"
#include "platform/codecs/CodecFacts.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Sample.h"

namespace lvimport {

struct FileFacts {
  std::string file;
  std::optional<lv::ComponentDescription> component;  // none when no importer fitted
  int32_t result = 0;
  std::string resultSentence;  // with what the notices add to the result's sentence
  int32_t resultFlags = 0;
  std::optional<lv::FourCC> brand;  // the file brand the importer recorded on the movie
  std::optional<uint64_t> fileSize;
  std::optional<double> bitRate;  // of the whole file over the movie's duration
};

// One decoded field of a user-data item: a text, a number or a list of texts.
struct UserDataValue {
  using Value = std::variant<std::string, int64_t, double, std::vector<std::string>>;
  std::string name;
  Value value;
};

struct UserDataFacts {
  lv::FourCC type = 0;
  size_t index = 0;                   // among the items of its type, from 1
  std::optional<int16_t> language;    // for a text
  std::optional<std::string> text;    // UTF-8, for a text that can be shown as such
  std::span<const uint8_t> bytes;     // the text or the item's data, as stored
  std::vector<UserDataValue> values;  // what an item of bytes of a known kind says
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

// What a media's stream is: its coding, from the first description, and its rates.
struct StreamFacts {
  lv::FourCC format = 0;  // of the first description
  lvp::CodecFacts codec;
  std::optional<double> frameRate;  // of a video media: constant, else the average; of a timecode
  std::optional<double> bitRate;    // bits a second over the media's duration
  std::optional<std::string> startTimecode;  // of a timecode media, from its first sample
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
  std::optional<StreamFacts> stream;        // with a media
  std::optional<std::string> languageCode;  // ISO 639-2, of the media's language
  std::optional<double> durationSeconds;    // of the track, in the movie's time scale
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
  // What the walk calls: a sample with its text, as UTF-8, when it is a sample of a text media
  // that holds one. A sink that shows no texts keeps this one.
  virtual void SampleWithText(const lvp::Sample& sample, const std::optional<std::string>&) {
    Sample(sample);
  }
  virtual void EndSamples() = 0;
  virtual void EndTrack() = 0;
  virtual void EndMovie() = 0;
  virtual void EndFile(std::span<const lvp::Notice> notices) = 0;
};

struct WalkOptions {
  bool listSamples = false;
};

// inputSize: the size of what was imported when it is not the file at the path (standard input).
void WalkImport(const std::string& file, const lvp::ImportOutcome& outcome,
                const WalkOptions& options, MovieSink& sink,
                std::optional<uint64_t> inputSize = std::nullopt);

// The file brand the importer recorded on the movie, a big-endian four-character code.
std::optional<lv::FourCC> BrandOf(const lv::MovieRecord& movie);

// 16.16 fixed point as a decimal number.
double FixedToDouble(lv::Fixed value);

}  // namespace lvimport
