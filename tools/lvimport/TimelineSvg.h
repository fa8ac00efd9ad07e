// A movie's timeline as one SVG 1.1 picture: styles embedded, no script and no reference to
// anything outside it; every text from the file is escaped.
#pragma once

#include <string>
#include <string_view>

#include "platform/movie/Movie.h"
#include "tools/lvimport/TimelineLayout.h"

namespace lvimport {

std::string TimelineSvg(const TimelineLayout& layout);
std::string MovieTimelineSvg(const lv::MovieRecord& movie, const TimelineSource& source);

// Text for XML character data and attribute values: markup characters as references, and
// characters XML 1.0 does not allow left out.
std::string EscapeXml(std::string_view text);

}  // namespace lvimport
