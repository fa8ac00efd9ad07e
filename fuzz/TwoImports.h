// The check of an importer instance's reuse: it imports the input, then a good file, which
// must give the same movie as a fresh instance gives it. Both movies are used as an
// application uses them.
#pragma once

#include <cstdint>
#include <span>

#include "host/HostTypes.h"

namespace lvfuzz {

struct ImporterUnderTest {
  lv::FourCC subtype;
  lv::FourCC manufacturer;
  const char* goodFile;  // relative to the source tree
  int32_t inFlags;       // of both imports
};

// Aborts when the good file fails after the input or gives another movie.
void ImportTwice(const ImporterUnderTest& importer, std::span<const uint8_t> input);

}  // namespace lvfuzz
