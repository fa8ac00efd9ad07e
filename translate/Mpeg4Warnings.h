// Posting the warnings of the MPEG-4 configuration reader (kPosterVideoConfiguration in
// host/NoticeCodes.def). -3 marks a stream this system cannot use and is followed by the
// reason; -1 followed by -6 marks a malformed or truncated configuration.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host/HostOperations.h"
#include "host/NoticeCodes.h"

namespace lv {

// Posting results are ignored: a lost warning does not change what the parse decides.
inline void PostWarnings(ComponentInstance target, std::initializer_list<int32_t> codes) {
  for (int32_t code : codes) (void)HostPostWarning(nullptr, target, code, nullptr);
}

}  // namespace lv
