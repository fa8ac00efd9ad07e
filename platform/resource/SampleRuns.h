// A media's samples from its checked sample tables, handed to the compact sample table in runs.
#pragma once

#include "host/HostTypes.h"
#include "platform/movie/Media.h"
#include "platform/resource/SampleTableBoxes.h"

namespace lvp::resource {

// Samples back to back that share duration, composition offset, flags and description become
// one run, their sizes listed when they differ; runs go to the media a batch at a time, so no
// record is made per sample. The media's descriptions are those the tables count (from 1). -2002
// for values the media cannot hold (offsets or times beyond its range), -108 when memory runs out.
// On failure the media may hold some of the samples: the caller disposes of the track.
[[nodiscard]] lv::OSErr AddSamples(const SampleTables& tables, lv::MediaRecord& media);

}  // namespace lvp::resource
