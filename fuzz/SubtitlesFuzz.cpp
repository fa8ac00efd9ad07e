// SubRip and WebVTT from each text track that the TeXML importer makes of the input: a written
// file is well-formed UTF-8 that a reader takes apart into exactly the cues of the track, at
// their times and in time order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"
#include "fuzz/FuzzSupport.h"
#include "host/HostErrors.h"
#include "platform/export/MovieExport.h"
#include "platform/export/TextCues.h"

namespace {

using namespace lv::fourcc_literals;

// One output format: the file name given to the export and the form its reader then demands. The
// two requests for a track differ only in this name.
struct Style {
  const char* file;
  std::string_view header;
  bool numbered;
  char fractionSeparator;
  bool arrowsEscaped;  // cue text may not hold "-->"
};
// The WebVTT header includes its blank line, so the text after it starts directly with the first
// cue's times.
constexpr Style kStyles[] = {
    {"out.srt", "", true, ',', false},
    {"out.vtt", "WEBVTT\n\n", false, '.', true},
};

// The file's lines, split at '\n'; the text after the last '\n' is a line too.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0;;) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // Reached even for empty text, so the result has at least one line. "a\n" gives "a" and "",
      // which lets ReadCues tell a final line break by an empty last line.
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Readers take a line of nothing but blanks for the blank line that ends a cue.
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool Digits(std::string_view text) {
  // Refusing empty text, signs and blanks here means std::stoll in TimeOf is given nothing but
  // digits.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// "hh:mm:ss,mmm" (two or more hour digits) in milliseconds; none when it is not one.
std::optional<int64_t> TimeOf(std::string_view text, char fractionSeparator) {
  size_t colon = text.find(':');
  // Exactly ten characters run from the first colon to the end, as in "01:02:03,004" with its
  // colon at 2 and size 12. This keeps the fixed offsets below in range and refuses trailing text.
  if (colon == std::string_view::npos || colon < 2 || text.size() != colon + 10) return {};
  std::string_view hours = text.substr(0, colon), minutes = text.substr(colon + 1, 2),
                   seconds = text.substr(colon + 4, 2), millis = text.substr(colon + 7, 3);
  // Twelve hour digits come to less than 3.6e18 milliseconds, which still fits in int64_t.
  if (text[colon + 3] != ':' || text[colon + 6] != fractionSeparator || !Digits(hours) ||
      !Digits(minutes) || !Digits(seconds) || !Digits(millis) || hours.size() > 12)
    return {};
  auto number = [](std::string_view digits) { return std::stoll(std::string(digits)); };
  if (number(minutes) > 59 || number(seconds) > 59) return {};
  // "01:02:03,004" gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, so 3723004.
  return ((number(hours) * 60 + number(minutes)) * 60 + number(seconds)) * 1000 + number(millis);
}

struct ReadCue {
  int64_t startMs;
  int64_t endMs;
};

// Takes the file apart as a strict reader does; fails the target on anything out of form.
std::vector<ReadCue> ReadCues(std::string_view file, const Style& style) {
  // The loop has no step of its own: NextCodePoint moves `at` forward.
  for (size_t at = 0; at < file.size();)
    lvfuzz::Require(lv::NextCodePoint(file, at).has_value(), "the file is UTF-8", long(at));
  lvfuzz::Require(file.starts_with(style.header), "the file starts with its header");
  lvfuzz::Require(file.find('\r') == std::string_view::npos, "line breaks are line feeds");
  std::vector<std::string_view> lines = LinesOf(file.substr(style.header.size()));
  lvfuzz::Require(lines.back().empty(), "the file ends with a line break");
  // Drops the empty piece after the last line break. A file with only its header leaves no lines
  // here and reads as no cues.
  lines.pop_back();
  std::vector<ReadCue> cues;
  for (size_t line = 0; line < lines.size();) {
    if (style.numbered) {
      lvfuzz::Require(lines[line] == std::to_string(cues.size() + 1), "cues are numbered",
                      long(cues.size() + 1));
      ++line;
    }
    // A file may stop right after a cue number, so this has to come before the times are read.
    lvfuzz::Require(line < lines.size(), "a cue has its times");
    std::string_view timing = lines[line++];
    size_t arrow = timing.find(" --> ");
    lvfuzz::Require(arrow != std::string_view::npos, "a cue's times are joined by an arrow");
    std::optional<int64_t> start = TimeOf(timing.substr(0, arrow), style.fractionSeparator);
    // Five is the length of " --> ". Since TimeOf refuses trailing text, anything after the end
    // time on this line fails too.
    std::optional<int64_t> end = TimeOf(timing.substr(arrow + 5), style.fractionSeparator);
    lvfuzz::Require(start && end, "a cue's times are times", long(cues.size() + 1));
    size_t firstText = line;
    for (; line < lines.size() && !IsBlank(lines[line]); ++line)
      lvfuzz::Require(!style.arrowsEscaped || lines[line].find("-->") == std::string_view::npos,
                      "cue text holds no arrow");
    lvfuzz::Require(line > firstText, "a cue has text", long(cues.size() + 1));
    // The loop above also stops at a line of blanks, but only a truly empty line passes here. A
    // text line of spaces, which would cut the cue short for a reader, therefore fails.
    lvfuzz::Require(line < lines.size() && lines[line].empty(), "a blank line ends a cue");
    ++line;
    cues.push_back({*start, *end});
  }
  return cues;
}

// Exports the track once per style and compares what ReadCues finds with the cues that
// ReadTextCues takes directly from the track.
void CheckTrackSubtitles(const lv::MovieRecord& movie, const lv::TrackRecord& track) {
  std::vector<lvp::TextCue> expected;
  // Judged only after the export: a track that cannot be read is accepted only if the export
  // answers kFormCannotHoldTrack.
  bool readable = lvp::ReadTextCues(track, expected) == 0;
  for (const Style& style : kStyles) {
    lvp::ExportRequest request;
    request.path = lvfuzz::OutputFolder() + "/" + style.file;
    request.trackID = track.ID();
    lvp::ExportOutcome written = lvp::ExportMovie(movie, request);
    // The count holds only if the folder is empty before each export, which is why the file is
    // removed below once its bytes are read.
    lvfuzz::Require(lvfuzz::FilesIn(lvfuzz::OutputFolder()) == (written.result == 0 ? 1u : 0u),
                    "a write leaves its file when it succeeds and nothing when it fails",
                    written.result);
    if (written.result == lv::kFormCannotHoldTrack) continue;  // not a 3GPP text track
    lvfuzz::Require(written.result == 0 && readable, "a text track's subtitles are written",
                    written.result);
    lvfuzz::Bytes bytes = lvfuzz::FileBytes(request.path);
    std::filesystem::remove(request.path);
    std::vector<ReadCue> cues =
        ReadCues({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, style);
    // Equal counts also keep expected[i] in range in the loop below.
    lvfuzz::Require(cues.size() == expected.size(), "every cue of the track is read back",
                    long(cues.size()));
    for (size_t i = 0; i < cues.size(); ++i) {
      lvfuzz::Require(cues[i].startMs <= cues[i].endMs, "a cue ends after it starts", long(i + 1));
      lvfuzz::Require(i == 0 || cues[i - 1].startMs <= cues[i].startMs, "cues are in time order",
                      long(i + 1));
      // Subtitle times cannot be negative, so a cue from -500 to 1000 is expected back as 0 to
      // 1000.
      lvfuzz::Require(cues[i].startMs == std::max<int64_t>(expected[i].startMs, 0) &&
                          cues[i].endMs == std::max<int64_t>(expected[i].endMs, 0),
                      "a cue keeps its times", long(i + 1));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lvfuzz::RegisterComponents();
  // Declared before the importer so that it is destroyed after it, as is the movie: the instance
  // may hold on to both until it closes.
  lvfuzz::MemoryData input({data, size});
  lvp::MovieOwner movie = lvp::MakeMovie();
  lvfuzz::Importer importer("TEXT"_4cc, "tx3g"_4cc);
  int32_t flags = 0;
  lv::ComponentResult imported = importer.ImportFromDataRef(input.ref(), movie.get(), 0, &flags);
  lvfuzz::ForgetNotices();
  // A refused input is a normal outcome; only the tracks of a successful import are checked.
  if (imported != 0) return 0;
  for (const auto& track : movie->Tracks()) CheckTrackSubtitles(*movie, *track);
  return 0;
}
