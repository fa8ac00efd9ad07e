// The host's diagnostic logs: each a text file of one line per entry, written through at once
// so that a trace survives a crash of its writer.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/data/FileErrors.h"
#include "platform/log/LogFolder.h"

namespace lvp {
namespace {

constexpr int32_t kLogCreate = 0x02;  // make the file when it is missing
constexpr int32_t kLogAppend = 0x40;  // add after what the file holds instead of emptying it

lv::OSErr LastFileError() {
  return errno ? OSErrFromErrno(errno) : lv::kIoErr;
}

}  // namespace
}  // namespace lvp

struct lv::LogRecord {
  std::FILE* file;
};

lv::OSErr lvp::HostLogOpen(const char* name, int32_t flags, lv::HostLog* log) {
  if (!log) return lv::kParamErr;
  *log = nullptr;
  if (!name) return lv::kParamErr;
  std::string path;
  if (lv::OSErr error = PrepareLogFile(name, &path)) return error;
  std::error_code ignored;
  if (!(flags & kLogCreate) && !std::filesystem::exists(path, ignored)) return lv::kFnfErr;
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), (flags & kLogAppend) ? "a" : "w");
  if (!file) return LastFileError();
  *log = new (std::nothrow) lv::LogRecord{file};
  if (!*log) {
    std::fclose(file);
    return lv::kMemFullErr;
  }
  return 0;
}

// Line breaks inside an entry would split it: they are written as spaces.
lv::OSErr lvp::HostLogWrite(lv::HostLog log, const char* text, int32_t) {
  if (!log || !text) return lv::kParamErr;
  errno = 0;
  for (const char* c = text; *c; ++c) {
    char out = (*c == '\n' || *c == '\r') ? ' ' : *c;
    if (std::fputc(out, log->file) == EOF) return LastFileError();
  }
  if (std::fputc('\n', log->file) == EOF || std::fflush(log->file) != 0) return LastFileError();
  return 0;
}

void lvp::HostLogClose(lv::HostLog log) {
  if (!log) return;
  std::fclose(log->file);
  delete log;
}
