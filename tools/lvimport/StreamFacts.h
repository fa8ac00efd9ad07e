// The stream facts of a media: its coding and its frame and bit rates.
#pragma once

#include "host/HostTypes.h"
#include "tools/lvimport/MovieWalk.h"

namespace lvimport {

StreamFacts StreamFactsOf(const lv::MediaRecord& media);

}  // namespace lvimport
