// The names under which the host's base services export their allocators. HostLookupDataSymbol
// answers the address of the named item; the value stored there is the allocator.
#pragma once

namespace lv {

// Creates objects with the host's own memory.
constexpr const char kDefaultAllocatorSymbol[] = "kBaseAllocatorDefault";
// As a deallocator: bytes handed to an object stay the caller's.
constexpr const char kNullAllocatorSymbol[] = "kBaseAllocatorNull";

}  // namespace lv
