// The host's movie import service: picks an importer for a file, imports it into a new movie,
// drives idle calls while the importer has work pending, and collects the notices it posted.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"
#include "platform/notices/Notices.h"

namespace lvp {

struct MovieDeleter {
  LVP_API void operator()(lv::MovieRecord* movie) const;
};
using MoviePtr = std::unique_ptr<lv::MovieRecord, MovieDeleter>;

struct ImportRequest {
  std::string path;
  std::optional<lv::FourCC> importerSubtype;  // else by extension, else by validation
  lv::Movie intoMovie = nullptr;              // import into this movie instead of a new one
  lv::TimeValue atTime = 0;
  int32_t inFlags = 0;
  lv::Track targetTrack = nullptr;
};

struct ImportOutcome {
  lv::ComponentResult result = 0;  // an error code, or a component result such as kBadSelector
  int32_t resultFlags = 0;
  lv::Component component = nullptr;  // the importer that ran, or null when none fitted
  MoviePtr movie;                     // the new movie (empty when imported into a given one)
  lv::Track usedTrack = nullptr;
  std::vector<Notice> notices;
};

// The importer for a file: by subtype when given, else by the file's extension, else the first
// importer whose validation accepts the data. Null when none fits; then `error` says why.
LVP_API lv::Component ChooseImporter(const std::string& path, std::optional<lv::FourCC> subtype,
                                     lv::OSErr* error = nullptr);

// Imports a file with ImportFromFile, then idles the importer while it reports work pending
// (result flag 0x20), until an idle call reports the import complete (0x40) or fails.
LVP_API ImportOutcome ImportFile(const ImportRequest& request);

}  // namespace lvp
