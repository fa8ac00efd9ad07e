/*
 * Turns errno values into host error codes by searching small tables from the top. The write form
 * tries its own rows first and falls back to the general mapping.
 */
#include "platform/data/FileErrors.h"

#include <cerrno>
#include <span>

#include "host/HostErrors.h"

namespace lvp {
namespace {

struct ErrnoRow {
  int error;
  lv::OSErr code;
};

constexpr ErrnoRow kRows[] = {
    {ENOENT, lv::kFnfErr},         {ENOTDIR, lv::kFnfErr},         {ELOOP, lv::kFnfErr},
    {EACCES, lv::kPermissionErr},  {EPERM, lv::kPermissionErr},    {ENAMETOOLONG, lv::kBadNameErr},
    {EISDIR, lv::kNotAFileErr},    {EMFILE, lv::kTooManyFilesErr}, {ENFILE, lv::kTooManyFilesErr},
    {ENOMEM, lv::kMemFullErr},     {ENOSPC, lv::kDiskFullErr},     {EDQUOT, lv::kDiskFullErr},
    {EROFS, lv::kVolumeLockedErr}, {EFBIG, lv::kFileTooLargeErr},  {EEXIST, lv::kDuplicateFileErr},
};

// Where a write is refused, the refusal is of writing, not of reading.
constexpr ErrnoRow kWriteRows[] = {
    {EACCES, lv::kWritePermissionErr},
    {EPERM, lv::kWritePermissionErr},
};

lv::OSErr Lookup(std::span<const ErrnoRow> rows, int error, lv::OSErr otherwise) {
  for (const ErrnoRow& row : rows)
    if (row.error == error) return row.code;
  return otherwise;
}

}  // namespace

// An errno without a row becomes kIoErr. That includes 0, so this is to be called only after a
// failure.
lv::OSErr OSErrFromErrno(int error) {
  return Lookup(kRows, error, lv::kIoErr);
}

lv::OSErr OSErrFromWriteErrno(int error) {
  // EACCES gives kWritePermissionErr here, while ENOSPC, which has no write row, keeps the general
  // answer kDiskFullErr.
  return Lookup(kWriteRows, error, OSErrFromErrno(error));
}

}  // namespace lvp
