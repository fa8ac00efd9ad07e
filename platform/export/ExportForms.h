// The forms the movie writer writes, each checking first what it is given (nothing is written
// for a movie it cannot hold) and then writing into an output file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "host/HostTypes.h"
#include "platform/export/MovieExport.h"
#include "platform/export/OutputFile.h"
#include "platform/movie/Movie.h"

namespace lvp {

struct ExportForm;

struct ExportJob {
  const ExportForm& form;
  const lv::MovieRecord& movie;
  const ExportRequest& request;
  ExportOutcome& outcome;
  std::vector<const lv::TrackRecord*> tracks;  // what the check chose, in the movie's order
};

struct ExportForm {
  std::string_view name;
  std::array<std::string_view, 2> extensions;  // with the dot; empty when fewer
  lv::OSErr (*check)(ExportJob& job);
  lv::OSErr (*write)(ExportJob& job, OutputFile& out);
  // Whether the form writes the track, as its check would take it.
  bool (*holds)(const ExportForm& form, const lv::TrackRecord& track);
};

std::span<const ExportForm> ExportForms();
const ExportForm* FindExportForm(std::string_view name);

// The data format of a track's first sample description, in file order; 0 without one.
lv::FourCC TrackFormat(const lv::TrackRecord& track);
// Records the track the form cannot hold (null: there is none that it holds) with the forms that
// hold it, and answers kFormCannotHoldTrack.
lv::OSErr RefuseTrack(ExportJob& job, const lv::TrackRecord* track);
// Chooses the one track of a one-track form: the asked one, which must be accepted, else the
// first enabled track accepted, else the first accepted.
lv::OSErr ChooseOneTrack(ExportJob& job,
                         const std::function<bool(const lv::TrackRecord&)>& accepts);

// The forms' own parts.
bool HoldsSubtitles(const ExportForm& form, const lv::TrackRecord& track);
lv::OSErr CheckSubtitles(ExportJob& job);
lv::OSErr WriteSubRip(ExportJob& job, OutputFile& out);
lv::OSErr WriteWebVtt(ExportJob& job, OutputFile& out);
bool HoldsRawSpeech(const ExportForm& form, const lv::TrackRecord& track);
lv::OSErr CheckRawSpeech(ExportJob& job);
lv::OSErr WriteRawSpeech(ExportJob& job, OutputFile& out);
bool HoldsInMovieFile(const ExportForm& form, const lv::TrackRecord& track);
lv::OSErr CheckMovieFile(ExportJob& job);
lv::OSErr WriteMovieFile(ExportJob& job, OutputFile& out);

}  // namespace lvp
