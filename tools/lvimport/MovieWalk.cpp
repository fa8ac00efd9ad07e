#include "tools/lvimport/MovieWalk.h"

#include <map>

#include "platform/components/ComponentManager.h"
#include "platform/movie/Movie.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "tools/lvimport/Utf8.h"

namespace lvimport {
namespace {

using namespace lv::fourcc_literals;

// A text is shown when its bytes are UTF-8 (ASCII included); texts in another of the host's
// encodings keep only their bytes.
std::optional<std::string> TextOf(std::span<const uint8_t> bytes) {
  if (!IsUtf8(bytes)) return std::nullopt;
  return std::string(bytes.begin(), bytes.end());
}

// One entry per text of an item of texts, one for an item of bytes.
std::vector<UserDataFacts> UserDataOf(const lv::UserDataRecord& userData) {
  std::vector<UserDataFacts> entries;
  std::map<lv::FourCC, size_t> itemsOfType;
  for (const lvp::UserDataItem& item : userData.Items()) {
    size_t index = ++itemsOfType[item.type];
    if (item.texts.empty()) {
      entries.push_back({item.type, index, std::nullopt, std::nullopt, item.data});
      continue;
    }
    for (const lvp::UserDataText& t : item.texts)
      entries.push_back({item.type, index, t.language, TextOf(t.text), t.text});
  }
  return entries;
}

DataReferenceFacts DataReferenceOf(const lvp::DataReference& reference) {
  DataReferenceFacts facts{reference.type, std::nullopt};
  if (reference.type == "alis"_4cc)
    facts.detail = reference.AliasPath();
  else if (reference.type == "hndl"_4cc)
    facts.detail = "data held in memory";
  return facts;
}

MediaFacts MediaOf(const lv::MediaRecord& media) {
  MediaFacts facts;
  facts.handlerType = media.HandlerType();
  facts.timeScale = media.Scale();
  facts.duration = media.DecodeDuration();
  facts.language = media.Language();
  if (!media.DataReferences().empty())
    facts.dataReference = DataReferenceOf(media.DataReferences().front());
  size_t index = 0;
  for (const lvp::SampleDescription& d : media.Descriptions())
    facts.descriptions.push_back(
        {++index, d.Format(), lvp::SampleDescriptionFileBytes(media.HandlerType(), d.bytes)});
  facts.sampleCount = media.Samples().Count();
  return facts;
}

TrackFacts TrackOf(size_t index, const lv::TrackRecord& track) {
  TrackFacts facts;
  facts.index = index;
  facts.id = track.ID();
  facts.enabled = track.Enabled();
  facts.width = FixedToDouble(track.Width());
  facts.height = FixedToDouble(track.Height());
  facts.layer = track.Layer();
  facts.volume = track.Volume();
  facts.matrix = track.Matrix();
  facts.duration = track.Duration();
  facts.references = &track.References();
  for (const lvp::EditSegment& e : track.Edits().Segments())
    facts.edits.push_back({e.duration, e.mediaTime, FixedToDouble(e.rate)});
  if (const lv::MediaRecord* media = track.Media()) facts.media = MediaOf(*media);
  return facts;
}

void WalkMovie(const lv::MovieRecord& movie, const WalkOptions& options, MovieSink& sink) {
  sink.BeginMovie(
      {movie.Scale(), movie.Duration(), movie.Box(), movie.Matrix(), UserDataOf(movie.UserData())});
  size_t index = 0;
  for (const auto& track : movie.Tracks()) {
    sink.BeginTrack(TrackOf(++index, *track));
    if (options.listSamples && track->Media()) {
      sink.BeginSamples();
      for (const lvp::Sample& sample : track->Media()->AllSamples()) sink.Sample(sample);
      sink.EndSamples();
    }
    sink.EndTrack();
  }
  sink.EndMovie();
}

}  // namespace

double FixedToDouble(lv::Fixed value) {
  return double(value) / 65536.0;
}

void WalkImport(const std::string& file, const lvp::ImportOutcome& outcome,
                const WalkOptions& options, MovieSink& sink) {
  FileFacts facts{file, std::nullopt, outcome.result, outcome.resultFlags};
  if (outcome.component) facts.component = outcome.component->description;
  sink.BeginFile(facts);
  if (outcome.movie)
    WalkMovie(*outcome.movie, options, sink);
  else
    sink.NoMovie();
  sink.EndFile(outcome.notices);
}

}  // namespace lvimport
