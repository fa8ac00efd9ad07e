/*
 * Compares a movie with the one read back from its file and describes the first mismatch in words.
 * FirstDifference checks the time scale, filters both track lists and pairs what remains by
 * position; each pair is then compared from the track's own fields through its media, descriptions
 * and samples to its edits. An empty string means equal, and the first non-empty one is passed
 * straight up. The order of the arguments matters, because some differences are allowed only from
 * the written movie to the read one. Counts are compared before elements, since the loops walk
 * both sides by the first side's length.
 */
#include "fuzz/MovieComparison.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/movie/EditList.h"
#include "platform/movie/Media.h"
#include "platform/movie/Sample.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "platform/movie/Track.h"
#include "platform/text/HostLanguages.h"

namespace lvfuzz {
namespace {

using namespace lv::fourcc_literals;

// The track number is the position among the kept tracks, counted from 1, not the track's ID. A
// lost width reads "track 2: width 320 became 0".
std::string Differs(const char* what, size_t track, long a, long b) {
  return "track " + std::to_string(track) + ": " + what + " " + std::to_string(a) + " became " +
         std::to_string(b);
}

// The tracks with media that the reader is expected to keep, in order.
std::vector<const lv::TrackRecord*> KeptTracks(const lv::MovieRecord& movie, Comparison how,
                                               std::span<const uint32_t> leftOut) {
  // Dropping tracks without media here is what lets TracksDiffer dereference Media() unchecked.
  // The pointers still belong to the movie, which must outlive the list.
  std::vector<const lv::TrackRecord*> kept;
  for (const auto& track : movie.Tracks()) {
    const lv::MediaRecord* media = track->Media();
    if (!media || std::find(leftOut.begin(), leftOut.end(), track->ID()) != leftOut.end()) continue;
    if (how.textTracksAside && media->HandlerType() == "text"_4cc) continue;
    kept.push_back(track.get());
  }
  return kept;
}

// Only an empty list on the written side is excused: 0 segments against 1 counts as equal, but 1
// against 0 gives "edit count 1 became 0".
std::string EditsDiffer(size_t n, const lvp::EditList& a, const lvp::EditList& b) {
  auto x = a.Segments();
  auto y = b.Segments();
  // A file cannot say that a track plays nothing: without edits its reader plays the media.
  if (x.empty()) return {};
  if (x.size() != y.size()) return Differs("edit count", n, long(x.size()), long(y.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].duration != y[i].duration)
      return Differs("edit duration", n, x[i].duration, y[i].duration);
    if (x[i].mediaTime != y[i].mediaTime)
      return Differs("edit media time", n, x[i].mediaTime, y[i].mediaTime);
    if (x[i].rate != y[i].rate) return Differs("edit rate", n, x[i].rate, y[i].rate);
  }
  return {};
}

// Compares the samples' sizes, timing, sync, flags and description indexes. Neither their offsets
// nor their bytes are looked at, so moved sample data is no difference.
std::string SamplesDiffer(size_t n, const lv::MediaRecord& a, const lv::MediaRecord& b) {
  // Must come before the loop, which tests only x for its end and would otherwise step y past its
  // own.
  if (a.Samples().Count() != b.Samples().Count())
    return Differs("sample count", n, long(a.Samples().Count()), long(b.Samples().Count()));
  auto x = a.AllSamples().begin();
  auto y = b.AllSamples().begin();
  for (; x != std::default_sentinel; ++x, ++y) {
    const lvp::Sample& s = *x;
    const lvp::Sample& t = *y;
    if (s.size != t.size) return Differs("sample size", n, s.size, t.size);
    if (s.duration != t.duration) return Differs("sample duration", n, s.duration, t.duration);
    if (s.compositionOffset != t.compositionOffset)
      return Differs("composition offset", n, s.compositionOffset, t.compositionOffset);
    if (s.sync != t.sync) return Differs("sync", n, s.sync, t.sync);
    if (s.flags != t.flags) return Differs("sample flags", n, long(s.flags), long(t.flags));
    if (s.descriptionIndex != t.descriptionIndex)
      return Differs("description index", n, s.descriptionIndex, t.descriptionIndex);
  }
  return {};
}

std::string DescriptionsDiffer(size_t n, const lv::MediaRecord& x, const lv::MediaRecord& y,
                               bool bytes) {
  if (x.Descriptions().size() != y.Descriptions().size())
    return Differs("description count", n, long(x.Descriptions().size()),
                   long(y.Descriptions().size()));
  // As a file holds them: the host keeps some in its own byte order, some as the file has them.
  for (size_t i = 0; i < x.Descriptions().size(); ++i) {
    lvp::DescriptionFileForm a =
        lvp::SampleDescriptionFileForm(x.HandlerType(), x.Descriptions()[i].bytes);
    lvp::DescriptionFileForm b =
        lvp::SampleDescriptionFileForm(y.HandlerType(), y.Descriptions()[i].bytes);
    if (a.format != b.format)
      return Differs("description format", n, long(a.format), long(b.format));
    // Without the byte comparison, equal formats are enough, and the next description is taken.
    if (!bytes) continue;
    if (a.bytes.size() != b.bytes.size())
      return Differs("description size", n, long(a.bytes.size()), long(b.bytes.size()));
    // This form of mismatch reads as much of b as a is long, so it relies on the sizes having been
    // found equal. For the same reason at.second can be read whenever at.first is not the end.
    auto at = std::mismatch(a.bytes.begin(), a.bytes.end(), b.bytes.begin());
    if (at.first != a.bytes.end())
      return Differs(("description byte " + std::to_string(at.first - a.bytes.begin())).c_str(), n,
                     *at.first, *at.second);
  }
  return {};
}

std::string TracksDiffer(size_t n, const lv::TrackRecord& a, const lv::TrackRecord& b,
                         Comparison how) {
  if (a.ID() != b.ID()) return Differs("id", n, a.ID(), b.ID());
  if (a.Enabled() != b.Enabled()) return Differs("enabled", n, a.Enabled(), b.Enabled());
  if (a.Width() != b.Width()) return Differs("width", n, a.Width(), b.Width());
  if (a.Height() != b.Height()) return Differs("height", n, a.Height(), b.Height());
  if (a.Layer() != b.Layer()) return Differs("layer", n, a.Layer(), b.Layer());
  if (a.Volume() != b.Volume()) return Differs("volume", n, a.Volume(), b.Volume());
  // Both are non-null, because KeptTracks passes on only tracks that have media.
  const lv::MediaRecord& x = *a.Media();
  const lv::MediaRecord& y = *b.Media();
  if (x.HandlerType() != y.HandlerType())
    return Differs("handler", n, long(x.HandlerType()), long(y.HandlerType()));
  if (x.Scale() != y.Scale()) return Differs("media time scale", n, x.Scale(), y.Scale());
  // A file names languages by their ISO codes: a host code without one is read as unspecified.
  int16_t language =
      lvp::IsoOfHostLanguage(x.Language()) ? x.Language() : lvp::kLanguageUnspecified;
  // The value compared is the mapped one, but the message shows the host's own code. A code
  // without an ISO equivalent must therefore come back as unspecified; coming back unchanged would
  // be a difference.
  if (language != y.Language()) return Differs("language", n, x.Language(), y.Language());
  if (std::string d = DescriptionsDiffer(n, x, y, how.descriptionBytes); !d.empty()) return d;
  if (std::string samples = SamplesDiffer(n, x, y); !samples.empty()) return samples;
  return EditsDiffer(n, a.Edits(), b.Edits());
}

}  // namespace

std::string FirstDifference(const lv::MovieRecord& written, const lv::MovieRecord& readBack,
                            Comparison how, std::span<const uint32_t> leftOut) {
  if (written.Scale() != readBack.Scale())
    return "movie time scale " + std::to_string(written.Scale()) + " became " +
           std::to_string(readBack.Scale());
  std::vector<const lv::TrackRecord*> a = KeptTracks(written, how, leftOut);
  // Nothing is left out on this side: a track the writer said it omitted but that is in the file
  // after all makes the counts differ.
  std::vector<const lv::TrackRecord*> b = KeptTracks(readBack, how, {});
  if (a.size() != b.size())
    return "track count " + std::to_string(a.size()) + " became " + std::to_string(b.size());
  // Pairs by position, so the same tracks in another order are reported as an ID difference.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::string d = TracksDiffer(i + 1, *a[i], *b[i], how); !d.empty()) return d;
  return {};
}

}  // namespace lvfuzz
