// The fixed headers of a movie resource: movie, track and media headers in their version-0
// (32-bit times) and version-1 (64-bit times) layouts, and the media's handler reference.
#pragma once

#include <cstdint>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"

namespace lvp::resource {

struct MovieHeader {
  lv::TimeScale timeScale = 0;
  lv::MatrixRecord matrix{};
};

struct TrackHeader {
  uint32_t id = 0;
  bool enabled = false;
  int16_t layer = 0;
  int16_t volume = 0;  // 8.8
  lv::MatrixRecord matrix{};
  lv::Fixed width = 0;
  lv::Fixed height = 0;
};

struct MediaHeader {
  lv::TimeScale timeScale = 0;
  uint64_t duration = 0;
  int16_t language = 0;  // the host's language code: the translation has mapped it
};

struct HandlerReference {
  lv::FourCC componentType = 0;  // 'mhlr' for a media handler, 'dhlr' for a data handler
  lv::FourCC handlerType = 0;
};

// Each answers -2002 for a header that ends before its last field, a version above 1 (the
// handler reference has one layout whatever its version), or a time scale that is 0 or does not
// fit a signed 32-bit number.
[[nodiscard]] lv::OSErr ParseMovieHeader(lv::ByteCursor body, MovieHeader& header);
[[nodiscard]] lv::OSErr ParseTrackHeader(lv::ByteCursor body, TrackHeader& header);
[[nodiscard]] lv::OSErr ParseMediaHeader(lv::ByteCursor body, MediaHeader& header);
[[nodiscard]] lv::OSErr ParseHandlerReference(lv::ByteCursor body, HandlerReference& handler);

}  // namespace lvp::resource
