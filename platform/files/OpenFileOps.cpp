// The host's open files: a descriptor with the permission it was opened with, positioned and
// written by the library.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <new>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/data/FileErrors.h"
#include "platform/data/UniqueFd.h"
#include "platform/files/DrivePaths.h"

struct lv::FileRecord {
  lvp::UniqueFd fd;
  bool writable;
};

namespace lvp {
namespace {

struct PermissionRow {
  int16_t permission;
  int openFlags;
};
constexpr PermissionRow kPermissions[] = {{1, O_RDONLY}, {2, O_WRONLY}, {3, O_RDWR}};

struct PositionModeRow {
  int16_t mode;
  int whence;
};
constexpr PositionModeRow kPositionModes[] = {{1, SEEK_SET}, {2, SEEK_END}, {3, SEEK_CUR}};

template <class Row, size_t N>
const Row* FindRow(const Row (&rows)[N], int16_t Row::*key, int16_t value) {
  for (const Row& row : rows)
    if (row.*key == value) return &row;
  return nullptr;
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostFileOpen(const lv::FileSpec* file, int16_t permission, lv::HostFile* opened) {
  if (!opened) return lv::kParamErr;
  *opened = nullptr;
  const PermissionRow* access = FindRow(kPermissions, &PermissionRow::permission, permission);
  if (!file || !access) return lv::kParamErr;
  NativeLocation where;
  if (lv::OSErr error = ResolvePath(file->path, &where)) return error;
  UniqueFd fd(::open(where.path.c_str(), access->openFlags | O_CLOEXEC));
  if (!fd.Valid()) return OSErrFromErrno(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return OSErrFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return lv::kNotAFileErr;
  *opened = new (std::nothrow) lv::FileRecord{std::move(fd), access->openFlags != O_RDONLY};
  return *opened ? lv::OSErr(0) : lv::kMemFullErr;
}

// A position before the start is refused by the system with EINVAL; past the end is allowed,
// and a write there fills the gap with zeros.
lv::OSErr lvp::HostFileSetPosition(lv::HostFile file, int16_t mode, int64_t offset) {
  const PositionModeRow* from = FindRow(kPositionModes, &PositionModeRow::mode, mode);
  if (!file || !from) return lv::kParamErr;
  if (::lseek(file->fd.Get(), off_t(offset), from->whence) >= 0) return 0;
  return errno == EINVAL ? lv::kPositionErr : OSErrFromErrno(errno);
}

lv::OSErr lvp::HostFileWrite(lv::HostFile file, const void* bytes, int32_t size) {
  if (!file || size < 0 || (size > 0 && !bytes)) return lv::kParamErr;
  if (!file->writable) return lv::kWritePermissionErr;
  auto* next = static_cast<const char*>(bytes);
  size_t left = size_t(size);
  while (left > 0) {
    ssize_t written = ::write(file->fd.Get(), next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return OSErrFromErrno(errno);
    if (written == 0) return lv::kIoErr;  // no progress and no reason: never loop on it
    next += written;
    left -= size_t(written);
  }
  return 0;
}

// Write errors were reported by the writes. A file system that defers them to the close would
// go unheard here; the local folders this host writes to report them at the write.
lv::OSErr lvp::HostFileClose(lv::HostFile file) {
  if (!file) return lv::kParamErr;
  int error = file->fd.Close();
  delete file;
  return error ? OSErrFromErrno(error) : lv::OSErr(0);
}
