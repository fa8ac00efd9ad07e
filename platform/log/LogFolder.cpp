/*
 * Turns a log's name into the path of its file: the name is checked before any folder is made, and
 * the path is stored last, so a failure leaves the caller's string as it was.
 */
#include "platform/log/LogFolder.h"

#include <filesystem>
#include <system_error>

#include "host/HostErrors.h"
#include "platform/base/UserFolders.h"
#include "platform/data/FileErrors.h"

namespace lvp {
namespace {

constexpr char kLogSuffix[] = ".log";
constexpr size_t kMaxFileNameLength = 255;

}  // namespace

std::string LogFolderPath() {
  return UserPath({"LV_LOG_DIR", "XDG_STATE_HOME", ".local/state", "lumivista/logs"});
}

// A library names its log; the name must not reach outside the log folder.
lv::OSErr CheckLogName(const std::string& name) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
      name.find("..") != std::string::npos)
    return lv::kParamErr;
  // sizeof counts the suffix's terminating zero, hence the 1 taken off: ".log" needs 4 of the 255
  // bytes, so a name of 251 still fits.
  if (name.size() + sizeof kLogSuffix - 1 > kMaxFileNameLength) return lv::kBadNameErr;
  return 0;
}

lv::OSErr PrepareLogFile(const std::string& name, std::string* path) {
  if (lv::OSErr error = CheckLogName(name)) return error;
  std::string folder = LogFolderPath();
  if (folder.empty()) return lv::kFnfErr;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return OSErrFromErrno(error.value());
  *path = folder + "/" + name + kLogSuffix;
  return 0;
}

}  // namespace lvp
