// Where the host keeps a user's files: a setting in the environment wins, else the XDG base
// folder, else its default under the home folder.
#pragma once

#include <string>

namespace lvp {

struct UserLocation {
  const char* overrideVariable;  // names the place itself, e.g. LV_LOG_DIR
  const char* xdgVariable;       // e.g. XDG_STATE_HOME (only an absolute value counts)
  const char* homeDefault;       // the XDG default under $HOME, e.g. ".local/state"
  const char* relativePath;      // below the XDG folder, e.g. "lumivista/logs"
};

// The path, or empty when neither the setting, the XDG folder nor HOME says where.
std::string UserPath(const UserLocation& location);

}  // namespace lvp
