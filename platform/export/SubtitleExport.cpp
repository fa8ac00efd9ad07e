// The subtitle forms: one text track's cues as SubRip or WebVTT, in UTF-8.
#include <algorithm>
#include <vector>

#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "platform/export/ExportForms.h"
#include "platform/export/SubtitleText.h"
#include "platform/export/TextCues.h"

namespace lvp {
namespace {

// The formats whose samples are a 16-bit length, the text and style boxes after it: 3GPP timed
// text and the host's own text media.
constexpr lv::FourCC kTextFormats[] = {lv::format::kTx3g, lv::format::kText};

// The whole file is built in memory and written at once, so a failure to read the cues leaves the
// output untouched. The job must hold a track, since the first is taken unchecked.
lv::OSErr WriteSubtitles(ExportJob& job, OutputFile& out, SubtitleStyle style) {
  std::vector<TextCue> cues;
  if (lv::OSErr error = ReadTextCues(*job.tracks.front(), cues)) return error;
  std::string file = SubtitleFile(style, cues);
  return out.Write({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
}

}  // namespace

bool HoldsSubtitles(const ExportForm&, const lv::TrackRecord& track) {
  const lv::MediaRecord* media = track.Media();
  return media &&
         (media->HandlerType() == lv::handler::kText ||
          media->HandlerType() == lv::handler::kSbtl) &&
         std::ranges::find(kTextFormats, TrackFormat(track)) != std::end(kTextFormats);
}

lv::OSErr CheckSubtitles(ExportJob& job) {
  return ChooseOneTrack(job,
                        [&job](const lv::TrackRecord& t) { return HoldsSubtitles(job.form, t); });
}

lv::OSErr WriteSubRip(ExportJob& job, OutputFile& out) {
  return WriteSubtitles(job, out, SubtitleStyle::kSubRip);
}

lv::OSErr WriteWebVtt(ExportJob& job, OutputFile& out) {
  return WriteSubtitles(job, out, SubtitleStyle::kWebVtt);
}

}  // namespace lvp
