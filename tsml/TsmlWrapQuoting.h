// Some writers of TSML leave the telops' wrap values unquoted (wrap=true), which no XML
// parser accepts; the converter quotes them before it parses.
#pragma once

#include <cstdint>
#include <span>

#include "host/BaseServices.h"

namespace lv {

// True when some "wrap=", in any letter case, is not directly followed by a double quote.
bool TSML_HasBareWrap(std::span<const uint8_t> text);

// The UTF-8 text as a new data object with every wrap=true and wrap=false (any letter case)
// quoted; none when the base services cannot make the objects.
UniqueObject TSML_QuoteBareWrap(BaseAllocator allocator, std::span<const uint8_t> text);

}  // namespace lv
