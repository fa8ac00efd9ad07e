// The values of user-data items that the movie keeps as bytes: the 3GPP metadata boxes
// (3GPP TS 26.244 8) and the items of an MP4 'meta' box's 'ilst'.
#pragma once

#include <span>
#include <vector>

#include "host/HostTypes.h"
#include "tools/lvimport/MovieWalk.h"

namespace lvimport {

// The fields of an item of that type with these bytes (its box's payload); none for a type not
// known or bytes that do not hold one whole.
std::vector<UserDataValue> DecodeUserData(lv::FourCC type, std::span<const uint8_t> bytes);

}  // namespace lvimport
