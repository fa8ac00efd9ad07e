/*
 * Maps a path with a drive letter to a native path under the folder that stands for drive C.
 * ResolvePath sorts paths by their first two characters, and PathComponents settles the rest
 * before it is appended to that folder.
 */
#include "platform/files/DrivePaths.h"

#include <string_view>
#include <vector>

#include "host/HostErrors.h"
#include "platform/base/UserFolders.h"

namespace lvp {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The folders below the root, with "." and ".." settled.
std::vector<std::string_view> PathComponents(std::string_view rest) {
  // The views point into the caller's text, which must outlive them.
  std::vector<std::string_view> components;
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view component = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // With nothing left to pop, ".." is dropped: "\a\..\..\b" leaves only "b".
      if (!components.empty()) components.pop_back();
      continue;
    }
    components.push_back(component);
  }
  return components;
}

}  // namespace

std::string DriveCFolder() {
  return UserPath({"LV_DRIVE_C", "XDG_STATE_HOME", ".local/state", "lumivista/drive_c"});
}

lv::OSErr ResolvePath(const char* path, NativeLocation* where) {
  if (!path || !*path || !where) return lv::kParamErr;
  std::string_view text(path);
  if (text.size() < 2 || text[1] != ':' || !IsAsciiLetter(text[0])) {
    *where = {std::string(text), {}};
    return 0;
  }
  if (text[0] != 'C' && text[0] != 'c') return lv::kNoSuchVolumeErr;
  std::string folder = DriveCFolder();
  if (folder.empty()) return lv::kNoSuchVolumeErr;
  std::string native = folder;
  // Empty components are skipped, so "C:a" and "C:\a" give the same path, and "C:" alone gives
  // exactly the drive's folder, without a trailing slash.
  for (std::string_view component : PathComponents(text.substr(2))) {
    native += '/';
    native += component;
  }
  *where = {std::move(native), std::move(folder)};
  return 0;
}

}  // namespace lvp
