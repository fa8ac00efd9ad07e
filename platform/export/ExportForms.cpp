/*
 * Keeps the table that ties an export form's name and extensions to its check, write and hold
 * functions, along with the shared choice and refusal of tracks. A form's check runs before its
 * writer and leaves the tracks to write in job.tracks. A refusal asks the hold function of every
 * row, so that the caller learns which forms would take the same track.
 */
#include "platform/export/ExportForms.h"

#include <algorithm>

#include "host/HostErrors.h"
#include "platform/movie/SampleDescriptionBytes.h"

namespace lvp {
namespace {

// The rows' order is the order of an outcome's holdingForms. The four movie forms share their
// functions, which tell them apart by name.
constexpr ExportForm kForms[] = {
    {"3gp", {".3gp", ""}, CheckMovieFile, WriteMovieFile, HoldsInMovieFile},
    {"3g2", {".3g2", ""}, CheckMovieFile, WriteMovieFile, HoldsInMovieFile},
    {"mp4", {".mp4", ".m4a"}, CheckMovieFile, WriteMovieFile, HoldsInMovieFile},
    {"mov", {".mov", ""}, CheckMovieFile, WriteMovieFile, HoldsInMovieFile},
    {"srt", {".srt", ""}, CheckSubtitles, WriteSubRip, HoldsSubtitles},
    {"vtt", {".vtt", ""}, CheckSubtitles, WriteWebVtt, HoldsSubtitles},
    {"amr", {".amr", ""}, CheckRawSpeech, WriteRawSpeech, HoldsRawSpeech},
};

}  // namespace

std::span<const ExportForm> ExportForms() {
  return kForms;
}

const ExportForm* FindExportForm(std::string_view name) {
  auto row = std::find_if(std::begin(kForms), std::end(kForms),
                          [name](const ExportForm& f) { return f.name == name; });
  return row == std::end(kForms) ? nullptr : row;
}

lv::FourCC TrackFormat(const lv::TrackRecord& track) {
  const lv::MediaRecord* media = track.Media();
  const SampleDescription* first = media ? media->Description(1) : nullptr;
  return first ? SampleDescriptionFileForm(media->HandlerType(), first->bytes).format : 0;
}

lv::OSErr RefuseTrack(ExportJob& job, const lv::TrackRecord* track) {
  job.outcome.trackID = track ? track->ID() : 0;
  job.outcome.format = track ? TrackFormat(*track) : 0;
  job.outcome.holdingForms.clear();
  for (const ExportForm& form : kForms)
    if (track && form.holds(form, *track)) job.outcome.holdingForms.push_back(form.extensions[0]);
  return lv::kFormCannotHoldTrack;
}

lv::OSErr ChooseOneTrack(ExportJob& job,
                         const std::function<bool(const lv::TrackRecord&)>& accepts) {
  job.tracks.clear();
  const lv::TrackRecord* chosen = nullptr;
  if (job.request.trackID) {
    chosen = job.movie.TrackByID(job.request.trackID);
    if (!chosen) {
      // The outcome names the ID asked for, though no track has it.
      job.outcome.trackID = job.request.trackID;
      return lv::kFormCannotHoldTrack;
    }
    if (!accepts(*chosen)) return RefuseTrack(job, chosen);
  }
  // The first pass takes enabled tracks alone, the second any: with track 1 disabled and track 2
  // enabled, both accepted, track 2 is chosen. An asked track is already chosen, so neither pass
  // looks further.
  for (bool enabledOnly : {true, false}) {
    for (const auto& track : job.movie.Tracks()) {
      if (chosen) break;
      if ((!enabledOnly || track->Enabled()) && accepts(*track)) chosen = track.get();
    }
  }
  if (!chosen) return RefuseTrack(job, nullptr);
  job.tracks.push_back(chosen);
  return lv::kNoErr;
}

}  // namespace lvp
