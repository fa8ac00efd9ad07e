/*
 * Computes the picture of a movie in one pass: the fixed frame, then the axis, then one lane per
 * track, then the fragment marks across the lanes. One scale, derived from the movie's duration,
 * turns movie time into pixels for edits, sync ticks and fragments, while cues use the same scale
 * expressed per millisecond. Each lane first resolves its track's edit segments, and media times
 * reach the picture through those segments. Items that would fall too close together are merged or
 * skipped against the last one drawn, so the loops depend on going from left to right.
 */
#include "tools/lvimport/TimelineLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/FourCCs.h"
#include "platform/codecs/CodecFacts.h"
#include "platform/export/TextCues.h"
#include "platform/movie/Media.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "platform/movie/Track.h"
#include "platform/text/HostLanguages.h"
#include "platform/text/UserDataText.h"
#include "tools/lvimport/FactText.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/MovieWalk.h"
#include "tools/lvimport/Utf8.h"

namespace lvimport {
namespace {

using namespace lv::fourcc_literals;

constexpr double kWidth = 1200;
constexpr double kPlotLeft = 250;
constexpr double kPlotRight = 1176;
constexpr double kAxisY = 92;
constexpr double kLanesTop = 104;
constexpr double kLaneHeight = 50;
constexpr double kLaneGap = 10;
constexpr double kBottomMargin = 16;
// Nearer than this many pixels, ticks, cues and fragment marks are drawn as one.
constexpr double kTickSpacing = 3;
constexpr double kCueSpacing = 6;
constexpr double kFragmentLabelSpacing = 48;
// An estimate of the width of one character of the pictures' small text, for cutting texts.
constexpr double kCharWidth = 6.4;
constexpr size_t kDetailLength = 160;

constexpr lv::FourCC kTitle = 0xA96E616D;  // '©nam'

struct Kind {
  lv::FourCC handler;
  const char* name;
};
constexpr std::array<Kind, 6> kKinds = {{{lv::handler::kVide, "video"},
                                         {lv::handler::kSoun, "sound"},
                                         {lv::handler::kText, "text"},
                                         {lv::handler::kSbtl, "subtitles"},
                                         {lv::handler::kHint, "hint"},
                                         {lv::handler::kSdsm, "scene"}}};

std::string KindOf(lv::FourCC handler) {
  for (const Kind& k : kKinds)
    if (k.handler == handler) return k.name;
  // A handler outside the table is shown as its quoted code, so an unfamiliar track still gets a
  // label.
  return QuotedFourCC(handler);
}

bool IsText(const lv::MediaRecord* media) {
  return media &&
         (media->HandlerType() == lv::handler::kText || media->HandlerType() == lv::handler::kSbtl);
}

std::string Printed(const char* format, double value) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), format, value);
  return text.data();
}

// Seconds as h:mm:ss.mmm, m:ss.mmm or s.mmm s.
std::string Duration(double seconds) {
  if (seconds < 60) return Printed("%.3f s", seconds);
  auto whole = int64_t(seconds);
  double fraction = seconds - double(whole);
  std::array<char, 48> text{};
  // The field width of 6 counts the point and three decimals, which pads the seconds to two
  // digits: 3723.25 gives 1, 2 and 3.25 and prints as 1:02:03.250.
  if (whole >= 3600)
    std::snprintf(text.data(), text.size(), "%lld:%02lld:%06.3f", (long long)(whole / 3600),
                  (long long)(whole / 60 % 60), double(whole % 60) + fraction);
  else
    std::snprintf(text.data(), text.size(), "%lld:%06.3f", (long long)(whole / 60),
                  double(whole % 60) + fraction);
  return text.data();
}

