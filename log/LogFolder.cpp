// Where the log files go: the folder LVLogs at the root of drive C, made on first use.
#include <cstdio>
#include <cstring>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "log/LogFiles.h"

namespace lv {
namespace {

constexpr char kLogFolderName[] = "LVLogs";
constexpr size_t kMaxPathLength = sizeof(LogPath::text) - 1;

// Appends the whole text or, when it would not fit, nothing.
bool Append(LogPath* path, const char* text) {
  size_t length = std::strlen(path->text);
  size_t added = std::strlen(text);
  if (added > kMaxPathLength - length) return false;
  std::memcpy(path->text + length, text, added + 1);
  return true;
}

}  // namespace

OSErr LOG_FolderSpec(LogPath* path, FileSpec* spec) {
  if (!path || !spec) return kParamErr;
  std::snprintf(path->text, sizeof path->text, "C:\\%s", kLogFolderName);
  if (OSErr error = HostPathToFileSpec(path->text, spec)) return error;
  // A folder that cannot be made shows as the error of creating a file in it.
  if (HostGetCatalogInfo(spec, nullptr) != 0) HostCreateDirectory(path->text);
  return 0;
}

OSErr LOG_FileSpec(LogPath* path, FileSpec* spec, const char* fileName) {
  if (!fileName) return kParamErr;
  if (OSErr error = LOG_FolderSpec(path, spec)) return error;
  if (!Append(path, "\\") || !Append(path, fileName)) return kBadNameErr;
  return 0;
}

}  // namespace lv
