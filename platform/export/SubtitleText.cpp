/*
 * Builds a whole subtitle file as one string: the style's header, then for each cue an optional
 * number, a time line, the text and a blank line. One loop serves both styles, and what differs
 * between them comes from a row of kStyles.
 */
#include "platform/export/SubtitleText.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace lvp {
namespace {

struct Escape {
  char c;
  std::string_view as;
};
constexpr Escape kWebVttEscapes[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}};

struct StyleRow {
  std::string_view header;
  bool numbered;
  char fractionSeparator;
  std::span<const Escape> escapes;
};

// Indexed by the value of SubtitleStyle, so the rows must stay in the enum's order.
constexpr StyleRow kStyles[] = {
    {"", true, ',', {}},                         // kSubRip
    {"WEBVTT\n\n", false, '.', kWebVttEscapes},  // kWebVtt
};

// With ',' 3723004 ms gives 01:02:03,004. Negative times become 0, and hours past 99 simply take
// more digits.
void AppendTime(std::string& out, int64_t ms, char separator) {
  if (ms < 0) ms = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02" PRId64 ":%02d:%02d%c%03d", ms / 3600000,
                int(ms / 60000 % 60), int(ms / 1000 % 60), separator, int(ms % 1000));
  out += text;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A blank line would end the cue, so the text's lines of nothing but blanks are left out.
void AppendText(std::string& out, std::string_view text, std::span<const Escape> escapes) {
  bool first = true;
  // The end is text.size() when no line feed is left, which moves `start` past the size and ends
  // the loop.
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (IsBlank(line)) continue;
    // The break goes before each kept line but the first, so dropped lines leave no gap: "a", a
    // blank line and "b" give "a\nb".
    if (!first) out += '\n';
    first = false;
    for (char c : line) {
      const Escape* escape = nullptr;
      for (const Escape& e : escapes)
        if (e.c == c) escape = &e;
      if (escape)
        out += escape->as;
      else
        out += c;
    }
  }
}

}  // namespace

std::string SubtitleFile(SubtitleStyle style, std::span<const TextCue> cues) {
  const StyleRow& row = kStyles[size_t(style)];
  std::string out(row.header);
  size_t number = 0;
  for (const TextCue& cue : cues) {
    if (row.numbered) out += std::to_string(++number) + "\n";
    AppendTime(out, cue.startMs, row.fractionSeparator);
    out += " --> ";
    AppendTime(out, cue.endMs, row.fractionSeparator);
    out += '\n';
    AppendText(out, cue.text, row.escapes);
    // The first break ends the text and the second makes the blank line that closes the cue.
    out += "\n\n";
  }
  return out;
}

}  // namespace lvp
