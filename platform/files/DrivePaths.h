// The library names files as paths of a system with drive letters. Drive C is a folder of the
// user's: LV_DRIVE_C, else $XDG_STATE_HOME/lumivista/drive_c (an absolute XDG_STATE_HOME only),
// else ~/.local/state/lumivista/drive_c. A path that starts with no drive letter is a native
// path as it stands.
#pragma once

#include <string>

#include "host/HostTypes.h"

namespace lvp {

// The folder that stands for drive C; empty when neither LV_DRIVE_C nor a home is known.
std::string DriveCFolder();

struct NativeLocation {
  std::string path;
  std::string driveFolder;  // the drive's folder for a path on drive C, else empty
};

// -50 for no path or an empty one, -35 for a drive other than C or a drive C without a folder.
// On drive C the path is taken from the root: "." and ".." are settled in the text, and ".."
// at the root stays there, so that no drive path reaches outside the drive's folder.
lv::OSErr ResolvePath(const char* path, NativeLocation* where);

}  // namespace lvp