// The first characters of a text that fit in `width` pixels, on one line, with an ellipsis
// when it is cut.
std::string Beginning(const std::string& text, double width) {
  // A negative width is raised to zero first, because converting a negative double to size_t is
  // undefined. 70 pixels give 70 / 6.4 = 10.9, so room for 10 characters.
  auto room = size_t(std::max(0.0, std::floor(width / kCharWidth)));
  std::string line;
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = uint8_t(text[i]);
    // UTF-8 continuation bytes have the form 10xxxxxx. Only other bytes begin a character, so
    // counting and cutting happen at those and never split one.
    if ((byte & 0xC0) != 0x80) {
      // Reached only when a character beyond the room begins, so a text that fits exactly is left
      // whole. With room for 3, "abc" stays and "abcd" becomes "ab" and the ellipsis.
      if (characters == room) {
        if (room == 0) return {};
        // Make room for the ellipsis: drop the last character.
        while (!line.empty() && (uint8_t(line.back()) & 0xC0) == 0x80) line.pop_back();
        if (!line.empty()) line.pop_back();
        return line + "\u2026";
      }
      ++characters;
    }
    line += text[i] == '\n' || text[i] == '\r' || text[i] == '\t' ? ' ' : text[i];
  }
  return line;
}

std::string Cut(const std::string& text) {
  // The factor cancels the division in Beginning, which makes the limit kDetailLength characters
  // whatever the estimated character width is.
  return Beginning(text, kDetailLength * kCharWidth);
}

std::string RateText(lv::Fixed rate) {
  return "\u00D7" + Printed("%g", FixedToDouble(rate));
}

std::string CodecOf(const lv::MediaRecord& media) {
  if (media.Descriptions().empty()) return "no description";
  lvp::DescriptionFileForm form =
      lvp::SampleDescriptionFileForm(media.HandlerType(), media.Descriptions().front().bytes);
  return CodecText(lvp::DescribeCodec(media.HandlerType(), form.format, form.bytes));
}

std::string LanguageOf(const lv::MediaRecord& media) {
  std::optional<std::string_view> iso = lvp::IsoOfHostLanguage(media.Language());
  return iso ? std::string(*iso) : "language " + std::to_string(media.Language());
}

std::optional<std::string> TitleOf(const lv::MovieRecord& movie) {
  for (const lvp::UserDataItem& item : movie.UserData().Items()) {
    if (item.type != kTitle) continue;
    for (const lvp::UserDataText& t : item.texts)
      if (std::optional<std::string> text = lvp::UserDataTextToUtf8(t.language, t.text))
        if (!text->empty()) return ToUtf8(*text);
  }
  return std::nullopt;
}

// Maps movie time to pixels.
struct Scale {
  // A movie of 6000 units over the 926 pixels of the plot has about 0.154 pixels per unit, so time
  // 3000 falls at 250 + 463 = 713.
  double left;
  double pixelsPerUnit;  // per movie time unit
  double X(double movieTime) const { return left + movieTime * pixelsPerUnit; }
};

// The edits a track plays, or one segment of its whole media when it has none.
std::vector<lvp::EditSegment> SegmentsOf(const lv::TrackRecord& track) {
  // Copied so that a segment can be added for a track without edits, leaving the track itself
  // unchanged. Callers can then treat both sorts of track alike; a track with neither edits nor
  // displayed media gives an empty list.
  std::vector<lvp::EditSegment> segments(track.Edits().Segments().begin(),
                                         track.Edits().Segments().end());
  const lv::MediaRecord* media = track.Media();
  if (segments.empty() && media && media->DisplayEnd() > 0) {
    lvp::TimeScales scales{track.Movie().Scale(), media->Scale()};
    segments.push_back({lvp::MediaToMovieDuration(media->DisplayEnd(), scales, lvp::kNormalRate), 0,
                        media->DisplayEnd(), lvp::kNormalRate});
  }
  return segments;
}

