#include "tools/lvimport/ResultSentence.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "base/ParseFailure.h"
#include "host/HostErrors.h"
#include "host/HostTypes.h"
#include "host/NoticeCodes.h"
#include "tools/lvimport/ErrorNames.h"

namespace lvimport {
namespace {

std::string TextOf(const lvp::Notice& notice, size_t i) {
  return i < notice.texts.size() ? notice.texts[i] : std::string();
}

// The texts of the notice: track ID, handler type, format.
std::string TrackAndFormat(const lvp::Notice& notice) {
  return "track " + TextOf(notice, 0) + " ('" + TextOf(notice, 1) + "' media) has the format '" +
         TextOf(notice, 2) + "'";
}

std::string UntranslatableTrack(const lvp::Notice& notice) {
  return TrackAndFormat(notice) + "; --lenient passes such a track over and imports the others";
}

// Only a lenient import that was left without any track fails with this notice.
std::string EveryTrackPassedOver(const lvp::Notice& notice) {
  return TrackAndFormat(notice) + ", and the lenient import passed over every track";
}

// The texts of the notice: the box's path, its offset in the file, the reason's name and its
// sentence.
std::string MalformedBox(const lvp::Notice& notice) {
  std::string offset = TextOf(notice, 1);
  uint64_t value = 0;
  auto [end, error] = std::from_chars(offset.data(), offset.data() + offset.size(), value);
  if (error == std::errc() && end == offset.data() + offset.size())
    offset = lv::GroupedNumber(value);
  return TextOf(notice, 0) + " at " + offset + ": " + TextOf(notice, 3);
}

// The notices that say more of why an import failed with a result.
struct Explanation {
  int32_t result;  // 0: any
  int32_t code;
  std::string (*text)(const lvp::Notice&);
};
constexpr Explanation kExplanations[] = {
    {0, lv::kUntranslatableTrack, &UntranslatableTrack},
    {0, lv::kUntranslatableTrackPassedOver, &EveryTrackPassedOver},
    {lv::kInvalidMovieResource, lv::kMalformedBox, &MalformedBox},
};

}  // namespace

std::string ResultSentence(int32_t result, std::span<const lvp::Notice> notices) {
  std::string sentence(DescribeResult(result).sentence);
  if (result == 0) return sentence;
  for (const Explanation& e : kExplanations) {
    if (e.result != 0 && e.result != result) continue;
    auto notice = std::find_if(notices.begin(), notices.end(), [&](const lvp::Notice& n) {
      return n.code == e.code && n.severity == lv::kSeverityWarning;
    });
    if (notice != notices.end()) return sentence + ": " + e.text(*notice);
  }
  return sentence;
}

}  // namespace lvimport
