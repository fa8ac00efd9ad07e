// Rows of a selector table, checked against their handlers when they are compiled.
#pragma once

#include <initializer_list>

#include "host/SelectorTable.h"

namespace lv {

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

// Selector numbers of the movie import components, the library's and the host's alike.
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

// paramLayout values: a size code for the result at bits 4-5, then one per parameter from bit
// 6 upward, the storage first. Code 3 is one word (a handle, a pointer or a 32-bit value), code
// 2 a 16-bit value.
constexpr uint32_t kWordCode = 3;
constexpr uint32_t kHalfWordCode = 2;

constexpr uint32_t kResultAndStorage = kWordCode << 4 | kWordCode << 6;

constexpr uint32_t ParameterCode(int index, uint32_t code) {
  return code << (8 + 2 * index);
}

constexpr uint32_t Layout(std::initializer_list<uint32_t> parameterCodes) {
  uint32_t layout = kResultAndStorage;
  int index = 0;
  for (uint32_t code : parameterCodes) layout |= ParameterCode(index++, code);
  return layout;
}

// The layout of a handler whose parameters are one word each.
constexpr uint32_t WordLayout(int parameters) {
  uint32_t layout = kResultAndStorage;
  for (int index = 0; index < parameters; ++index) layout |= ParameterCode(index, kWordCode);
  return layout;
}
static_assert(WordLayout(0) == 0xF0 && WordLayout(1) == 0x3F0 && WordLayout(9) == 0x3FFFFF0);
static_assert(Layout({kHalfWordCode}) == 0x2F0);

}  // namespace lv
