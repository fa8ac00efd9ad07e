// The system's file errors as the host's codes, for reading and for writing.
#include <gtest/gtest.h>

#include <cerrno>

#include "host/HostErrors.h"
#include "platform/data/FileErrors.h"

namespace {

// The two mappings part only for EACCES and EPERM: both give kPermissionErr to a reader and
// kWritePermissionErr to a writer. In the other rows the two columns agree, so ENOSPC, for
// example, is kDiskFullErr either way. A failed check prints the errno value of its row.
TEST(FileErrors, EachSystemErrorHasItsCode) {
  const struct {
    int error;
    lv::OSErr read, write;
  } cases[] = {
      {ENOENT, lv::kFnfErr, lv::kFnfErr},
      {EACCES, lv::kPermissionErr, lv::kWritePermissionErr},
      {EPERM, lv::kPermissionErr, lv::kWritePermissionErr},
      {ENOSPC, lv::kDiskFullErr, lv::kDiskFullErr},
      {EDQUOT, lv::kDiskFullErr, lv::kDiskFullErr},
      {EROFS, lv::kVolumeLockedErr, lv::kVolumeLockedErr},
      {EFBIG, lv::kFileTooLargeErr, lv::kFileTooLargeErr},
      {EEXIST, lv::kDuplicateFileErr, lv::kDuplicateFileErr},
      {EIO, lv::kIoErr, lv::kIoErr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lvp::OSErrFromErrno(c.error), c.read) << c.error;
    EXPECT_EQ(lvp::OSErrFromWriteErrno(c.error), c.write) << c.error;
  }
}

}  // namespace
