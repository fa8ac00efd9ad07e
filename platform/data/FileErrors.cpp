#include "platform/data/FileErrors.h"

#include <cerrno>

#include "host/HostErrors.h"

namespace lvp {
namespace {

struct ErrnoRow {
  int error;
  lv::OSErr code;
};

constexpr ErrnoRow kRows[] = {
    {ENOENT, lv::kFnfErr},        {ENOTDIR, lv::kFnfErr},         {ELOOP, lv::kFnfErr},
    {EACCES, lv::kPermissionErr}, {EPERM, lv::kPermissionErr},    {ENAMETOOLONG, lv::kBadNameErr},
    {EISDIR, lv::kNotAFileErr},   {EMFILE, lv::kTooManyFilesErr}, {ENFILE, lv::kTooManyFilesErr},
    {ENOMEM, lv::kMemFullErr},
};

}  // namespace

lv::OSErr OSErrFromErrno(int error) {
  for (const ErrnoRow& row : kRows)
    if (row.error == error) return row.code;
  return lv::kIoErr;
}

}  // namespace lvp
