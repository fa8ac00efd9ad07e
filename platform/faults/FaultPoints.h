// The places in the host where an armed fault strikes. Each check costs one relaxed atomic load
// while its fault is not armed.
#pragma once

#include <atomic>

#include "platform/faults/FaultSwitch.h"

namespace lvp {
namespace faults {

constexpr int kFaultKinds = 3;
extern std::atomic<bool> gArmed[kFaultKinds];
// Counts one occasion of an armed fault; true when it is the one to fail.
bool Strikes(Fault fault);

inline bool Armed(Fault fault) {
  return gArmed[int(fault)].load(std::memory_order_relaxed);
}

}  // namespace faults

// True when this data handler read is to fail.
inline bool ReadFails() {
  return faults::Armed(Fault::kDataRead) && faults::Strikes(Fault::kDataRead);
}

// True when this allocation is to fail.
inline bool AllocationFails() {
  return faults::Armed(Fault::kAllocation) && faults::Strikes(Fault::kAllocation);
}

// For code whose allocations throw: throws std::bad_alloc when this allocation is to fail.
void ThrowIfAllocationFails();

}  // namespace lvp
