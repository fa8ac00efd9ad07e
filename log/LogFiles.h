// Log files for diagnosing conversions: whole documents written to named files in the log
// folder C:\LVLogs, switched on by a user preference.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

inline constexpr const char kTsmlLogName[] = "import_tsml.xml";
inline constexpr const char kTeXmlLogName[] = "import_texml.xml";

// *on is true when the preference's first 'acky' item with data reads "true" (any case) or
// "1"; otherwise false. The error is that of reading the preference.
OSErr LOG_ReadBoolPreference(const char* name, bool* on);
// The reading of a preference's items alone, for a container read by LOG_ReadBoolPreference.
bool LOG_PreferenceSaysTrue(AtomContainer preference);

// The bytes as the whole content of the named log file, which is made afresh. -50 without a
// name, without bytes or with a length of 0.
OSErr LOG_WriteBytes(const char* fileName, const uint8_t* bytes, int32_t length);
// The handle's content, written with the handle pinned; no name or no handle writes nothing.
OSErr LOG_WriteHandle(const char* fileName, Handle h);

// The log folder's and a log file's FileSpec. The path text lives in `path`, which the
// FileSpec points at; the folder is made when it does not exist. A file's path that
// would pass 255 bytes is -37 rather than cut, so that no other file is written in its place.
struct LogPath {
  char text[256];  // at most 255 bytes and a terminating zero
};
OSErr LOG_FolderSpec(LogPath* path, FileSpec* spec);
OSErr LOG_FileSpec(LogPath* path, FileSpec* spec, const char* fileName);

}  // namespace lv
