// Streams with RapidJSON's Writer into a fixed buffer, so that the samples of a long media go
// out as they are walked and no document is built.
#include <rapidjson/filewritestream.h>
#include <rapidjson/writer.h>

#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/Hex.h"
#include "tools/lvimport/JsonFacts.h"
#include "tools/lvimport/Printer.h"
#include "tools/lvimport/Utf8.h"

namespace lvimport {
namespace {

// The calls must come in nesting order, as each one continues the JSON text where the last
// stopped: BeginFile, then NoMovie or BeginMovie with its tracks and EndMovie, then EndFile.
// Several methods leave an object or array open for a later one to close. One file, or one
// component, makes one line of output.
class JsonPrinter final : public Printer {
 public:
  // stream_ writes through buffer_ to the FILE, which stays the caller's: it is not closed here.
  explicit JsonPrinter(std::FILE* out) : stream_(out, buffer_, sizeof buffer_), json_(stream_) {}

  void BeginFile(const FileFacts& file) override {
    // Kept for EndFile, where DescribeNotice needs it.
    result_ = file.result;
    json_.StartObject();
    Key("file");
    Text(file.file);
    Key("component");
    if (file.component) {
      json_.StartObject();
      DescriptionKeys(*file.component);
      json_.EndObject();
    } else {
      json_.Null();
    }
    Key("result");
    json_.Int(file.result);
    Key("resultName");
    Text(DescribeResult(file.result).name);
    Key("resultSentence");
    Text(file.resultSentence);
    Key("resultFlags");
    json_.Int(file.resultFlags);
    Key("brand");
    // An absent brand is written as null; an absent fileSize or bitRate leaves out its key.
    if (file.brand)
      Code(*file.brand);
    else
      json_.Null();
    json_facts::Optional(json_, "fileSize", file.fileSize);
    json_facts::Optional(json_, "bitRate", file.bitRate);
    // The key is left without a value: NoMovie or BeginMovie must supply it next.
    Key("movie");
  }

  void NoMovie() override { json_.Null(); }

  void BeginMovie(const MovieFacts& movie) override {
    json_.StartObject();
    Key("timeScale");
    json_.Int(movie.timeScale);
    Key("duration");
    json_.Int64(movie.duration);
    Key("bounds");
    json_.StartArray();
    for (int16_t side :
         {movie.bounds.top, movie.bounds.left, movie.bounds.bottom, movie.bounds.right})
      json_.Int(side);
    json_.EndArray();
    Key("matrix");
    Matrix(movie.matrix);
    Key("userData");
    json_.StartArray();
    for (const UserDataFacts& item : movie.userData) UserData(item);
    json_.EndArray();
    Key("tracks");
    // Stays open for the tracks; EndMovie closes it and then the movie's object.
    json_.StartArray();
  }

  // Leaves the track's object open and, when there is a media, the media's object inside it, where
  // the samples go.
  void BeginTrack(const TrackFacts& track) override {
    json_.StartObject();
    Key("index");
    json_.Uint64(track.index);
    Key("id");
    json_.Uint(track.id);
    Key("enabled");
    json_.Bool(track.enabled);
    Key("width");
    json_.Double(track.width);
    Key("height");
    json_.Double(track.height);
    Key("layer");
    json_.Int(track.layer);
    Key("volume");
    json_.Int(track.volume);
    Key("matrix");
    Matrix(track.matrix);
    Key("duration");
    json_.Int64(track.duration);
    Key("references");
    json_.StartObject();
    // track.references must be set, even if to an empty map, since it is followed without a test.
    for (const auto& [type, ids] : *track.references) {
      Key(FourCCToText(type));
      json_.StartArray();
      for (uint32_t id : ids) json_.Uint(id);
      json_.EndArray();
    }
    json_.EndObject();
    Key("edits");
    json_.StartArray();
    for (const EditFacts& edit : track.edits) {
      json_.StartObject();
      Key("duration");
      json_.Int64(edit.duration);
      Key("mediaTime");
      json_.Int64(edit.mediaTime);
      Key("rate");
      json_.Double(edit.rate);
      json_.EndObject();
    }
    json_.EndArray();
    if (track.stream) {
      Key("codec");
      json_facts::Codec(json_, *track.stream);
    }
    json_facts::Optional(json_, "languageCode", track.languageCode);
    json_facts::Optional(json_, "durationSeconds", track.durationSeconds);
    Key("media");
    // Remembered so that EndTrack knows whether a media object is open.
    inMedia_ = track.media.has_value();
    if (inMedia_)
      Media(*track.media);
    else
      json_.Null();
  }

