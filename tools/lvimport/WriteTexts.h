// What lvimport says of a write: the tracks a form left out, and the track it cannot hold with
// the forms that hold it.
#pragma once

#include <string>

#include "platform/export/MovieExport.h"
#include "platform/movie/Movie.h"

namespace lvimport {

// "track 2 is a timecode track and is left out; .mov keeps it"
std::string LeftOutText(const lvp::LeftOutTrack& track);

// What follows the output's name in a refusal (kFormCannotHoldTrack) of the form named `form`:
// ": the mp4 form cannot hold track 2 ('twos'); .mov holds it".
std::string RefusalText(const lv::MovieRecord& movie, const std::string& form,
                        const lvp::ExportOutcome& outcome);

}  // namespace lvimport
