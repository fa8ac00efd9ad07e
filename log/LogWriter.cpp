// Writing a log file: the document of the last conversion replaces whatever the file held.
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "log/LogFiles.h"

namespace lv {

using namespace fourcc_literals;

namespace {

constexpr FourCC kLogCreator = 0;
constexpr FourCC kLogFileType = "TEXT"_4cc;
constexpr int16_t kReadAndWrite = 3;
constexpr int16_t kFromStart = 1;

}  // namespace

OSErr LOG_WriteBytes(const char* fileName, const uint8_t* bytes, int32_t length) {
  if (!fileName || !bytes || length <= 0) return kParamErr;
  LogPath path;
  FileSpec spec{};
  if (OSErr error = LOG_FileSpec(&path, &spec, fileName)) return error;
  HostFileDelete(&spec);  // most often there is none; a file that stays makes the creation fail
  if (OSErr error = HostFileCreate(&spec, kLogCreator, kLogFileType)) return error;
  HostFile opened = nullptr;
  OSErr error = HostFileOpen(&spec, kReadAndWrite, &opened);
  UniqueFile file(opened);
  if (error) return error;
  if ((error = HostFileSetPosition(file.get(), kFromStart, 0))) return error;
  if ((error = HostFileWrite(file.get(), bytes, length))) return error;
  return HostFileClose(file.release());
}

OSErr LOG_WriteHandle(const char* fileName, Handle h) {
  if (!fileName || !h) return 0;
  PinnedHandle pinned(h);
  return LOG_WriteBytes(fileName, reinterpret_cast<const uint8_t*>(*h), HostHandleLength(h));
}

}  // namespace lv
