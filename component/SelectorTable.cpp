/*
 * Finds a selector's entry in a component's table and either calls its handler through the host or
 * reports whether it has one. Dispatch and SupportsSelector share one lookup, which returns null
 * for a selector outside the table. An entry inside it may still be empty, so both callers check
 * its contents too.
 */
#include "component/SelectorTable.h"

#include "host/HostOperations.h"

namespace lv::component {

const SelectorEntry* LookupSelector(const DispatchTable& table, int16_t selector) {
  // The shift keeps the sign: -1 gives -1, 0 to 127 give 0, and 128 gives 1.
  int range = selector >> 7;
  if (range < 0) {
    // Selector -6 maps to entry 0 and -1 to entry 5; -7 gives -1 and is refused.
    int index = selector + kNegativeSelectors;
    return index < 0 ? nullptr : &table.negativeEntries[index];
  }
  if (range >= 1) return nullptr;
  int index = selector & 127;
  return index < table.rangeCount ? &table.rangeEntries[index] : nullptr;
}

ComponentResult Dispatch(const DispatchTable& table, ComponentParameters* params, void* storage) {
  const SelectorEntry* entry = LookupSelector(table, params->what);
  if (!entry || (!entry->handler && !entry->noOp)) return kBadSelector;
  if (entry->noOp) return 0;
  if (entry->paramLayout == 0) return kBadSelector;
  // The handler is a thunk, which unpacks the parameter block itself.
  return HostCallWithStorage(storage, params, entry->handler);
}

ComponentResult SupportsSelector(const DispatchTable& table, int16_t selector) {
  const SelectorEntry* entry = LookupSelector(table, selector);
  return entry && (entry->handler || entry->noOp) ? 1 : 0;
}

}  // namespace lv::component
