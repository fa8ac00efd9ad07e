// Where the host keeps its diagnostic logs: one text file <name>.log per log, in the folder
// that LV_LOG_DIR names, else $XDG_STATE_HOME/lumivista/logs (an absolute XDG_STATE_HOME
// only), else ~/.local/state/lumivista/logs.
#pragma once

#include <string>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

// The folder; empty when neither LV_LOG_DIR nor a home is known.
LVP_API std::string LogFolderPath();

// 0 for a plain file name: not empty, no path separator, no "..", short enough for a file
// name with ".log" after it; -50 or -37 otherwise.
LVP_API lv::OSErr CheckLogName(const std::string& name);

// The file of a log, its folder made when missing.
LVP_API lv::OSErr PrepareLogFile(const std::string& name, std::string* path);

}  // namespace lvp
