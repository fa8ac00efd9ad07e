#include "platform/export/SubtitleText.h"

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

constexpr StyleRow kStyles[] = {
    {"", true, ',', {}},                         // kSubRip
    {"WEBVTT\n\n", false, '.', kWebVttEscapes},  // kWebVtt
};

void AppendTime(std::string& out, int64_t ms, char separator) {
  if (ms < 0) ms = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02" PRId64 ":%02d:%02d%c%03d", ms / 3600000,
                int(ms / 60000 % 60), int(ms / 1000 % 60), separator, int(ms % 1000));
  out += text;
}

// A blank line would end the cue, so line breaks in a row count as one.
void AppendText(std::string& out, std::string_view text, std::span<const Escape> escapes) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' && i > 0 && text[i - 1] == '\n') continue;
    const Escape* escape = nullptr;
    for (const Escape& e : escapes)
      if (e.c == c) escape = &e;
    if (escape)
      out += escape->as;
    else
      out += c;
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
    out += "\n\n";
  }
  return out;
}

}  // namespace lvp
