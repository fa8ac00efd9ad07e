// The host's movie import service: picks an importer for a file, imports it into a new movie,
// drives idle calls while the importer has work pending, and collects the notices it posted.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "host/HostTypes.h"
#include "host/ImportFlags.h"
#include "platform/PlatformApi.h"
#include "platform/notices/Notices.h"

namespace lvp {

struct MovieDeleter {
  LVP_API void operator()(lv::MovieRecord* movie) const;
};
using MoviePtr = std::unique_ptr<lv::MovieRecord, MovieDeleter>;

struct HandleDeleter {
  LVP_API void operator()(lv::Handle handle) const;
};
using HandlePtr = std::unique_ptr<std::remove_pointer_t<lv::Handle>, HandleDeleter>;

// How far an import has come: the file's data that have arrived (all of a local file at once)
// and the importer's load state.
struct ImportProgress {
  int64_t availableBytes = 0;
  int64_t fileBytes = 0;  // 0 when the file cannot be opened
  int32_t loadState = 0;  // kLoadStatePlayable, kLoadStateComplete, or 0 before the importer says
  bool complete = false;  // the importer has nothing pending
};

using lv::kLoadStateComplete;
using lv::kLoadStatePlayable;

struct ImportRequest {
  std::string path;
  // The file's bytes, held in memory, instead of the file at `path`: the importer is chosen by
  // subtype or by content and reads them through a 'hndl' data reference. The outcome holds
  // them for its movie, so they cannot go into a movie given in `intoMovie` (-50).
  std::optional<std::span<const uint8_t>> data;
  std::optional<lv::FourCC> importerSubtype;  // else by extension, else by validation
  lv::Movie intoMovie = nullptr;              // import into this movie instead of a new one
  lv::TimeValue atTime = 0;
  int32_t inFlags = 0;
  lv::Track targetTrack = nullptr;
  // Adds import flag 0x10: the import may return with data still to come and goes on in idle
  // calls. Without it the importer waits for a file that is still arriving.
  bool givesIdleTime = false;
  // Told after the import call, after each idle call, and on each tick that a read of the
  // import waits for data still arriving (from inside the import: it must neither call the
  // importer nor throw). Nothing is opened to watch the file without it.
  std::function<void(const ImportProgress&)> progress;
};

struct ImportOutcome {
  lv::ComponentResult result = 0;  // an error code, or a component result such as kBadSelector
  int32_t resultFlags = 0;
  int32_t loadState = 0;              // the importer's last load state; 0 when it has none
  int32_t idleCalls = 0;              // how many idle calls the import took
  lv::Component component = nullptr;  // the importer that ran, or null when none fitted
  HandlePtr data;                     // the request's bytes, which the movie's media refer to
  MoviePtr movie;                     // the new movie (empty when imported into a given one)
  lv::Track usedTrack = nullptr;
  std::vector<Notice> notices;
};

// The importer for a file: by subtype when given; else the first importer whose validation
// says the data are its own, the host's movie-file reader asked first (a file in the host's own
// form goes to it whatever its name), then the one that the file's extension names; else the
// first that takes any data (and lets its import find out). Null when none fits; then `error`
// says why.
LVP_API lv::Component ChooseImporter(const std::string& path, std::optional<lv::FourCC> subtype,
                                     lv::OSErr* error = nullptr);

// Imports a file with ImportFromFile, then idles the importer, a tick apart, while it reports
// work pending (result flag 0x20), until an idle call reports the import complete (0x40), its
// load state says complete, or an idle call fails. When the importer took the data without
// looking, ran past their end, and the file does not begin as a file of boxes, the result is
// kBadComponentType: no importer reads the file.
LVP_API ImportOutcome ImportFile(const ImportRequest& request);

}  // namespace lvp
