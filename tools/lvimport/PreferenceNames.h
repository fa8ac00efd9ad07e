// The user preferences that some part of the program reads, for the check of --pref names.
#pragma once

#include <optional>
#include <string>

namespace lvimport {

// A warning sentence for a name that nothing reads, listing the names that are read.
std::optional<std::string> UnknownPreferenceWarning(const std::string& name);

}  // namespace lvimport
