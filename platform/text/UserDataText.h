// User-data texts for the application: the host keeps them in the encoding of their language.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/PlatformApi.h"

namespace lvp {

// The text of a user-data item in that host language as UTF-8; none when its bytes are not
// text of the language's encoding.
LVP_API std::optional<std::string> UserDataTextToUtf8(int16_t language,
                                                      std::span<const uint8_t> text);

}  // namespace lvp