// The movie time at which the track first shows media time `time`; none when no edit shows it.
std::optional<double> MovieTimeOf(std::span<const lvp::EditSegment> segments, int64_t time) {
  // Sums the durations of the segments passed so far. After an empty edit of 600 units, a segment
  // of 1200 units that plays media 0 to 48000 shows media time 24000 at 600 + 24000 * 1200 / 48000
  // = 1200.
  double start = 0;
  for (const lvp::EditSegment& s : segments) {
    if (!s.Empty() && s.mediaDuration > 0 && time >= s.mediaTime &&
        time < s.mediaTime + s.mediaDuration)
      return start + double(time - s.mediaTime) * double(s.duration) / double(s.mediaDuration);
    // Empty edits show no media but still take up movie time, so they move the start as well.
    start += double(s.duration);
  }
  return std::nullopt;
}

void LayOutEdits(std::span<const lvp::EditSegment> segments, const Scale& scale,
                 lv::TimeScale movieScale, Lane& lane) {
  double start = 0;
  for (const lvp::EditSegment& s : segments) {
    double x = scale.X(start), width = double(s.duration) * scale.pixelsPerUnit;
    start += double(s.duration);
    // Fetched anew for each segment, since push_back below may move the bars.
    EditBar* last = lane.edits.empty() ? nullptr : &lane.edits.back();
    // Segments too narrow to see join the narrow bar before them.
    if (width < 1 && last && (last->edits > 1 || last->width < 1)) {
      // Segments follow each other without gaps, so the distance from the bar's left edge to this
      // segment's right edge is the joined width: three segments of 0.4 pixels become one bar of
      // 1.2. A bar that already gathers several keeps taking narrow ones after it has grown past a
      // pixel.
      last->width = x + width - last->x;
      // A joined bar counts as empty only while all its segments are.
      last->empty = last->empty && s.Empty();
      ++last->edits;
      last->label = std::to_string(last->edits) + " edits";
      last->detail = last->label;
      continue;
    }
    EditBar bar{x, width, s.Empty(), 1, {}, {}};
    std::string seconds = Duration(double(s.duration) / double(movieScale));
    if (s.Empty()) {
      bar.label = "empty " + seconds;
      // The start was already moved past this segment, so its duration is taken off again to name
      // where it begins.
      bar.detail = "empty edit of " + seconds + " at " +
                   Duration((start - double(s.duration)) / double(movieScale));
    } else {
      bar.detail = seconds + " of media from " + std::to_string(s.mediaTime);
      if (s.rate != lvp::kNormalRate) {
        bar.label = RateText(s.rate);
        bar.detail += " at rate " + Printed("%g", FixedToDouble(s.rate));
      }
    }
    lane.edits.push_back(std::move(bar));
  }
}

// One tick per sync sample, but none nearer to the one before than kTickSpacing: the segments
// are walked a few pixels at a time, looking up the first sync sample of each step.
void LayOutSyncTicks(std::span<const lvp::EditSegment> segments, const lvp::SampleTable& samples,
                     const Scale& scale, Lane& lane) {
  const lvp::SyncTable& sync = samples.Sync();
  if (samples.Count() == 0 || sync.SyncCount() == 0) return;
  double start = 0;
  // Starts one spacing to the left of zero so that the first tick is not suppressed. It is kept
  // across segments, which holds the spacing where two edits meet too.
  double lastX = -kTickSpacing;
  for (const lvp::EditSegment& s : segments) {
    double x = scale.X(start), width = double(s.duration) * scale.pixelsPerUnit;
    start += double(s.duration);
    if (s.Empty() || s.mediaDuration <= 0 || width <= 0) continue;
    // Media time units per pixel of this segment. With 48000 units over 480 pixels it is 100, and
    // the step from pixel 3 to 6 covers media 300 to 600; a sync sample at 450 is drawn 4.5 pixels
    // into the segment.
    double perPixel = double(s.mediaDuration) / width;
    // The work grows with the width in pixels and not with the number of samples, which matters
    // for long media where each sample is a sync sample.
    for (double step = 0; step < width; step += kTickSpacing) {
      double from = double(s.mediaTime) + step * perPixel;
      double to = double(s.mediaTime) + std::min(width, step + kTickSpacing) * perPixel;
      uint32_t number = samples.NumberAtDecodeTime(int64_t(from));
      // Zero means that no sample was found at this time. Past the end of the media nothing more
      // can be drawn for the segment; otherwise the search begins at the first sample.
      if (number == 0) {
        if (from >= double(samples.DecodeDuration())) break;
        number = 1;
      }
      // A sync sample that began in an earlier step was drawn there.
      uint32_t index = sync.NextSync(number - 1);
      // Indexes count from 0 and sample numbers from 1, hence the + 1. The first step is exempt: a
      // sync sample that began before the edit is kept and drawn at the edit's left edge, because
      // its time is raised to `from` below.
      if (index < sync.Count() && double(samples.DecodeTimeOf(index + 1)) < from && step > 0)
        index = sync.NextSync(index + 1);
      // No sync sample is left in the media after this point. Only this segment ends, as a later
      // edit may play earlier media again.
      if (index >= sync.Count()) break;
      double time = std::max(from, double(samples.DecodeTimeOf(index + 1)));
      // The sample found lies in a later step, which will look it up itself.
      if (time >= to) continue;
      double tick = x + (time - double(s.mediaTime)) / perPixel;
      if (tick < lastX + kTickSpacing) continue;
      lane.syncTicks.push_back(tick);
      lastX = tick;
    }
  }
}

