/*
 * Serves the bytes of a file through a descriptor. Bind copies the path out of the reference, Open
 * turns it into a descriptor, and size and read calls work on that descriptor, so they need a
 * successful Open before them.
 */
#include "platform/data/FileDataHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/HostErrors.h"
#include "platform/data/FileErrors.h"

namespace lvp {

lv::OSErr FileDataHandler::Bind(lv::ByteCursor dataRef) {
  path_.clear();
  uint8_t c = 0;
  while (dataRef.Read8(c) && c != 0) path_.push_back(char(c));
  return path_.empty() ? lv::kParamErr : lv::kNoErr;
}

lv::OSErr FileDataHandler::Open() {
  // Kept in a local until the checks pass: a failure closes the new descriptor and leaves fd_ as
  // it was.
  UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return OSErrFromErrno(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return OSErrFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return lv::kNotAFileErr;
  fd_ = std::move(fd);
  BeginDownload();
  return 0;
}

// Asked each time: a file still being written has grown since the last call.
lv::OSErr FileDataHandler::CurrentSize(int64_t* size) {
  struct stat st {};
  if (::fstat(fd_.Get(), &st) != 0) return OSErrFromErrno(errno);
  *size = int64_t(st.st_size);
  return 0;
}

lv::OSErr FileDataHandler::ReadRange(void* buffer, int64_t offset, size_t size) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    // pread may deliver less than asked: if 60 of 100 bytes come, the next turn asks for 40 at an
    // offset 60 higher. An interrupted call is simply repeated.
    ssize_t n = ::pread(fd_.Get(), out, size, off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OSErrFromErrno(errno);
    if (n == 0) return lv::kEofErr;  // the file was cut short since its size was taken
    out += n;
    offset += n;
    size -= size_t(n);
  }
  return 0;
}

std::string FileDataHandler::Name() const {
  return std::filesystem::path(path_).filename().string();
}

}  // namespace lvp
