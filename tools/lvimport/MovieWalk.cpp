/*
 * Turns the outcome of one import into plain facts and passes them to a sink in a fixed order.
 * WalkImport sends the facts of the file, then either walks the movie track by track or reports
 * that there is none, and ends with the notices. The helpers build each track's facts in full
 * before the sink sees them. Some facts only borrow from the movie's records, as byte spans or a
 * pointer, so a sink that keeps them must not outlive the outcome.
 */
#include "tools/lvimport/MovieWalk.h"

#include <filesystem>
#include <map>

#include "platform/components/ComponentManager.h"
#include "platform/movie/Movie.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "platform/text/HostLanguages.h"
#include "platform/text/UserDataText.h"
#include "tools/lvimport/ResultSentence.h"
#include "tools/lvimport/SampleTexts.h"
#include "tools/lvimport/StreamFacts.h"
#include "tools/lvimport/UserDataValues.h"

namespace lvimport {
namespace {

using namespace lv::fourcc_literals;

// One entry per text of an item of texts, one for an item of bytes.
std::vector<UserDataFacts> UserDataOf(const lv::UserDataRecord& userData) {
  std::vector<UserDataFacts> entries;
  // Counts per type from 1: items of types A, B, A get the indexes 1, 1, 2. The texts of one item
  // share its index.
  std::map<lv::FourCC, size_t> itemsOfType;
  for (const lvp::UserDataItem& item : userData.Items()) {
    size_t index = ++itemsOfType[item.type];
    if (item.texts.empty()) {
      entries.push_back({item.type, index, std::nullopt, std::nullopt, item.data,
                         DecodeUserData(item.type, item.data)});
      continue;
    }
    // A text is shown when its bytes are text of its language's encoding; others keep only
    // their bytes.
    for (const lvp::UserDataText& t : item.texts)
      entries.push_back(
          {item.type, index, t.language, lvp::UserDataTextToUtf8(t.language, t.text), t.text, {}});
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
  // Only the first reference is reported; a media without one leaves the field empty.
  if (!media.DataReferences().empty())
    facts.dataReference = DataReferenceOf(media.DataReferences().front());
  size_t index = 0;
  for (const lvp::SampleDescription& d : media.Descriptions()) {
    lvp::DescriptionFileForm form = lvp::SampleDescriptionFileForm(media.HandlerType(), d.bytes);
    facts.descriptions.push_back({++index, form.format, std::move(form.bytes)});
  }
  facts.sampleCount = media.Samples().Count();
  return facts;
}

TrackFacts TrackOf(size_t index, const lv::TrackRecord& track, lv::TimeScale movieScale) {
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
  // A pointer into the track record, not a copy.
  facts.references = &track.References();
  for (const lvp::EditSegment& e : track.Edits().Segments())
    facts.edits.push_back({e.duration, e.mediaTime, FixedToDouble(e.rate)});
  // A scale of zero leaves the seconds unset instead of dividing by it. 3000 units at a scale of
  // 600 give 5.0.
  if (movieScale > 0) facts.durationSeconds = double(track.Duration()) / movieScale;
  if (const lv::MediaRecord* media = track.Media()) {
    facts.media = MediaOf(*media);
    facts.stream = StreamFactsOf(*media);
    if (std::optional<std::string_view> iso = lvp::IsoOfHostLanguage(media->Language()))
      facts.languageCode = std::string(*iso);
  }
  return facts;
}

void WalkMovie(const lv::MovieRecord& movie, const WalkOptions& options, MovieSink& sink) {
  sink.BeginMovie({movie.Scale(), movie.Duration(), movie.Bounds(), movie.Matrix(),
                   UserDataOf(movie.UserData())});
  size_t index = 0;
  for (const auto& track : movie.Tracks()) {
    sink.BeginTrack(TrackOf(++index, *track, movie.Scale()));
    // A track without a media gets no BeginSamples or EndSamples, even when samples are asked for.
    if (options.listSamples && track->Media()) {
      sink.BeginSamples();
      SampleTexts texts(*track->Media());
      for (const lvp::Sample& sample : track->Media()->AllSamples())
        sink.SampleWithText(sample, texts.TextOf(sample));
      sink.EndSamples();
    }
    sink.EndTrack();
  }
  sink.EndMovie();
}

}  // namespace

std::optional<lv::FourCC> BrandOf(const lv::MovieRecord& movie) {
  auto it = movie.Properties().find({"eat "_4cc, "brnd"_4cc});
  // The size check guards the four indexed reads below. The bytes 33 67 70 34 (hex) give
  // 0x33677034, '3gp4'.
  if (it == movie.Properties().end() || it->second.size() != 4) return std::nullopt;
  const std::vector<uint8_t>& b = it->second;
  return lv::FourCC(b[0]) << 24 | lv::FourCC(b[1]) << 16 | lv::FourCC(b[2]) << 8 | b[3];
}

// The low 16 bits are the fraction: 0x00018000 is 98304, which gives 1.5.
double FixedToDouble(lv::Fixed value) {
  return double(value) / 65536.0;
}

void WalkImport(const std::string& file, const lvp::ImportOutcome& outcome,
                const WalkOptions& options, MovieSink& sink, std::optional<uint64_t> inputSize) {
  FileFacts facts{file,
                  std::nullopt,
                  outcome.result,
                  ResultSentence(outcome.result, outcome.notices),
                  outcome.resultFlags,
                  std::nullopt,
                  {},
                  {}};
  if (outcome.component) facts.component = outcome.component->description;
  // A size given by the caller wins over the one on disk. The error_code form does not throw, so a
  // name that is no file just leaves the size unset.
  facts.fileSize = inputSize;
  std::error_code error;
  uintmax_t size = std::filesystem::file_size(file, error);
  if (!facts.fileSize && !error) facts.fileSize = size;
  if (outcome.movie) {
    facts.brand = BrandOf(*outcome.movie);
    const lv::MovieRecord& movie = *outcome.movie;
    // Bytes times 8 over the duration in seconds: 10000 bytes and 3000 units at a scale of 600
    // give 16000 bits a second. The product is computed in double, so large files do not overflow
    // it.
    if (facts.fileSize && movie.Duration() > 0 && movie.Scale() > 0)
      facts.bitRate = double(*facts.fileSize) * 8 * movie.Scale() / double(movie.Duration());
  }
  sink.BeginFile(facts);
  // A failed import that built no track has no movie to show.
  bool nothingBuilt = outcome.result != 0 && outcome.movie && outcome.movie->TrackCount() == 0;
  // A failed import that built at least one track is still walked, and so is a successful one
  // without tracks.
  if (outcome.movie && !nothingBuilt)
    WalkMovie(*outcome.movie, options, sink);
  else
    sink.NoMovie();
  sink.EndFile(outcome.notices);
}

}  // namespace lvimport
