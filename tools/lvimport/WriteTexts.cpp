/*
 * Builds the sentences printed about a write from the exporter's results. A left-out track's
 * reason picks a row of a table. A refusal is told apart by the outcome's track ID and format, and
 * ends with the forms that would take the track.
 */
#include "tools/lvimport/WriteTexts.h"

#include <algorithm>
#include <string_view>

#include "tools/lvimport/FourCCText.h"

namespace lvimport {
namespace {

struct LeftOutRow {
  lvp::LeftOutReason reason;
  std::string_view said;
};
// LeftOutText looks a row up by its reason, so a new reason needs its row here.
constexpr LeftOutRow kLeftOut[] = {
    {lvp::LeftOutReason::kNoDescription, "has no sample description and is left out"},
    {lvp::LeftOutReason::kTimecode, "is a timecode track and is left out; .mov keeps it"},
    {lvp::LeftOutReason::kHint, "is a hint track and is left out; .mov keeps it"},
};

std::string FormatText(lv::FourCC format) {
  return format ? QuotedFourCC(format) : "no format";
}

// "; .mov holds it", "; .3gp, .3g2 and .mov hold it", or nothing when no form does.
std::string HoldingText(const std::vector<std::string_view>& forms) {
  if (forms.empty()) return {};
  std::string text = "; ";
  // Three forms read "a, b and c": i = 1 gets the comma and i = 2, the last, gets "and".
  for (size_t i = 0; i < forms.size(); ++i) {
    if (i > 0) text += i + 1 == forms.size() ? " and " : ", ";
    text += forms[i];
  }
  return text + (forms.size() == 1 ? " holds it" : " hold it");
}

}  // namespace

std::string LeftOutText(const lvp::LeftOutTrack& track) {
  auto row = std::find_if(std::begin(kLeftOut), std::end(kLeftOut),
                          [&track](const LeftOutRow& r) { return r.reason == track.reason; });
  return "track " + std::to_string(track.trackID) + " " + std::string(row->said);
}

std::string RefusalText(const lv::MovieRecord& movie, const std::string& form,
                        const lvp::ExportOutcome& outcome) {
  // A track that is in the movie but has format 0 passes this test and reads "(no format)" below.
  if (outcome.trackID && !outcome.format && !movie.TrackByID(outcome.trackID))
    return ": the movie has no track " + std::to_string(outcome.trackID);
  if (outcome.trackID)
    return ": the " + form + " form cannot hold track " + std::to_string(outcome.trackID) + " (" +
           FormatText(outcome.format) + ")" + HoldingText(outcome.holdingForms);
  return ": the movie has no track that the " + form + " form holds";
}

}  // namespace lvimport
