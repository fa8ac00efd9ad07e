// Error codes that the library returns or tests for.
#pragma once

#include "host/HostTypes.h"

namespace lv {

constexpr OSErr kNoErr = 0;
constexpr OSErr kParamErr = -50;
constexpr OSErr kMemFullErr = -108;
constexpr OSErr kBadComponentType = -2003;
constexpr OSErr kInvalidMovie = -2010;
constexpr OSErr kNoMovieFound = -2048;
constexpr OSErr kHostEntryMissing = -2094;
constexpr OSErr kHostNotBound = -2095;
constexpr OSErr kUserCanceledErr = -128;
constexpr OSErr kFnfErr = -43;
constexpr OSErr kUnimplemented = -4;  // the operation is not in this build
constexpr ComponentResult kBadSelector = ComponentResult(0x80008002u);

}  // namespace lv
