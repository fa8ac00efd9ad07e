// The readable form: one block per file, indented by level, a line per thing.
#include <cinttypes>
#include <cstdarg>
#include <string>
#include <type_traits>

#include "platform/movie/Track.h"
#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/FactText.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/Hex.h"
#include "tools/lvimport/Printer.h"

namespace lvimport {
namespace {

// A code with a control byte in it reads better as a number.
std::string Code(lv::FourCC code) {
  // The bytes are tested from the highest down, and a single control byte turns the whole code
  // into hex: 0 prints as 0x00000000. Bytes of 0x80 and above pass the test and are left to
  // QuotedFourCC.
  for (int shift = 24; shift >= 0; shift -= 8) {
    auto byte = uint8_t(code >> shift);
    if (byte < 0x20 || byte == 0x7F) {
      char number[16];
      std::snprintf(number, sizeof number, "0x%08" PRIX32, code);
      return number;
    }
  }
  return QuotedFourCC(code);
}

// Each item after a space. Built by appending: `" " + std::string&&` draws a false -Wrestrict
// from GCC 12 in optimised builds.
template <class Items>
std::string SpaceSeparated(const Items& items) {
  // An empty list gives an empty string, which is why callers' formats put no space of their own
  // after the colon.
  std::string joined;
  for (const auto& item : items) {
    joined += ' ';
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(item)>>)
      joined += std::to_string(item);
    else
      joined += item;
  }
  return joined;
}

// The text brings its own leading space and brackets, so callers put it straight after the number.
// A scale of zero or less gives nothing, which also keeps the division sound. 1500 at scale 600 is
// 2.5 seconds; the clock form is added only when ClockText returns one.
std::string Seconds(int64_t duration, lv::TimeScale scale) {
  if (scale <= 0) return "";
  double seconds = double(duration) / scale;
  std::string clock = ClockText(seconds);
  return " (" + SecondsText(seconds) + (clock.empty() ? "" : ", " + clock) + ")";
}

// 8.8 fixed point: full volume reads 1.0.
std::string VolumeText(int16_t volume) {
  char text[32];
  // %g alone would print a whole volume without its decimal: 256 gives "1.0" through %.1f, while
  // 128 gives "0.5" through %g.
  std::snprintf(text, sizeof text, volume % 256 ? "%g" : "%.1f", volume / 256.0);
  return text;
}

// Columns 0 and 1 are 16.16, column 2 is 2.30.
std::string MatrixText(const lv::MatrixRecord& m) {
  if (lvp::IsIdentity(m)) return "identity";
  std::string text = "[";
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      char value[32];
      double scale = column == 2 ? double(1 << 30) : 65536.0;
      // The separator comes before each value: none for the first, "; " where a later row starts,
      // a space between columns. In the last column 0x40000000 prints as 1, as 0x00010000 does in
      // the other two.
      std::snprintf(value, sizeof value, "%s%g", row || column ? (column ? " " : "; ") : "",
                    m.matrix[row][column] / scale);
      text += value;
    }
  return text + "]";
}

// Prints as the calls arrive and keeps only what later calls need: BeginFile's result for EndFile,
// BeginMovie's time scale for the track durations, and BeginTrack's media time scale for the
// sample times. The calls must therefore come in that nesting order.
class TreePrinter final : public Printer {
 public:
  // The stream is borrowed: it is flushed here but not closed, and must outlive the printer.
  explicit TreePrinter(std::FILE* out) : out_(out) {}

  void BeginFile(const FileFacts& file) override {
    result_ = file.result;
    Line(0, "%s", file.file.c_str());
    if (file.component)
      Line(1, "importer  %s %s %s", Code(file.component->componentType).c_str(),
           Code(file.component->componentSubType).c_str(),
           Code(file.component->componentManufacturer).c_str());
    else
      Line(1, "importer  none");
    ErrorName name = DescribeResult(file.result);
    Line(1, "result    %" PRId32 " %s, flags 0x%08" PRIX32, file.result,
         std::string(name.name).c_str(), uint32_t(file.resultFlags));
    if (file.brand) Line(1, "brand     %s", Code(*file.brand).c_str());
  }

  void NoMovie() override { Line(1, "no movie"); }

  void BeginMovie(const MovieFacts& movie) override {
    // Track durations count in the movie's time scale, so this has to be set before the first
    // BeginTrack.
    scale_ = movie.timeScale;
    Line(1, "movie     time scale %" PRId32 ", duration %" PRId64 "%s", movie.timeScale,
         movie.duration, Seconds(movie.duration, movie.timeScale).c_str());
    Line(2, "bounds  top %d, left %d, bottom %d, right %d", movie.bounds.top, movie.bounds.left,
         movie.bounds.bottom, movie.bounds.right);
    Line(2, "matrix  %s", MatrixText(movie.matrix).c_str());
    for (const UserDataFacts& item : movie.userData) {
      std::string language = item.language ? ", language " + std::to_string(*item.language) : "";
      // An item with text shows it in quotes; one without falls back to its decoded values.
      std::string shown = item.text ? "\"" + *item.text + "\"" : UserDataValuesText(item);
      Line(2, "user data %s #%zu%s: %s", Code(item.type).c_str(), item.index, language.c_str(),
           shown.c_str());
    }
  }

