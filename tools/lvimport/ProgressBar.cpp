/*
 * Formats import progress as a line of text and redraws it in place on a terminal. ProgressLine is
 * free of state; ProgressBar remembers the last line drawn, which lets Show skip unchanged lines
 * and Draw know how much old text to cover. Destroying the bar erases the line.
 */
#include "tools/lvimport/ProgressBar.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>

#include "host/ImportFlags.h"

namespace lvimport {
namespace {

constexpr size_t kBarWidth = 24;
constexpr size_t kLongestName = 24;
// Its three bytes count towards kLongestName.
constexpr std::string_view kCut = "...";

struct LoadStateWord {
  int32_t from;
  const char* word;
};

// Highest first; below the last the importer has not said.
constexpr LoadStateWord kLoadStateWords[] = {
    {lv::kLoadStateComplete, "complete"},
    {lv::kLoadStatePlayable, "playable"},
    {1, "loading"},
};

struct SizeUnit {
  int64_t bytes;
  const char* name;
};

// Largest first.
constexpr SizeUnit kUnits[] = {
    {int64_t(1) << 30, "GiB"},
    {int64_t(1) << 20, "MiB"},
    {int64_t(1) << 10, "KiB"},
};

std::string Bytes(int64_t count) {
  char text[32];
  for (const SizeUnit& unit : kUnits) {
    // The first unit that fits is used: 1536 becomes "1.5 KiB", while 1023 falls through to "1023
    // B".
    if (count >= unit.bytes) {
      std::snprintf(text, sizeof text, "%.1f %s", double(count) / double(unit.bytes), unit.name);
      return text;
    }
  }
  std::snprintf(text, sizeof text, "%" PRId64 " B", count);
  return text;
}

// The end of a long name, cut where a UTF-8 character begins.
std::string_view ShortName(std::string_view name) {
  if (name.size() <= kLongestName) return name;
  // A name of 30 bytes starts at 9, keeping its last 21. The loop then skips continuation bytes
  // (10xxxxxx), so the result may be shorter but begins with a whole character.
  size_t start = name.size() - (kLongestName - kCut.size());
  while (start < name.size() && (uint8_t(name[start]) & 0xC0) == 0x80) ++start;
  return name.substr(start);
}

const char* LoadStateText(int32_t loadState) {
  // The first threshold reached decides, so the table must stay in descending order. A state below
  // 1 gives null and the line ends without a word.
  for (const LoadStateWord& w : kLoadStateWords)
    if (loadState >= w.from) return w.word;
  return nullptr;
}

}  // namespace

std::string ProgressLine(std::string_view name, const lvp::ImportProgress& progress) {
  std::string_view shortName = ShortName(name);
  std::string line(shortName.size() < name.size() ? kCut : "");
  line += shortName;
  int64_t total = progress.fileBytes;
  // Clamped to 0..total, so that filled cannot exceed kBarWidth and the unsigned subtraction for
  // the dashes cannot wrap.
  int64_t arrived = total > 0 ? std::min(std::max<int64_t>(progress.availableBytes, 0), total) : 0;
  // Rounds down: 300 of 1000 bytes fill 300 * 24 / 1000 = 7 cells, beside a share of 30%.
  size_t filled = total > 0 ? size_t(arrived * int64_t(kBarWidth) / total) : 0;
  line += " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  char share[8];
  if (total > 0)
    std::snprintf(share, sizeof share, "%3d%%", int(arrived * 100 / total));
  else
    std::snprintf(share, sizeof share, "  ?%%");
  line += share;
  line += "  " + Bytes(arrived) + " of " + (total > 0 ? Bytes(total) : "?");
  if (const char* state = LoadStateText(progress.loadState)) line += std::string("  ") + state;
  return line;
}

void ProgressBar::Show(const lvp::ImportProgress& progress) {
  std::string line = ProgressLine(name_, progress);
  if (line != shown_) Draw(line);
}

void ProgressBar::Erase() {
  // With nothing shown, nothing is written, so erasing twice does no harm.
  if (!shown_.empty()) Draw("");
}

// A shorter line is padded so that nothing of the longer one stays behind it.
void ProgressBar::Draw(const std::string& line) {
  std::string padded = line;
  if (padded.size() < shown_.size()) padded.append(shown_.size() - padded.size(), ' ');
  std::fprintf(out_, "\r%s", padded.c_str());
  // The blanks leave the cursor at their end; a second return brings it back to the start.
  if (line.empty()) std::fputc('\r', out_);
  std::fflush(out_);
  // Kept without the padding, since Show compares it with a fresh line.
  shown_ = line;
}

}  // namespace lvimport
