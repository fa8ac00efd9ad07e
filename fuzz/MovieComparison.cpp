/*
 * Finds the first point at which a movie read back from a written file departs from the one
 * written, and words it for the log. Every helper returns an empty string for "the same", and its
 * caller hands the first other string straight up, so nothing after that point is looked at.
 * Tracks that the file is not expected to keep are dropped first and the rest are paired by
 * position. Counts are compared before the items they count, because the loops then index or
 * advance both sides on the strength of one side's length.
 */
#include "fuzz/MovieComparison.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/movie/EditList.h"
#include "platform/movie/Media.h"
#include "platform/movie/Sample.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "platform/movie/Track.h"
#include "platform/movie/UserData.h"
#include "platform/text/HostLanguages.h"

namespace lvfuzz {
namespace {

using namespace lv::fourcc_literals;

std::string Differs(const std::string& where, const std::string& what, long a, long b) {
  return where + ": " + what + " " + std::to_string(a) + " became " + std::to_string(b);
}

// The number given is the position from 1 among the compared tracks, not the track's ID.
std::string Differs(const char* what, size_t track, long a, long b) {
  return Differs("track " + std::to_string(track), what, a, b);
}

std::string MatricesDiffer(const std::string& where, const lv::MatrixRecord& a,
                           const lv::MatrixRecord& b) {
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      if (a.matrix[row][column] != b.matrix[row][column])
        return Differs(where, "matrix field " + std::to_string(row * 3 + column),
                       a.matrix[row][column], b.matrix[row][column]);
  return {};
}

// Items and their texts are compared in stored order, so the same items in another order count as
// a difference.
std::string UserDataDiffer(const std::string& where, const lv::UserDataRecord& a,
                           const lv::UserDataRecord& b) {
  const auto& x = a.Items();
  const auto& y = b.Items();
  if (x.size() != y.size())
    return Differs(where, "user data item count", long(x.size()), long(y.size()));
  for (size_t i = 0; i < x.size(); ++i) {
    std::string item = where + ": user data item " + std::to_string(i + 1);
    if (x[i].type != y[i].type) return Differs(item, "type", long(x[i].type), long(y[i].type));
    // The contents are compared, but the message gives sizes: two items of 12 bytes with different
    // content read "size 12 became 12". The texts below are reported in the same way.
    if (x[i].data != y[i].data)
      return Differs(item, "size", long(x[i].data.size()), long(y[i].data.size()));
    if (x[i].texts.size() != y[i].texts.size())
      return Differs(item, "text count", long(x[i].texts.size()), long(y[i].texts.size()));
    for (size_t t = 0; t < x[i].texts.size(); ++t) {
      const lvp::UserDataText& p = x[i].texts[t];
      const lvp::UserDataText& q = y[i].texts[t];
      if (p.language != q.language) return Differs(item, "language", p.language, q.language);
      if (p.text != q.text)
        return Differs(item, "text size", long(p.text.size()), long(q.text.size()));
    }
  }
  return {};
}

// The references to tracks that were kept, by type.
std::map<lv::FourCC, std::vector<uint32_t>> ReferencesAmong(
    const lv::TrackRecord& track, const std::vector<const lv::TrackRecord*>& kept) {
  std::map<lv::FourCC, std::vector<uint32_t>> references;
  for (const auto& [type, ids] : track.References()) {
    std::vector<uint32_t> to;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(to), [&kept](uint32_t id) {
      return std::any_of(kept.begin(), kept.end(),
                         [id](const lv::TrackRecord* t) { return t->ID() == id; });
    });
    // A type whose targets were all dropped gets no entry, since the file has no track for it to
    // point to. A reference to tracks 3 and 5 of which only 3 was kept compares as one to 3 alone.
    if (!to.empty()) references[type] = std::move(to);
  }
  return references;
}

// What the standard forms leave to the host's own: the matrix, references, load settings and
// user data.
std::string HostFieldsDiffer(size_t n, const lv::TrackRecord& a, const lv::TrackRecord& b,
                             const std::vector<const lv::TrackRecord*>& kept) {
  std::string where = "track " + std::to_string(n);
  if (std::string d = MatricesDiffer(where, a.Matrix(), b.Matrix()); !d.empty()) return d;
  // Both sides are filtered by the written movie's kept tracks, so a reference in the file to any
  // other ID is dropped here too.
  auto x = ReferencesAmong(a, kept);
  auto y = ReferencesAmong(b, kept);
  // The maps are compared whole, types and target IDs in order, while the message gives only the
  // numbers of types. Equal numbers in it mean that a type or a target differs.
  if (x != y) return Differs(where, "reference type count", long(x.size()), long(y.size()));
  const lvp::LoadSettings& p = a.Load();
  const lvp::LoadSettings& q = b.Load();
  // Widening every value to long lets one loop compare and report fields of different types.
  const std::pair<const char*, std::pair<long, long>> load[] = {
      {"load start time", {long(p.startTime), long(q.startTime)}},
      {"load duration", {long(p.duration), long(q.duration)}},
      {"load flags", {p.flags, q.flags}},
      {"load hints", {p.hints, q.hints}},
  };
  for (const auto& [what, values] : load)
    if (values.first != values.second) return Differs(where, what, values.first, values.second);
  return UserDataDiffer(where, a.UserData(), b.UserData());
}

// The tracks with media that the reader is expected to keep, in order.
std::vector<const lv::TrackRecord*> KeptTracks(const lv::MovieRecord& movie, Comparison how,
                                               std::span<const uint32_t> leftOut) {
  std::vector<const lv::TrackRecord*> kept;
  for (const auto& track : movie.Tracks()) {
    const lv::MediaRecord* media = track->Media();
    // Skipping tracks without media is also what lets TracksDiffer dereference Media() on both
    // sides.
    if (!media || std::find(leftOut.begin(), leftOut.end(), track->ID()) != leftOut.end()) continue;
    // Applies to the written movie and to the one read back alike, so text tracks on either side
    // do not upset the count or the pairing.
    if (how.textTracksAside && media->HandlerType() == "text"_4cc) continue;
    kept.push_back(track.get());
  }
  return kept;
}

std::string EditsDiffer(size_t n, const lvp::EditList& a, const lvp::EditList& b) {
  auto x = a.Segments();
  auto y = b.Segments();
  // A file cannot say that a track plays nothing: without edits its reader plays the media.
  if (x.empty()) return {};
  // Reached only when the written track has edits. Segments are paired by position, so one segment
  // split into two equivalent ones is a difference.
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

std::string SamplesDiffer(size_t n, const lv::MediaRecord& a, const lv::MediaRecord& b) {
  // The loop below tests only the first iterator for its end; equal counts keep the second from
  // running past its own.
  if (a.Samples().Count() != b.Samples().Count())
    return Differs("sample count", n, long(a.Samples().Count()), long(b.Samples().Count()));
  auto x = a.AllSamples().begin();
  auto y = b.AllSamples().begin();
  for (; x != std::default_sentinel; ++x, ++y) {
    const lvp::Sample& s = *x;
    const lvp::Sample& t = *y;
    // Data offsets, decode times and sample bytes are not compared here. Offsets cannot be
    // expected to match, as the new file lays out its data afresh.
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

// Formats are always compared; `bytes` adds the content, for forms that keep a description
// unchanged.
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
    // Without `bytes` a description may be rewritten for the form, as long as its format stays.
    if (!bytes) continue;
    // Must come before the search: this form of std::mismatch takes no end for its second range
    // and would read beyond a shorter one.
    if (a.bytes.size() != b.bytes.size())
      return Differs("description size", n, long(a.bytes.size()), long(b.bytes.size()));
    auto at = std::mismatch(a.bytes.begin(), a.bytes.end(), b.bytes.begin());
    // The byte's position counts from 0 within the description's file form.
    if (at.first != a.bytes.end())
      return Differs(("description byte " + std::to_string(at.first - a.bytes.begin())).c_str(), n,
                     *at.first, *at.second);
  }
  return {};
}

// Goes from single fields to whole lists, so that a message names the simplest cause: a wrong
// handler or time scale is reported before the samples that it would also upset.
std::string TracksDiffer(size_t n, const lv::TrackRecord& a, const lv::TrackRecord& b,
                         Comparison how) {
  if (a.ID() != b.ID()) return Differs("id", n, a.ID(), b.ID());
  if (a.Enabled() != b.Enabled()) return Differs("enabled", n, a.Enabled(), b.Enabled());
  if (a.Width() != b.Width()) return Differs("width", n, a.Width(), b.Width());
  if (a.Height() != b.Height()) return Differs("height", n, a.Height(), b.Height());
  if (a.Layer() != b.Layer()) return Differs("layer", n, a.Layer(), b.Layer());
  if (a.Volume() != b.Volume()) return Differs("volume", n, a.Volume(), b.Volume());
  const lv::MediaRecord& x = *a.Media();
  const lv::MediaRecord& y = *b.Media();
  if (x.HandlerType() != y.HandlerType())
    return Differs("handler", n, long(x.HandlerType()), long(y.HandlerType()));
  if (x.Scale() != y.Scale()) return Differs("media time scale", n, x.Scale(), y.Scale());
  // An ISO file names languages by their ISO codes: a host code without one is read as
  // unspecified.
  int16_t language = how.everyField || lvp::IsoOfHostLanguage(x.Language())
                         ? x.Language()
                         : lvp::kLanguageUnspecified;
  // The test uses the language expected of the reader, the message the one the written movie had;
  // the two differ when the code has no ISO counterpart.
  if (language != y.Language()) return Differs("language", n, x.Language(), y.Language());
  // Descriptions come before samples because a sample's description index means the same on both
  // sides only if the lists agree.
  if (std::string d = DescriptionsDiffer(n, x, y, how.descriptionBytes); !d.empty()) return d;
  if (std::string samples = SamplesDiffer(n, x, y); !samples.empty()) return samples;
  return EditsDiffer(n, a.Edits(), b.Edits());
}

}  // namespace

// The arguments are not interchangeable: `leftOut`, the language rule and the exemption for empty
// edit lists apply to the written movie.
std::string FirstDifference(const lv::MovieRecord& written, const lv::MovieRecord& readBack,
                            Comparison how, std::span<const uint32_t> leftOut) {
  if (written.Scale() != readBack.Scale())
    return "movie time scale " + std::to_string(written.Scale()) + " became " +
           std::to_string(readBack.Scale());
  std::vector<const lv::TrackRecord*> a = KeptTracks(written, how, leftOut);
  // Nothing is excused on this side: a track that the writer reported as left out but that is in
  // the file makes the counts differ.
  std::vector<const lv::TrackRecord*> b = KeptTracks(readBack, how, {});
  if (a.size() != b.size())
    return "track count " + std::to_string(a.size()) + " became " + std::to_string(b.size());
  // With tracks 1, 2 and 3 written and 2 left out, track 3 is paired with the second track read
  // back and reported as "track 2"; the ID check then confirms the pairing.
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::string d = TracksDiffer(i + 1, *a[i], *b[i], how); !d.empty()) return d;
    if (!how.everyField) continue;
    if (std::string d = HostFieldsDiffer(i + 1, *a[i], *b[i], a); !d.empty()) return d;
  }
  // The movie's own matrix and user data are compared only for a form that keeps every field, and
  // only once all tracks agree.
  if (!how.everyField) return {};
  if (std::string d = MatricesDiffer("movie", written.Matrix(), readBack.Matrix()); !d.empty())
    return d;
  return UserDataDiffer("movie", written.UserData(), readBack.UserData());
}

}  // namespace lvfuzz
