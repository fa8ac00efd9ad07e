/*
 * Turns a text track's samples into cues timed in movie milliseconds. ReadTextCues walks the edit
 * segments in movie order, clips each sample to the segment, reads its bytes through SampleBytes
 * and decodes them with TextOfSample. MovieMilliseconds then maps both clipped ends from media
 * time to movie time. A sample shown by several segments gives a cue for each, and the cues are
 * sorted by start at the end.
 */
#include "platform/export/TextCues.h"

#include <algorithm>
#include <string_view>

#include "base/ByteCursor.h"
#include "base/Utf8.h"
#include "host/HostErrors.h"
#include "platform/export/SampleBytes.h"
#include "platform/movie/Movie.h"
#include "platform/text/TextConverter.h"
#include "platform/text/TextEncodings.h"

namespace lvp {
namespace {

struct ByteOrderMark {
  uint8_t first, second;
  lv::TextEncoding encoding;
};
constexpr ByteOrderMark kMarks[] = {{0xFE, 0xFF, kEncodingUtf16BE}, {0xFF, 0xFE, kEncodingUtf16LE}};

// UTF-8 with a replacement character for each byte that starts no character.
std::string WellFormed(std::string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    std::optional<char32_t> cp = lv::NextCodePoint(text, pos);
    if (!cp) {
      cp = 0xFFFD;
      ++pos;
    }
    lv::AppendUtf8(out, *cp);
  }
  return out;
}

// "\r\n" and "\r" become "\n"; line breaks at the end go.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out += text[i];
      continue;
    }
    out += '\n';
    // Skipping the line feed of a pair keeps "\r\n" from becoming two breaks.
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Text without a byte order mark is taken as UTF-8. A marked text loses its two mark bytes before
// conversion, and one that fails to convert comes back empty, so ReadTextCues makes no cue of it.
std::string Utf8Of(std::span<const uint8_t> text) {
  for (const ByteOrderMark& mark : kMarks) {
    if (text.size() < 2 || text[0] != mark.first || text[1] != mark.second) continue;
    std::vector<uint8_t> utf8;
    if (ConvertText(mark.encoding, kEncodingUtf8, text.subspan(2), utf8) != lv::kNoErr) return {};
    return {utf8.begin(), utf8.end()};
  }
  return WellFormed({reinterpret_cast<const char*>(text.data()), text.size()});
}

// Milliseconds of movie time at media time `t` of a segment that starts at `movieStart`.
int64_t MovieMilliseconds(const EditSegment& segment, int64_t movieStart, int64_t t,
                          TimeScales scales) {
  // A rate of 0 counts as normal speed and a negative one by its size, which also keeps the
  // denominator from being 0 or negative through the rate.
  __int128 rate = segment.rate == 0  ? kNormalRate
                  : segment.rate < 0 ? -__int128(segment.rate)
                                     : __int128(segment.rate);
  // The fractions share one denominator and are rounded once, with 128 bits to hold the products.
  // With scales of 600 (movie) and 1000 (media), a segment at 1200 and a time 500 into its media
  // give 2500 ms at normal rate and 2250 ms at double rate.
  __int128 denominator = __int128(scales.movie) * scales.media * rate;
  __int128 numerator = (__int128(movieStart) * scales.media * rate +
                        __int128(t - segment.mediaTime) * kNormalRate * scales.movie) *
                       1000;
  return int64_t((numerator + denominator / 2) / denominator);
}

// Text that shows nothing: the gaps between a document's texts are often samples of blanks.
bool ShowsNothing(std::string_view text) {
  return text.find_first_not_of(" \t\n") == std::string_view::npos;
}

}  // namespace

// A sample is a 16-bit length and that many bytes of text; whatever follows is ignored. One too
// short for its stated length gives an empty string.
std::string TextOfSample(std::span<const uint8_t> sample) {
  lv::ByteCursor cursor(sample.data(), sample.size());
  uint16_t length = 0;
  lv::ByteCursor text;
  if (!cursor.Read16(length) || !cursor.Sub(length, text)) return {};
  return WithLineFeeds(Utf8Of({text.Current(), text.Remaining()}));
}

lv::OSErr ReadTextCues(const lv::TrackRecord& track, std::vector<TextCue>& cues) {
  cues.clear();
  const lv::MediaRecord* media = track.Media();
  if (!media) return lv::kNoErr;
  TimeScales scales{track.Movie().Scale(), media->Scale()};
  // Copied so that a segment covering the whole media can be added when there are no edits.
  std::vector<EditSegment> segments(track.Edits().Segments().begin(),
                                    track.Edits().Segments().end());
  // A track without edits shows its media as it is.
  if (segments.empty())
    segments.push_back({MediaToMovieDuration(media->DisplayEnd(), scales, kNormalRate), 0,
                        media->DisplayEnd(), kNormalRate});
  SampleBytes source(*media);
  std::vector<uint8_t> bytes;
  int64_t movieStart = 0;
  for (const EditSegment& segment : segments) {
    int64_t from = segment.mediaTime, to = segment.mediaTime + segment.mediaDuration;
    for (const Sample& sample : media->AllSamples()) {
      // An empty segment yields no cues, but only the inner loop is left, so its duration still
      // moves movieStart on.
      if (segment.Empty()) break;
      // A segment over media times 1000 to 3000 cuts a sample shown from 500 to 1500 down to 1000
      // to 1500. Samples wholly outside, or of no duration, are skipped before any read.
      int64_t start = std::max(sample.DisplayTime(), from);
      int64_t end = std::min(sample.DisplayTime() + sample.duration, to);
      if (start >= end) continue;
      // Cues gathered before a failed read stay in `cues`, unsorted, so the result counts only on
      // success.
      if (lv::OSErr error = source.Read(sample, bytes)) return error;
      std::string text = TextOfSample(bytes);
      if (ShowsNothing(text)) continue;
      cues.push_back({MovieMilliseconds(segment, movieStart, start, scales),
                      MovieMilliseconds(segment, movieStart, end, scales), std::move(text)});
    }
    movieStart += segment.duration;
  }
  // A stable sort keeps cues that start together in the order they were found.
  std::stable_sort(cues.begin(), cues.end(),
                   [](const TextCue& a, const TextCue& b) { return a.startMs < b.startMs; });
  return lv::kNoErr;
}

}  // namespace lvp