void LayOutCues(const lv::TrackRecord& track, double pixelsPerMs, Lane& lane) {
  std::vector<lvp::TextCue> cues;
  if (lvp::ReadTextCues(track, cues) != 0) return;
  std::vector<std::string> texts;
  for (lvp::TextCue& cue : cues) {
    double x = kPlotLeft + double(cue.startMs) * pixelsPerMs;
    // At least two pixels wide, so that a very short cue can still be seen.
    double width = std::max(2.0, double(cue.endMs - cue.startMs) * pixelsPerMs);
    std::string text = ToUtf8(cue.text);
    std::string when =
        Duration(double(cue.startMs) / 1000) + " to " + Duration(double(cue.endMs) / 1000);
    // Measured from the left edge of the last box, not from its latest cue, so a dense run becomes
    // several boxes. With cues at 300, 304 and 307, the second joins the first and the third
    // starts a new box.
    if (!lane.cues.empty() && x < lane.cues.back().x + kCueSpacing) {
      CueBox& last = lane.cues.back();
      last.width = std::max(last.width, x + width - last.x);
      ++last.cues;
      last.detail = std::to_string(last.cues) + " cues";
      // Cleared, not removed: texts must keep one entry per box for the loop below, and a box of
      // several cues shows no text.
      texts.back().clear();
      continue;
    }
    lane.cues.push_back({x, width, 1, {}, when + ": " + Cut(text)});
    texts.push_back(std::move(text));
  }
  // A text may run on past its cue's end, up to the next cue.
  for (size_t i = 0; i < lane.cues.size(); ++i) {
    // The last cue has no neighbour and may run to just short of the picture's right edge. Between
    // cues 40 pixels apart, 34 remain after the margin, enough for 5 characters.
    double end = i + 1 < lane.cues.size() ? lane.cues[i + 1].x : kWidth - 4;
    lane.cues[i].text = Beginning(texts[i], end - lane.cues[i].x - 6);
  }
}

