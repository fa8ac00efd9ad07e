// The host module's entries: the dispatcher, the component calls and the file version.
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

#include "host/ExceptionWall.h"
#include "host/HostErrors.h"
#include "platform/PlatformApi.h"
#include "platform/PlatformOps.h"
#include "platform/components/ComponentManager.h"

namespace lvp {
namespace {

// The library calls an operation through the function the dispatcher answers: that function
// runs the operation behind the wall, so that what it throws becomes its failure answer.
template <class Signature>
struct Wall;
template <class R, class... A>
struct Wall<R(A...)> {
  template <R (*Operation)(A...)>
  static R Call(A... args) noexcept {
    return lv::Walled<R>([&] { return Operation(args...); });
  }
};

struct DispatchRow {
  uint32_t selector;
  lv::HostProc operation;  // null when the host lacks it
  lv::HostProc walled;
};

#define HOST_OP(name, selector, result, params, args)                                         \
  DispatchRow{selector, reinterpret_cast<lv::HostProc>(static_cast<result(*) params>(&name)), \
              reinterpret_cast<lv::HostProc>(&Wall<result params>::template Call<&name>)},
const DispatchRow kRows[] = {
#include "host/HostOperations.def"
};

// Sorted once, so that a selector is found by binary search.
const auto& SortedRows() {
  static const auto rows = [] {
    std::array<DispatchRow, std::size(kRows)> sorted{};
    std::copy(std::begin(kRows), std::end(kRows), sorted.begin());
    std::sort(sorted.begin(), sorted.end(),
              [](const DispatchRow& a, const DispatchRow& b) { return a.selector < b.selector; });
    return sorted;
  }();
  return rows;
}

}  // namespace

lv::HostProc LookupOperation(uint32_t selector) noexcept {
  const auto& rows = SortedRows();
  auto it = std::lower_bound(rows.begin(), rows.end(), selector,
                             [](const DispatchRow& row, uint32_t s) { return row.selector < s; });
  return it != rows.end() && it->selector == selector && it->operation ? it->walled : nullptr;
}

}  // namespace lvp

extern "C" {

LVP_API lv::HostProc theLumivistaDispatcher(uint32_t selector) noexcept {
  return lvp::LookupOperation(selector);
}

LVP_API lv::ComponentResult _CallComponent(lv::ComponentInstance ci,
                                           lv::ComponentParameters* params) noexcept {
  return lv::Walled<lv::ComponentResult>([&] { return lvp::CallComponent(ci, params); });
}

// The library's thunk unpacks the block into its handler's parameters.
LVP_API lv::ComponentResult _CallComponentFunctionWithStorage(void* storage,
                                                              lv::ComponentParameters* params,
                                                              lv::ComponentThunk handler) noexcept {
  return lv::Walled<lv::ComponentResult>(
      [&] { return handler ? handler(storage, params) : lv::kBadSelector; });
}

LVP_API extern const lv::HostVersionRecord theLumivistaFileVersion;
const lv::HostVersionRecord theLumivistaFileVersion = {lv::kHostVersionMagic, LV_VERSION_MAJOR,
                                                       LV_VERSION_MINOR, LV_VERSION_BUILD, 0};
}

// A function pointer converts only to its own type without noexcept: each entry has the type
// the library calls it by.
static_assert(std::is_convertible_v<decltype(&theLumivistaDispatcher), lv::HostDispatcher>);
static_assert(std::is_convertible_v<decltype(&_CallComponent), lv::CallComponentEntry>);
static_assert(
    std::is_convertible_v<decltype(&_CallComponentFunctionWithStorage), lv::CallWithStorageEntry>);
