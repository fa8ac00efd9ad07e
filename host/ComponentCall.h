// Building the parameter block of a component call: one word per parameter, in order.
#pragma once

#include <type_traits>

#include "host/HostTypes.h"

namespace lv {

template <class... A>
ComponentParameters MakeParameters(int16_t selector, A... args) {
  static_assert(sizeof...(A) <= size_t(kMaxComponentParams));
  ComponentParameters p{};
  p.what = selector;
  p.paramSize = uint8_t(sizeof...(A) * sizeof(ParamWord));
  [[maybe_unused]] size_t i = 0;
  [[maybe_unused]] auto put = [&](auto v) {
    if constexpr (std::is_pointer_v<decltype(v)>)
      p.params[i++] = reinterpret_cast<ParamWord>(v);
    else
      p.params[i++] = static_cast<ParamWord>(v);
  };
  (put(args), ...);
  return p;
}

}  // namespace lv
