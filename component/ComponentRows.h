// Rows of a selector table, checked against their handlers when they are compiled.
#pragma once

#include "component/SelectorTable.h"

namespace lv::component {

// The parameters a paramLayout describes: two bits each from bit 6 upward.
constexpr int LayoutParameterCount(uint32_t layout) {
  int count = 0;
  for (layout >>= 6; layout != 0; layout >>= 2) ++count;
  return count;
}

template <int16_t Selector, auto Handler, uint32_t Layout>
constexpr SelectorRow Row() {
  using Traits = detail::HandlerTraits<decltype(Handler)>;
  static_assert(LayoutParameterCount(Layout) == int(Traits::kParams) + 1,
                "the layout counts the storage and every parameter of the handler");
  static_assert(((Layout >> 4) & 3) == 3, "results are four bytes");
  return {Selector, &Thunk<Handler>, Layout};
}

// Selector numbers shared by the three components.
enum Selector : int16_t {
  kOpenSelect = -1,
  kCloseSelect = -2,
  kCanDoSelect = -3,
  kVersionSelect = -4,
  kImportFromHandleSelect = 1,
  kImportFromFileSelect = 2,
  kValidateSelect = 14,
  kGetFileKindSelect = 15,
  kImportFromDataRefSelect = 16,
  kGetMimeTypesSelect = 18,
  kSetDataWindowSelect = 19,
  kIdleSelect = 23,
  kValidateDataRefSelect = 24,
  kGetLoadStateSelect = 25,
  kStoreHostFlagsSelect = 31,
  kGetMediaKindSelect = 32,
};

// The version both movie importers report.
constexpr ComponentResult kImporterVersion = 0x0004001D;
ComponentResult GetImporterVersion(void* storage);

}  // namespace lv::component