// Where the first sample of each fragment falls: the earliest movie time, over the tracks, of a
// sample whose data lies after the fragment's 'moof' box (a fragment's data follow its box).
void LayOutFragments(const lv::MovieRecord& movie, std::span<const uint64_t> offsets,
                     const Scale& scale, TimelineLayout& layout) {
  std::vector<std::vector<lvp::EditSegment>> segments;
  // Worked out once per track and in track order, because the search below uses the same index for
  // both lists.
  for (const auto& track : movie.Tracks()) segments.push_back(SegmentsOf(*track));
  double lastLabel = -kFragmentLabelSpacing;
  for (size_t f = 0; f < offsets.size(); ++f) {
    std::optional<double> earliest;
    for (size_t t = 0; t < movie.Tracks().size(); ++t) {
      const lv::MediaRecord* media = movie.Tracks()[t]->Media();
      // The offsets are positions in the source file, so a media whose bytes are held in memory
      // takes no part.
      if (!media || !media->MemoryBytes().empty()) continue;
      const lvp::SampleTable& samples = media->Samples();
      uint32_t low = 1,
               high = samples.Count() + 1;  // the first sample after the box is in [low, high)
      // The binary search needs data offsets that rise with the sample number. For samples at 100,
      // 500 and 900 and a box at 400 it ends with low at 2; when none lies after the box, low ends
      // at Count() + 1.
      while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (samples.At(middle).dataOffset > offsets[f])
          high = middle;
        else
          low = middle + 1;
      }
      if (low > samples.Count()) continue;
      lvp::Sample first = samples.At(low);
      std::optional<double> time = MovieTimeOf(segments[t], first.DisplayTime());
      if (time && (!earliest || *time < *earliest)) earliest = time;
    }
    // A fragment whose samples no edit shows gets no mark, but the numbers of later ones still
    // count it.
    if (!earliest) continue;
    double x = scale.X(*earliest);
    if (!layout.fragments.empty() && x < layout.fragments.back().x + kTickSpacing) {
      ++layout.fragments.back().fragments;
      continue;
    }
    // Marks are drawn closer together than labels. With marks at 250, 280 and 300, the first and
    // third are labelled, since the distance is taken from the last labelled mark.
    bool labelled = x >= lastLabel + kFragmentLabelSpacing;
    if (labelled) lastLabel = x;
    layout.fragments.push_back({x, uint32_t(f + 1), 1, labelled});
  }
}

Lane LayOutLane(const lv::TrackRecord& track, double y, const Scale& scale, double pixelsPerMs) {
  Lane lane;
  lane.trackID = track.ID();
  lane.y = y;
  const lv::MediaRecord* media = track.Media();
  // Built by appending to a string made whole: GCC 12 draws a false -Wrestrict from string
  // concatenations here in optimised builds.
  std::string label(1, '#');
  label += std::to_string(track.ID());
  label += ' ';
  label += media ? KindOf(media->HandlerType()) : std::string("no media");
  lane.label = std::move(label);
  if (media) {
    const lvp::SampleTable& samples = media->Samples();
    lane.detail = CodecOf(*media) + " \u00B7 " + LanguageOf(*media) + " \u00B7 " +
                  std::to_string(samples.Count()) + " samples";
    if (!IsText(media)) lane.detail += ", " + std::to_string(samples.Sync().SyncCount()) + " sync";
  }
  if (!track.Enabled()) lane.detail += " \u00B7 disabled";
  std::vector<lvp::EditSegment> segments = SegmentsOf(track);
  LayOutEdits(segments, scale, track.Movie().Scale(), lane);
  // A track without media passes through both tests and keeps only its edit bars.
  if (IsText(media))
    LayOutCues(track, pixelsPerMs, lane);
  else if (media)
    LayOutSyncTicks(segments, media->Samples(), scale, lane);
  return lane;
}

}  // namespace

double AxisStep(double seconds) {
  constexpr std::array<double, 24> kSteps = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,  0.2,
                                             0.5,   1,     2,     5,    10,   15,   30,   60,
                                             120,   300,   600,   900,  1200, 1800, 3600, 7200};
  // The steps must stay in ascending order, as the first that fits wins: 95 seconds need 19 steps
  // of 5 but 9.5 of 10, so the step is 10.
  for (double step : kSteps)
    if (seconds / step <= 10) return step;
  // Beyond 72000 seconds the step is a whole number of hours: 100000 seconds give 2.78, rounded up
  // to 3 hours.
  return std::ceil(seconds / 10 / 3600) * 3600;
}

