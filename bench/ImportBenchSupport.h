// What the import benchmarks share: the plug-in registered once from the build's manifest, and
// the heap in use, by which they measure what a movie holds.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <string>

#include "platform/components/ComponentManager.h"

namespace lvbench {

inline bool RegisterComponents(std::string& message) {
  static const lv::OSErr error = lvp::RegisterManifest(lvp::DefaultManifestPath(), &message);
  return error == 0;
}

inline size_t HeapInUse() {
  return mallinfo2().uordblks;
}

}  // namespace lvbench
