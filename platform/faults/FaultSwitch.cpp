/*
 * Keeps an armed flag, a count and a target occasion for each kind of fault. The host's checks
 * read the flag first, so occasions are counted only while the fault is armed.
 */
#include <new>

#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"

namespace lvp {
namespace faults {
namespace {

std::atomic<int64_t> gCount[kFaultKinds];
std::atomic<int64_t> gFailAt[kFaultKinds];

}  // namespace

std::atomic<bool> gArmed[kFaultKinds];

bool Strikes(Fault fault) {
  int64_t occasion = gCount[int(fault)].fetch_add(1, std::memory_order_relaxed) + 1;
  // Equality makes a fault strike once per arming: with a target of 3, occasions 1 and 2 pass, 3
  // fails and 4 passes.
  return occasion == gFailAt[int(fault)].load(std::memory_order_relaxed);
}

}  // namespace faults

void ArmFault(Fault fault, int64_t nth) {
  faults::gArmed[int(fault)].store(false);
  faults::gCount[int(fault)].store(0);
  // Occasions are numbered from 1, so a target of 0 never matches.
  faults::gFailAt[int(fault)].store(nth > 0 ? nth : 0);
  faults::gArmed[int(fault)].store(true);
}

void DisarmFault(Fault fault) {
  faults::gArmed[int(fault)].store(false);
}

int64_t FaultOccasions(Fault fault) {
  return faults::gCount[int(fault)].load();
}

void ThrowIfAllocationFails() {
  if (AllocationFails()) throw std::bad_alloc();
}

}  // namespace lvp

bool lvp::HostLibraryAllocationFails() {
  return faults::Armed(Fault::kLibraryAllocation) && faults::Strikes(Fault::kLibraryAllocation);
}
