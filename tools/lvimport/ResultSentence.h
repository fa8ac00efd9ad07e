// The sentence that the command line gives an import's result: the result code's own, with what
// the import's notices add to it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/notices/Notices.h"

namespace lvimport {

// For a track whose sample description cannot be translated, the sentence names the track and
// its format and says that --lenient imports the other tracks; for a lenient import that passed
// over every track, it names the first.
std::string ResultSentence(int32_t result, std::span<const lvp::Notice> notices);

}  // namespace lvimport