  // Belongs in the object that Media leaves open, so it suits only a track with a media.
  void BeginSamples() override {
    Key("samples");
    json_.StartArray();
  }

  void Sample(const lvp::Sample& sample) override { SampleWithText(sample, std::nullopt); }

  // A sample is an array read by position: six fixed values, then the bytes as a hex string if
  // they are in memory, then an object if there is text. The last two are told apart by being a
  // string or an object, as the text comes seventh when there are no bytes.
  void SampleWithText(const lvp::Sample& sample, const std::optional<std::string>& text) override {
    json_.StartArray();
    json_.Uint64(sample.dataOffset);
    json_.Uint(sample.size);
    json_.Int64(sample.duration);
    json_.Int64(sample.compositionOffset);
    json_.Bool(sample.sync);
    json_.Uint(sample.descriptionIndex);
    if (sample.inMemory) Utf8Text(Hex(sample.bytes));
    if (text) {
      json_.StartObject();
      Key("text");
      Utf8Text(*text);
      json_.EndObject();
    }
    json_.EndArray();
  }

  void EndSamples() override { json_.EndArray(); }

  void EndTrack() override {
    // Closes the media's object before the track's; EndSamples must already have closed a samples
    // array that was begun.
    if (inMedia_) json_.EndObject();
    json_.EndObject();
  }

  void EndMovie() override {
    json_.EndArray();
    json_.EndObject();
  }

  void EndFile(std::span<const lvp::Notice> notices) override {
    Key("notices");
    json_.StartArray();
    for (const lvp::Notice& notice : notices) {
      json_.StartObject();
      Key("code");
      json_.Int(notice.code);
      Key("severity");
      json_.Int(notice.severity);
      Key("severityName");
      Utf8Text(SeverityWord(notice.severity));
      Key("texts");
      json_.StartArray();
      // The posted texts go through Text for conversion; the names and sentences come from this
      // program's own tables and do not.
      for (const std::string& text : notice.texts) Text(text);
      json_.EndArray();
      // The same code and severity can belong to two posters; the file's result settles which.
      ErrorName name = DescribeNotice(notice.code, notice.severity, result_);
      Key("name");
      Utf8Text(name.name);
      Key("sentence");
      Utf8Text(name.sentence);
      json_.EndObject();
    }
    json_.EndArray();
    json_.EndObject();
    EndLine();
  }

  void Component(const ComponentFacts& c) override {
    json_.StartObject();
    Key("name");
    Text(c.name);
    DescriptionKeys(c.description);
    Key("version");
    json_.Int(c.version);
    Key("mimeTypes");
    TextList(c.mimeTypes);
    Key("extensions");
    TextList(c.extensions);
    Key("selectors");
    json_.StartArray();
    for (int16_t s : c.selectors) json_.Int(s);
    json_.EndArray();
    json_.EndObject();
    EndLine();
  }

 private:
  using Writer = rapidjson::Writer<rapidjson::FileWriteStream>;

