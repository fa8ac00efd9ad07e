// File references: an 'alis' data reference holds the absolute, zero-terminated UTF-8 path.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/data/FileErrors.h"
#include "platform/memory/Handles.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

lv::OSErr MakeAlias(const lv::FileSpec* file, lv::Handle* alias) {
  if (!alias) return lv::kParamErr;
  *alias = nullptr;
  if (!file || !file->path || !*file->path) return lv::kParamErr;
  std::error_code ec;
  // A relative path is resolved against the current directory now, so the reference still names
  // the same file if that directory changes later.
  std::filesystem::path absolute = std::filesystem::absolute(file->path, ec);
  if (ec) return OSErrFromErrno(ec.value());
  std::string path = absolute.string();
  struct stat st {};
  // absolute() does not need the file to exist, so this is where a missing one is refused, ENOENT
  // becoming kFnfErr. Whether it is a regular file is tested when FileDataHandler opens it.
  if (::stat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
  *alias = NewHandleFromBytes(path.c_str(), int32_t(path.size() + 1));
  return *alias ? lv::OSErr(0) : lv::kMemFullErr;
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostMakeFileAlias(const lv::FileSpec* file, lv::Handle* alias) {
  return MakeAlias(file, alias);
}

// No flag changes what a reference to a local file is.
lv::OSErr lvp::HostFileToDataRef(const lv::FileSpec* file, int32_t, lv::Handle* dataRef,
                                 lv::FourCC* dataRefType) {
  if (!dataRef || !dataRefType) return lv::kParamErr;
  *dataRefType = 0;
  // The type is filled in only after the handle exists, so a failure leaves a null handle and a
  // type of 0.
  if (lv::OSErr error = MakeAlias(file, dataRef)) return error;
  *dataRefType = "alis"_4cc;
  return 0;
}
