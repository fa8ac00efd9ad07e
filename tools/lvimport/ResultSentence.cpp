/*
 * Builds the sentence for an import's result, starting from the text for the code. When the import
 * failed and a warning tells of an untranslatable track, the track's details and the --lenient
 * hint follow after a colon.
 */
#include "tools/lvimport/ResultSentence.h"

#include <algorithm>

#include "host/HostTypes.h"
#include "host/NoticeCodes.h"
#include "tools/lvimport/ErrorNames.h"

namespace lvimport {
namespace {

// The texts of the notice: track ID, handler type, format.
std::string UntranslatableTrack(const lvp::Notice& notice) {
  // A notice with fewer texts yields empty strings here instead of an access past the end.
  auto text = [&](size_t i) { return i < notice.texts.size() ? notice.texts[i] : std::string(); };
  return "track " + text(0) + " ('" + text(1) + "' media) has the format '" + text(2) +
         "'; --lenient passes such a track over and imports the others";
}

}  // namespace

std::string ResultSentence(int32_t result, std::span<const lvp::Notice> notices) {
  std::string sentence(DescribeResult(result).sentence);
  // Success ignores the notices, even one about an untranslatable track.
  if (result == 0) return sentence;
  // Both code and severity must match, and only the first such notice is named.
  auto untranslatable = std::find_if(notices.begin(), notices.end(), [&](const lvp::Notice& n) {
    return n.code == lv::kUntranslatableTrack && n.severity == lv::kSeverityWarning;
  });
  if (untranslatable != notices.end()) sentence += ": " + UntranslatableTrack(*untranslatable);
  return sentence;
}

}  // namespace lvimport
