// The host's file services that name a file by its FileSpec: what exists there, and
// making and removing files and folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/data/FileErrors.h"
#include "platform/data/UniqueFd.h"
#include "platform/files/DrivePaths.h"

namespace lvp {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask
constexpr mode_t kNewFolderMode = 0777;

lv::OSErr ResolveSpec(const lv::FileSpec* file, NativeLocation* where) {
  return file ? ResolvePath(file->path, where) : lv::kParamErr;
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostPathToFileSpec(const char* path, lv::FileSpec* file) {
  if (!file) return lv::kParamErr;
  file->path = nullptr;
  NativeLocation where;
  if (lv::OSErr error = ResolvePath(path, &where)) return error;
  file->path = path;
  return 0;
}

lv::OSErr lvp::HostGetCatalogInfo(const lv::FileSpec* file, lv::CatalogInfo* info) {
  NativeLocation where;
  if (lv::OSErr error = ResolveSpec(file, &where)) return error;
  struct stat st {};
  if (::stat(where.path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  if (info) *info = {S_ISDIR(st.st_mode), S_ISREG(st.st_mode) ? int64_t(st.st_size) : 0};
  return 0;
}

// This system keeps no creator or file type with a file: both are accepted and dropped.
lv::OSErr lvp::HostFileCreate(const lv::FileSpec* file, lv::FourCC, lv::FourCC) {
  NativeLocation where;
  if (lv::OSErr error = ResolveSpec(file, &where)) return error;
  UniqueFd created(
      ::open(where.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
  if (created.Valid()) return 0;
  return errno == EEXIST ? lv::kDuplicateFileErr : OSErrFromErrno(errno);
}

lv::OSErr lvp::HostFileDelete(const lv::FileSpec* file) {
  NativeLocation where;
  if (lv::OSErr error = ResolveSpec(file, &where)) return error;
  return ::unlink(where.path.c_str()) == 0 ? lv::OSErr(0) : OSErrFromErrno(errno);
}

// Like the system call it stands for, this makes one folder in a folder that exists; only the
// drive's own folder, which a drive always has, is made with its parents when missing.
bool lvp::HostCreateDirectory(const char* path) {
  NativeLocation where;
  if (ResolvePath(path, &where) != 0) return false;
  if (!where.driveFolder.empty()) {
    std::error_code error;
    bool madeDrive = std::filesystem::create_directories(where.driveFolder, error);
    if (error) return false;
    if (where.path == where.driveFolder) return madeDrive;
  }
  return ::mkdir(where.path.c_str(), kNewFolderMode) == 0;
}
