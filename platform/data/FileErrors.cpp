#include "platform/data/FileErrors.h"

#include <cerrno>

namespace lvp {
namespace {

constexpr lv::OSErr kBadNameErr = -37;
constexpr lv::OSErr kTooManyFilesErr = -42;
constexpr lv::OSErr kPermissionErr = -54;

struct ErrnoRow {
  int error;
  lv::OSErr code;
};

constexpr ErrnoRow kRows[] = {
    {ENOENT, kFileNotFoundErr}, {ENOTDIR, kFileNotFoundErr}, {ELOOP, kFileNotFoundErr},
    {EACCES, kPermissionErr},   {EPERM, kPermissionErr},     {ENAMETOOLONG, kBadNameErr},
    {EISDIR, kNotAFileErr},     {EMFILE, kTooManyFilesErr},  {ENFILE, kTooManyFilesErr},
    {ENOMEM, lv::kMemFullErr},
};

}  // namespace

lv::OSErr OSErrFromErrno(int error) {
  for (const ErrnoRow& row : kRows)
    if (row.error == error) return row.code;
  return kIoErr;
}

}  // namespace lvp