std::string AxisLabel(double seconds, double step, double span) {
  std::array<char, 32> text{};
  if (step < 1) {
    // The decimals needed to write the step: 0.05 gives 1.3, rounded up to 2. The small
    // subtraction keeps a power of ten such as 0.01 from gaining a digit through rounding error.
    int decimals = int(std::ceil(-std::log10(step) - 1e-9));
    std::snprintf(text.data(), text.size(), "%.*f s", decimals, seconds);
    return text.data();
  }
  // Rounded, not truncated, so that a product a hair below a whole second does not lose that
  // second.
  auto whole = (long long)std::llround(seconds);
  // One form along the whole axis: seconds below a minute, else minutes, else hours.
  if (span < 60)
    std::snprintf(text.data(), text.size(), "%lld s", whole);
  else if (span < 3600)
    std::snprintf(text.data(), text.size(), "%lld:%02lld", whole / 60, whole % 60);
  else
    std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
  return text.data();
}

TimelineLayout LayOutTimeline(const lv::MovieRecord& movie, const TimelineSource& source) {
  TimelineLayout layout;
  layout.width = kWidth;
  layout.plotLeft = kPlotLeft;
  layout.plotRight = kPlotRight;
  layout.axisY = kAxisY;
  layout.lanesTop = kLanesTop;
  layout.laneHeight = kLaneHeight;
  // A movie without tracks still gets the height of one lane.
  size_t lanes = std::max<size_t>(1, movie.TrackCount());
  // The gap after the last lane is taken off: three lanes end at 104 + 180 - 10 = 274.
  layout.lanesBottom = kLanesTop + double(lanes) * (kLaneHeight + kLaneGap) - kLaneGap;
  layout.height = layout.lanesBottom + kBottomMargin;

  // Replaces a time scale that is not positive, because the duration is divided by it to get
  // seconds.
  lv::TimeScale movieScale = movie.Scale() > 0 ? movie.Scale() : 600;
  double span = double(movie.Duration());
  if (span <= 0) span = movieScale;  // an empty movie still gets a second of axis
  double seconds = span / double(movieScale);
  Scale scale{kPlotLeft, (kPlotRight - kPlotLeft) / span};

  layout.title = TitleOf(movie).value_or(ToUtf8(source.name));
  std::optional<lv::FourCC> brand = BrandOf(movie);
  // Uses the movie's own duration and not the span, so an empty movie reads as 0.000 s although
  // its axis covers a second.
  layout.facts = "duration " + Duration(double(movie.Duration()) / double(movieScale)) +
                 " \u00B7 brand " + (brand ? QuotedFourCC(*brand) : "none") +
                 " \u00B7 time scale " + std::to_string(movieScale) + " \u00B7 " +
                 std::to_string(movie.TrackCount()) +
                 (movie.TrackCount() == 1 ? " track" : " tracks");
  if (!source.fragmentOffsets.empty())
    layout.facts += " \u00B7 " + std::to_string(source.fragmentOffsets.size()) + " fragments";

  double step = AxisStep(seconds);
  // Each tick is computed from its index, so errors do not add up along the axis. The tolerance
  // keeps the tick at the very end: 10 seconds with a step of 1 give 11 ticks, from 0 to 10.
  for (int64_t k = 0; double(k) * step <= seconds * (1 + 1e-9); ++k)
    layout.ticks.push_back({scale.X(double(k) * step * double(movieScale)),
                            AxisLabel(double(k) * step, step, seconds)});

  // Cue times are in milliseconds, so the scale is converted once here: 10 seconds over 926 pixels
  // give 0.0926 pixels per millisecond.
  double pixelsPerMs = scale.pixelsPerUnit * double(movieScale) / 1000;
  double y = kLanesTop;
  for (const auto& track : movie.Tracks()) {
    layout.lanes.push_back(LayOutLane(*track, y, scale, pixelsPerMs));
    y += kLaneHeight + kLaneGap;
  }
  LayOutFragments(movie, source.fragmentOffsets, scale, layout);
  return layout;
}

}  // namespace lvimport
