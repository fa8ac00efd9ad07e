// The translated movie resource as the host's movie builder reads it: through a callback of the
// importer, at offsets into the resource.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

struct MovieResourceSource {
  Handle resource;
  uint32_t size;  // bytes of the resource
};

// The reader handed to HostBuildMovieFromResource with a MovieResourceSource: copies length
// bytes at offset; -39 when fewer remain (those are copied), -50 for an offset past the end.
OSErr ReadMovieResourceBytes(uint32_t offset, uint32_t length, void* destination, void* source);

}  // namespace lv
