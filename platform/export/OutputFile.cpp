#include "platform/export/OutputFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "host/HostErrors.h"
#include "platform/data/FileErrors.h"
#include "platform/export/UnfinishedOutputs.h"

namespace lvp {
namespace {

constexpr size_t kGatherBytes = 256 * 1024;

// A bare file name has no parent path, so "a.3gp" gives ".".
std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Makes the rename last. Once it is done the file is complete under its name, so a folder that
// cannot be synced (some file systems cannot) is no failure to report.
void SyncFolder(const std::string& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valid()) (void)::fsync(fd.Get());
}

}  // namespace

lv::OSErr OutputFile::Create(const std::string& target, bool replace,
                             std::unique_ptr<OutputFile>* file) {
  file->reset();
  if (target.empty()) return lv::kParamErr;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return lv::kNotAFileErr;
    if (!replace) return lv::kDuplicateFileErr;
  }
  // The temporary name is the target's with a dot before and a suffix after, cut so that it
  // stays within the longest name a folder takes however long the target's is.
  constexpr size_t kAdded =
      std::char_traits<char>::length(".") + std::char_traits<char>::length(".XXXXXX");
  std::string base = std::filesystem::path(target).filename().string();
  if (base.size() > size_t(NAME_MAX) - kAdded) base.resize(size_t(NAME_MAX) - kAdded);
  std::string name = FolderOf(target) + "/." + base + ".XXXXXX";
  UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.Valid()) return OSErrFromWriteErrno(errno);
  // mkostemp makes the file private; the target gets what a new file gets.
  mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd.Get(), 0666 & ~mask);
  file->reset(new OutputFile(target, name, std::move(fd), replace));
  return lv::kNoErr;
}

// The registration reads temporary_, so that member must stay declared before unfinishedSlot_.
OutputFile::OutputFile(std::string target, std::string temporary, UniqueFd fd, bool replace)
    : target_(std::move(target)),
      temporary_(std::move(temporary)),
      fd_(std::move(fd)),
      replace_(replace),
      unfinishedSlot_(RegisterUnfinishedOutput(temporary_.c_str())) {
  pending_.reserve(kGatherBytes);
}

OutputFile::~OutputFile() {
  if (!committed_) {
    fd_.Reset();
    ::unlink(temporary_.c_str());
  }
  ReleaseUnfinishedOutput(unfinishedSlot_);
}

lv::OSErr OutputFile::WriteAll(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_.Get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OSErrFromWriteErrno(errno);
    // Treated as an error, since retrying a write that makes no progress could loop forever.
    if (n == 0) return lv::kIoErr;
    bytes = bytes.subspan(size_t(n));
  }
  return lv::kNoErr;
}

lv::OSErr OutputFile::Flush() {
  lv::OSErr error = WriteAll(pending_);
  pending_.clear();
  return error;
}

lv::OSErr OutputFile::Write(std::span<const uint8_t> bytes) {
  if (committed_ || !fd_.Valid()) return lv::kWritePermissionErr;
  // Counts gathered bytes too, so Written() is the logical length and may run ahead of the disk.
  written_ += bytes.size();
  // With 200 KiB pending, a write of 100 KiB flushes the 200 and is then gathered, while one of
  // 300 KiB flushes them and goes straight to the file. Flushing first keeps the bytes in order.
  if (pending_.size() + bytes.size() <= kGatherBytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return lv::kNoErr;
  }
  if (lv::OSErr error = Flush()) return error;
  if (bytes.size() < kGatherBytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return lv::kNoErr;
  }
  return WriteAll(bytes);
}

lv::OSErr OutputFile::Commit() {
  if (committed_ || !fd_.Valid()) return lv::kWritePermissionErr;
  if (lv::OSErr error = Flush()) return error;
  // Must come before the rename, or a crash could leave the target's name on incomplete data.
  if (::fsync(fd_.Get()) != 0) return OSErrFromWriteErrno(errno);
  // A write error may show only at the close.
  if (int error = fd_.Close()) return OSErrFromWriteErrno(error);
  unsigned flags = replace_ ? 0 : RENAME_NOREPLACE;
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), flags) != 0) {
    int error = errno;
    if (error != EINVAL || replace_) return OSErrFromWriteErrno(error);
    // A file system without the no-replace rename: a link fails on an existing target as well.
    if (::link(temporary_.c_str(), target_.c_str()) != 0) return OSErrFromWriteErrno(errno);
    ::unlink(temporary_.c_str());
  }
  committed_ = true;
  ReleaseUnfinishedOutput(unfinishedSlot_);
  // The destructor releases again, by then with -1 instead of the slot already given back.
  unfinishedSlot_ = -1;
  SyncFolder(FolderOf(target_));
  return lv::kNoErr;
}

}  // namespace lvp
