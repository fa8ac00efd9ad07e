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

// A selector's high 16 bits name its routine table, the low 16 bits the routine: indexed by
// both, a look-up costs a few loads, and every host call of the library makes one. The index is
// worked out when compiling, so that the first look-up builds nothing.
constexpr uint32_t kRoutineTables = 64;
#define HOST_OP(name, selector, result, params, args) selector,
constexpr uint32_t kSelectors[] = {
#include "host/HostOperations.def"
};
static_assert(std::all_of(std::begin(kSelectors), std::end(kSelectors),
                          [](uint32_t selector) { return (selector >> 16) < kRoutineTables; }));
static_assert(std::size(kSelectors) < 0xFFFF);

// Where each routine table's slots begin in one array of slots; the last entry is the end.
constexpr std::array<uint32_t, kRoutineTables + 1> kTableStarts = [] {
  std::array<uint32_t, kRoutineTables + 1> starts{};
  for (uint32_t selector : kSelectors) {
    uint32_t& length = starts[(selector >> 16) + 1];
    length = std::max(length, (selector & 0xFFFF) + 1);
  }
  for (uint32_t table = 0; table < kRoutineTables; ++table) starts[table + 1] += starts[table];
  return starts;
}();

// Each slot's row in kRows, kNoRow where the table has no such routine; a later row of the same
// selector has the last word.
constexpr uint16_t kNoRow = 0xFFFF;
constexpr std::array<uint16_t, kTableStarts[kRoutineTables]> kSlotRows = [] {
  std::array<uint16_t, kTableStarts[kRoutineTables]> rows{};
  for (uint16_t& row : rows) row = kNoRow;
  for (size_t i = 0; i < std::size(kSelectors); ++i)
    rows[kTableStarts[kSelectors[i] >> 16] + (kSelectors[i] & 0xFFFF)] = uint16_t(i);
  return rows;
}();

}  // namespace

lv::HostProc LookupOperation(uint32_t selector) noexcept {
  uint32_t table = selector >> 16, routine = selector & 0xFFFF;
  if (table >= kRoutineTables || routine >= kTableStarts[table + 1] - kTableStarts[table])
    return nullptr;
  uint16_t row = kSlotRows[kTableStarts[table] + routine];
  if (row == kNoRow || !kRows[row].operation) return nullptr;
  return kRows[row].walled;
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
