// User preferences: values set for this run by the application win over the user's
// preferences file, which is read afresh at every look-up.
#pragma once

#include <optional>
#include <string>

#include "platform/PlatformApi.h"

namespace lvp {

// Sets a preference for the rest of the run, whatever the file says.
LVP_API void SetPreference(const std::string& name, const std::string& value);

// The value of a preference, none when neither this run nor the file sets it.
LVP_API std::optional<std::string> FindPreference(const std::string& name);

}  // namespace lvp
