// The summary: a line per file, then a line per track with its kind, codec and stream facts.
#include <string>
#include <vector>

#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/FactText.h"
#include "tools/lvimport/FourCCText.h"
#include "tools/lvimport/Printer.h"

namespace lvimport {
namespace {

constexpr const char* kGap = "  ";

// Empty parts are skipped together with their gap, so a field that came out blank leaves no hole
// in the line: "a", "" and "b" give "a" and "b" with a single gap between them.
std::string Joined(const std::vector<std::string>& parts) {
  std::string line;
  for (const std::string& part : parts)
    if (!part.empty()) line += (line.empty() ? "" : kGap) + part;
  return line;
}

// Turns the calls of a walk over a file into lines of text. The file's line is held in head_ until
// NoMovie or BeginMovie prints it, because the duration at its end is known only once the movie
// is.
class SummaryPrinter final : public Printer {
 public:
  explicit SummaryPrinter(std::FILE* out) : out_(out) {}

  void BeginFile(const FileFacts& file) override {
    std::vector<std::string> parts = {file.file};
    if (file.brand) {
      std::string brand = FourCCToText(*file.brand);
      // Trailing spaces of a padded code go, so "M4V " becomes "M4V". For a code of spaces alone
      // npos + 1 wraps to 0 and the whole text is erased; Joined then drops the part.
      brand.erase(brand.find_last_not_of(' ') + 1);
      parts.push_back(brand);
    }
    if (file.fileSize) parts.push_back(std::to_string(*file.fileSize) + " bytes");
    if (file.bitRate) parts.push_back(BitRateText(*file.bitRate));
    if (file.result != 0)
      parts.push_back(std::string(DescribeResult(file.result).name) + " (" +
                      std::to_string(file.result) + ")");
    head_ = Joined(parts);
  }

  void NoMovie() override { Print(head_); }

  void BeginMovie(const MovieFacts& movie) override {
    // A zero scale must not reach the division. The cast keeps the fraction: 1500 units at scale
    // 600 are 2.5 seconds, not 2.
    if (movie.timeScale > 0 && movie.duration > 0)
      head_ += kGap + SecondsText(double(movie.duration) / movie.timeScale);
    Print(head_);
  }

  void BeginTrack(const TrackFacts& track) override {
    std::vector<std::string> parts;
    // A track without media is named through handler 0.
    parts.push_back(KindOfHandler(track.media ? track.media->handlerType : 0) + " #" +
                    std::to_string(track.index));
    if (track.stream) {
      parts.push_back(CodecText(track.stream->codec));
      for (const std::string& detail : StreamDetails(*track.stream)) parts.push_back(detail);
    }
    if (track.durationSeconds) parts.push_back(SecondsText(*track.durationSeconds));
    if (track.languageCode) parts.push_back(*track.languageCode);
    Print(kGap + Joined(parts));
  }

  void BeginSamples() override {}
  void Sample(const lvp::Sample&) override {}
  void EndSamples() override {}
  void EndTrack() override {}
  void EndMovie() override {}
  void EndFile(std::span<const lvp::Notice>) override { std::fflush(out_); }

  void Component(const ComponentFacts& c) override {
    Print(c.name + kGap + FourCCToText(c.description.componentType) + " " +
          FourCCToText(c.description.componentSubType));
  }

 private:
  void Print(const std::string& line) { std::fprintf(out_, "%s\n", line.c_str()); }

  std::FILE* out_;
  std::string head_;
};

}  // namespace

std::unique_ptr<Printer> MakeSummaryPrinter(std::FILE* out) {
  return std::make_unique<SummaryPrinter>(out);
}

}  // namespace lvimport
