// Selector tables of components, the library's and the host's own, and the thunks that unpack a
// parameter block into a handler's real parameters.
#pragma once

#include <array>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "host/ComponentCall.h"
#include "host/ExceptionWall.h"
#include "host/HostErrors.h"
#include "host/HostTypes.h"

namespace lv {

struct SelectorEntry {
  ComponentThunk handler = nullptr;  // null: not implemented
  uint32_t paramLayout = 0;          // 0 in every not-implemented row
  bool noOp = false;                 // implemented as a no-op that returns 0
};

struct DispatchTable {
  int16_t negativeCount;  // selectors -6 to -1
  const SelectorEntry* negativeEntries;
  int16_t rangeCount;  // selectors 0 to rangeCount - 1 of range 0
  const SelectorEntry* rangeEntries;
};

constexpr int kNegativeSelectors = 6;

// One implemented selector of a component.
struct SelectorRow {
  int16_t selector;
  ComponentThunk handler;
  uint32_t paramLayout;
};

// The rows of one component laid out as the dispatch table indexes them.
template <int RangeCount>
struct SelectorTable {
  std::array<SelectorEntry, kNegativeSelectors> negative{};
  std::array<SelectorEntry, RangeCount> range{};

  constexpr SelectorTable(std::initializer_list<SelectorRow> rows) {
    for (const SelectorRow& row : rows) {
      SelectorEntry entry{row.handler, row.paramLayout};
      if (row.selector < 0)
        negative.at(row.selector + kNegativeSelectors) = entry;
      else
        range.at(row.selector) = entry;
    }
  }
  constexpr DispatchTable Dispatch() const {
    return {kNegativeSelectors, negative.data(), RangeCount, range.data()};
  }
};

// The row of a selector, or null when the table has none.
inline const SelectorEntry* LookupSelector(const DispatchTable& table, int16_t selector) {
  int range = selector >> 7;
  if (range < 0) {
    int index = selector + kNegativeSelectors;
    return index < 0 ? nullptr : &table.negativeEntries[index];
  }
  if (range >= 1) return nullptr;
  int index = selector & 127;
  return index < table.rangeCount ? &table.rangeEntries[index] : nullptr;
}

// The dispatch of a component entry: kBadSelector, 0 for a no-op, or the handler's result
// through `call`, the host's call with storage (the library reaches it through the seam).
inline ComponentResult Dispatch(const DispatchTable& table, ComponentParameters* params,
                                void* storage, CallWithStorageEntry call) {
  const SelectorEntry* entry = LookupSelector(table, params->what);
  if (!entry || (!entry->handler && !entry->noOp)) return kBadSelector;
  if (entry->noOp) return 0;
  if (entry->paramLayout == 0) return kBadSelector;
  return call(storage, params, entry->handler);
}

// 1 when the selector is implemented, else 0.
inline ComponentResult SupportsSelector(const DispatchTable& table, int16_t selector) {
  const SelectorEntry* entry = LookupSelector(table, selector);
  return entry && (entry->handler || entry->noOp) ? 1 : 0;
}

namespace detail {

template <class T>
T FromWord(ParamWord word) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(word);
  else
    return static_cast<T>(word);
}

template <class T>
struct HandlerTraits;
template <class Storage, class... A>
struct HandlerTraits<ComponentResult (*)(Storage*, A...)> {
  using StorageType = Storage;
  static constexpr size_t kParams = sizeof...(A);
  template <auto Handler, size_t... I>
  static ComponentResult Call(void* storage, const ComponentParameters* p,
                              std::index_sequence<I...>) {
    return Handler(static_cast<Storage*>(storage), FromWord<A>(p->params[I])...);
  }
};

}  // namespace detail

// The thunk of a handler: checks that the block carries the handler's parameters, then calls
// the handler with the storage followed by parameters 1 to n. The host calls it: what the
// handler throws becomes its result (-108 when memory runs out).
template <auto Handler>
ComponentResult Thunk(void* storage, const ComponentParameters* params) noexcept {
  using Traits = detail::HandlerTraits<decltype(Handler)>;
  static_assert(Traits::kParams <= size_t(kMaxComponentParams));
  if (params->paramSize < Traits::kParams * sizeof(ParamWord)) return kParamErr;
  return Walled<ComponentResult>([&] {
    return Traits::template Call<Handler>(storage, params,
                                          std::make_index_sequence<Traits::kParams>());
  });
}

}  // namespace lv
