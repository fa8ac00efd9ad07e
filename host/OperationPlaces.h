// Each host operation's place in the one list, and the selectors by place: the binding resolves
// every operation once, into a table indexed by its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace lv::operation {

enum Place : size_t {
#define HOST_OP(name, selector, result, params, args) name,
#include "host/HostOperations.def"
  kCount
};

inline constexpr uint32_t kSelectors[] = {
#define HOST_OP(name, selector, result, params, args) selector,
#include "host/HostOperations.def"
};
static_assert(std::size(kSelectors) == kCount);

}  // namespace lv::operation