  void BeginTrack(const TrackFacts& track) override {
    Line(2, "track %zu  id %" PRIu32 ", %s, %g x %g, layer %d, volume %s, duration %" PRId64 "%s",
         track.index, track.id, track.enabled ? "enabled" : "disabled", track.width, track.height,
         track.layer, VolumeText(track.volume).c_str(), track.duration,
         Seconds(track.duration, scale_).c_str());
    if (track.stream) Line(3, "codec   %s", StreamLine(track).c_str());
    Line(3, "matrix  %s", MatrixText(track.matrix).c_str());
    // The references must be present even for a track that has none; an empty set prints no lines.
    for (const auto& [type, ids] : *track.references) {
      std::string list = SpaceSeparated(ids);
      Line(3, "references %s:%s", Code(type).c_str(), list.c_str());
    }
    for (const EditFacts& edit : track.edits) {
      // A negative media time marks an edit that shows no media, so its media time and rate are
      // left out.
      if (edit.mediaTime < 0)
        Line(3, "edit    duration %" PRId64 ", empty", edit.duration);
      else
        Line(3, "edit    duration %" PRId64 ", media time %" PRId64 ", rate %g", edit.duration,
             edit.mediaTime, edit.rate);
    }
    if (!track.media) {
      Line(3, "no media");
      return;
    }
    const MediaFacts& media = *track.media;
    // Samples are timed in the media's own scale, which may differ from the movie's, so it is kept
    // for SampleWithText.
    mediaScale_ = media.timeScale;
    Line(3, "media   %s, time scale %" PRId32 ", duration %" PRId64 "%s, language %d",
         Code(media.handlerType).c_str(), media.timeScale, media.duration,
         Seconds(media.duration, media.timeScale).c_str(), media.language);
    if (media.dataReference)
      Line(4, "data reference %s %s", Code(media.dataReference->type).c_str(),
           media.dataReference->detail.value_or("").c_str());
    for (const DescriptionFacts& d : media.descriptions)
      Line(4, "description %zu  %s, %zu bytes: %s", d.index, Code(d.format).c_str(),
           d.fileBytes.size(), Hex(d.fileBytes).c_str());
    Line(4, "samples %" PRIu32, media.sampleCount);
  }

  void BeginSamples() override {}

  // Both kinds of sample share one format; without a text the ", text" part disappears.
  void Sample(const lvp::Sample& s) override { SampleWithText(s, std::nullopt); }

  void SampleWithText(const lvp::Sample& s, const std::optional<std::string>& text) override {
    std::string bytes = s.inMemory ? " bytes " + Hex(s.bytes) : "";
    std::string times = SampleTimes(s, mediaScale_);
    std::string shown = text ? ", text " + QuotedLine(*text) : "";
    Line(5,
         "%" PRIu32 "  offset %" PRIu64 ", size %" PRIu32 ", duration %" PRId64
         ", composition offset %" PRId64 "%s, %s, description %" PRIu32 "%s%s",
         s.number, s.dataOffset, s.size, s.duration, s.compositionOffset, times.c_str(),
         s.sync ? "sync" : "not sync", s.descriptionIndex, bytes.c_str(), shown.c_str());
  }

  void EndSamples() override {}
  void EndTrack() override {}
  void EndMovie() override {}

  void EndFile(std::span<const lvp::Notice> notices) override {
    for (const lvp::Notice& n : notices) {
      std::string severity(SeverityWord(n.severity));
      std::string texts;
      // The first text follows a colon and later ones a semicolon: "a" and "b" become ": a; b".
      for (const std::string& t : n.texts) texts += (texts.empty() ? ": " : "; ") + t;
      ErrorName name = DescribeNotice(n.code, n.severity, result_);
      // The name and sentence are passed with their lengths, so neither needs a terminating zero.
      Line(1, "%s %" PRId32 "%s (%.*s: %.*s)", severity.c_str(), n.code, texts.c_str(),
           int(name.name.size()), name.name.data(), int(name.sentence.size()),
           name.sentence.data());
    }
    // Flushing here hands over each file's block as soon as it is complete, whatever happens
    // during the next one.
    std::fflush(out_);
  }

  void Component(const ComponentFacts& c) override {
    Line(0, "%s  %s %s %s, version 0x%08" PRIX32, c.name.c_str(),
         Code(c.description.componentType).c_str(), Code(c.description.componentSubType).c_str(),
         Code(c.description.componentManufacturer).c_str(), uint32_t(c.version));
    Line(1, "MIME types:%s", SpaceSeparated(c.mimeTypes).c_str());
    Line(1, "extensions:%s", SpaceSeparated(c.extensions).c_str());
    Line(1, "selectors:%s", SpaceSeparated(c.selectors).c_str());
    std::fflush(out_);
  }

 private:
  // The attribute's positions count the implicit `this` as 1, so the format is 3 and its arguments
  // start at 4. It lets the compiler check every call.
  __attribute__((format(printf, 3, 4))) void Line(int level, const char* format, ...) {
    // An empty string padded to twice the level makes the indent: level 2 gives four spaces, level
    // 0 none.
    std::fprintf(out_, "%*s", level * 2, "");
    va_list args;
    va_start(args, format);
    std::vfprintf(out_, format, args);
    va_end(args);
    std::fputc('\n', out_);
  }

  std::FILE* out_;
  // Zero until a movie begins, for which Seconds prints nothing.
  lv::TimeScale scale_ = 0;
  lv::TimeScale mediaScale_ = 0;
  int32_t result_ = 0;  // of the file being printed: it tells some notices' posters
};

}  // namespace

std::unique_ptr<Printer> MakeTreePrinter(std::FILE* out) {
  return std::make_unique<TreePrinter>(out);
}

}  // namespace lvimport
