// The host's movie writer for applications: writes a movie as one self-contained file in the
// form its name's extension (or a form's name) says, through a temporary file beside it that
// takes its name only when complete, so that a failure leaves no file and no change behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

struct ExportProgress {
  uint64_t bytesWritten = 0;
  uint64_t bytesTotal = 0;
};

struct ExportRequest {
  std::string path;
  std::string form;      // a form's name; empty: by the path's extension
  bool replace = false;  // an existing file at the path is replaced
  uint32_t trackID = 0;  // the track of a one-track form (subtitles, raw speech); 0: chosen
  std::function<void(const ExportProgress&)> progress;  // told as sample data are written
};

struct ExportOutcome {
  lv::OSErr result = 0;
  // With kFormCannotHoldTrack: the track that the form cannot hold (0 when the movie has no
  // track the form holds) and its format (0 when the track has none, or there is no such track).
  uint32_t trackID = 0;
  lv::FourCC format = 0;
  // Tracks of the movie not written: in a standard form, a track without a sample description
  // (it holds no samples, and readers refuse a file with one).
  std::vector<uint32_t> leftOut;
};

// The name of the form a path and an optional form name choose, or none when neither names one.
LVP_API std::optional<std::string_view> ChooseExportForm(const std::string& path,
                                                         const std::string& form);
// Every form's name with its extensions, as "3gp (.3gp)".
LVP_API std::vector<std::string> ExportFormList();

LVP_API ExportOutcome ExportMovie(const lv::MovieRecord& movie, const ExportRequest& request);

}  // namespace lvp
