// The stream facts of a media: its coding and its frame and bit rates.
#pragma once

#include <optional>

#include "host/HostTypes.h"
#include "tools/lvimport/MovieWalk.h"

namespace lvimport {

// None for a media without a sample description.
std::optional<StreamFacts> StreamFactsOf(const lv::MediaRecord& media);

}  // namespace lvimport
