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

// Why a standard form leaves a track out, which the host's own form keeps.
enum class LeftOutReason {
  kNoDescription,  // it holds no samples, and readers refuse a file with one
  kTimecode,       // a timecode track
  kHint,           // a hint track
};

struct LeftOutTrack {
  uint32_t trackID = 0;
  LeftOutReason reason = LeftOutReason::kNoDescription;

  bool operator==(const LeftOutTrack&) const = default;
};

struct ExportOutcome {
  lv::OSErr result = 0;
  // With kFormCannotHoldTrack: the track that the form cannot hold (0 when the movie has no
  // track the form holds), its format (0 when the track has none, or there is no such track),
  // and the forms that hold it, each by its first extension, in the order of the form list.
  uint32_t trackID = 0;
  lv::FourCC format = 0;
  std::vector<std::string_view> holdingForms;
  // Tracks of the movie not written, in the movie's order.
  std::vector<LeftOutTrack> leftOut;
};

// The name of the form a path and an optional form name choose, or none when neither names one.
LVP_API std::optional<std::string_view> ChooseExportForm(const std::string& path,
                                                         const std::string& form);
// Every form's name with its extensions, as "3gp (.3gp)".
LVP_API std::vector<std::string> ExportFormList();

LVP_API ExportOutcome ExportMovie(const lv::MovieRecord& movie, const ExportRequest& request);

}  // namespace lvp
