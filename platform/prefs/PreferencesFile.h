// The user's preferences file: lines NAME=VALUE; a line whose first non-blank character is #
// is a comment. Names and values are trimmed of surrounding blanks; of repeated names the last
// counts; a line without = is passed over. A file above 1 MiB is not read.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lvp {

// LV_PREFERENCES, else $XDG_CONFIG_HOME/lumivista/preferences (an absolute XDG_CONFIG_HOME
// only), else ~/.config/lumivista/preferences; empty when no home is known.
std::string PreferencesFilePath();

std::map<std::string, std::string> ParsePreferences(std::string_view text);

// The value of a name in the file, none when the file or the name is missing.
std::optional<std::string> ReadPreferenceFile(const std::string& path, const std::string& name);

}  // namespace lvp