  // Keys are not converted, so they must already be UTF-8, as the literals and the results of
  // FourCCToText are.
  void Key(std::string_view key) { json_.Key(key.data(), rapidjson::SizeType(key.size())); }
  // Every string goes out as UTF-8, whatever bytes a path or a message holds.
  void Text(std::string_view text) {
    std::string utf8 = ToUtf8(text);
    json_.String(utf8.data(), rapidjson::SizeType(utf8.size()));
  }
  // Text that is UTF-8 by construction.
  void Utf8Text(std::string_view text) {
    json_.String(text.data(), rapidjson::SizeType(text.size()));
  }
  void Code(lv::FourCC code) { Utf8Text(FourCCToText(code)); }
  // A component's type, subtype and manufacturer, in the object being written.
  void DescriptionKeys(const lv::ComponentDescription& d) {
    Key("type");
    Code(d.componentType);
    Key("subtype");
    Code(d.componentSubType);
    Key("manufacturer");
    Code(d.componentManufacturer);
  }
  void TextList(const std::vector<std::string>& texts) {
    json_.StartArray();
    for (const std::string& t : texts) Text(t);
    json_.EndArray();
  }
  void Matrix(const lv::MatrixRecord& m) {
    json_.StartArray();
    // Raw fixed-point integers, row by row, so that no precision is lost.
    for (const auto& row : m.matrix)
      for (lv::Fixed value : row) json_.Int(value);
    json_.EndArray();
  }
  void OptionalText(const std::optional<std::string>& text) {
    if (text)
      Text(*text);
    else
      json_.Null();
  }

  void UserData(const UserDataFacts& item) {
    json_.StartObject();
    Key("type");
    Code(item.type);
    Key("index");
    json_.Uint64(item.index);
    Key("language");
    if (item.language)
      json_.Int(*item.language);
    else
      json_.Null();
    Key("text");
    OptionalText(item.text);
    Key("hex");
    Utf8Text(Hex(item.bytes));
    // The key is there only when something was decoded; the hex is written in either case.
    if (!item.values.empty()) {
      Key("values");
      json_facts::Values(json_, item.values);
    }
    json_.EndObject();
  }

  // Does not close its object: the samples follow sampleCount in it, and EndTrack writes the end.
  void Media(const MediaFacts& media) {
    json_.StartObject();
    Key("handlerType");
    Code(media.handlerType);
    Key("timeScale");
    json_.Int(media.timeScale);
    Key("duration");
    json_.Int64(media.duration);
    Key("language");
    json_.Int(media.language);
    Key("dataReference");
    if (media.dataReference) {
      json_.StartObject();
      Key("type");
      Code(media.dataReference->type);
      Key("detail");
      OptionalText(media.dataReference->detail);
      json_.EndObject();
    } else {
      json_.Null();
    }
    Key("sampleDescriptions");
    json_.StartArray();
    for (const DescriptionFacts& d : media.descriptions) {
      json_.StartObject();
      Key("index");
      json_.Uint64(d.index);
      Key("format");
      Code(d.format);
      Key("size");
      // Counts bytes, so it is half the number of digits in the hex: 86 bytes give 172 digits.
      json_.Uint64(d.fileBytes.size());
      Key("hex");
      Utf8Text(Hex(d.fileBytes));
      json_.EndObject();
    }
    json_.EndArray();
    Key("sampleCount");
    json_.Uint(media.sampleCount);
  }

  void EndLine() {
    stream_.Put('\n');
    // Without this the newline would stay in buffer_ until later output pushed it out.
    stream_.Flush();
    // A writer accepts one root value; the reset lets the next file or component start a new one.
    json_.Reset(stream_);
  }

  // The order of these three matters: stream_ is built on buffer_ and json_ on stream_, and
  // members are built in the order declared.
  char buffer_[64 * 1024];
  rapidjson::FileWriteStream stream_;
  Writer json_;
  bool inMedia_ = false;
  int32_t result_ = 0;  // of the file being printed: it tells some notices' posters
};

}  // namespace

// The FILE must stay open for as long as the printer is in use.
std::unique_ptr<Printer> MakeJsonPrinter(std::FILE* out) {
  return std::make_unique<JsonPrinter>(out);
}

}  // namespace lvimport
