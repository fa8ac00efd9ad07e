// The host module's entries: the dispatcher, the component calls and the file version.
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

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

// A selector's high 16 bits name its routine table, the low 16 bits the routine: indexed by
// both, a look-up costs two loads, and every host call of the library makes one.
constexpr uint32_t kRoutineTables = 64;
#define HOST_OP(name, selector, result, params, args) selector,
constexpr uint32_t kSelectors[] = {
#include "host/HostOperations.def"
};
static_assert(std::all_of(std::begin(kSelectors), std::end(kSelectors),
                          [](uint32_t selector) { return (selector >> 16) < kRoutineTables; }));

class OperationIndex {
 public:
  OperationIndex() {
    for (const DispatchRow& row : kRows) {
      std::vector<lv::HostProc>& routines = tables_[row.selector >> 16];
      size_t routine = row.selector & 0xFFFF;
      if (routines.size() <= routine) routines.resize(routine + 1);
      routines[routine] = row.operation ? row.walled : nullptr;
    }
  }

  lv::HostProc Find(uint32_t selector) const {
    uint32_t table = selector >> 16, routine = selector & 0xFFFF;
    if (table >= kRoutineTables) return nullptr;
    const std::vector<lv::HostProc>& routines = tables_[table];
    return routine < routines.size() ? routines[routine] : nullptr;
  }

 private:
  std::array<std::vector<lv::HostProc>, kRoutineTables> tables_;
};

}  // namespace

lv::HostProc LookupOperation(uint32_t selector) noexcept {
  static const OperationIndex index;
  return index.Find(selector);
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
