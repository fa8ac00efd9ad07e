// The allocators of the base services. Objects live in the host's own memory whichever of
// them a caller names; they tell only whether a caller's bytes may be freed.
#pragma once

#include "host/HostTypes.h"

namespace lvp {

lv::BaseAllocator DefaultAllocator();
lv::BaseAllocator NullAllocator();

// Whether objects may be created with this allocator: the default one, or none for it.
bool CreatesObjects(lv::BaseAllocator allocator);

}  // namespace lvp
