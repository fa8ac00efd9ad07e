// The table of host operations: one selector per operation, the selectors the host's routine
// tables fix, and no selector outside a table the host has.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/HostOperations.h"

namespace lv {
namespace {

struct OperationRow {
  std::string_view name;
  uint32_t selector;
  HostProc entry;  // taking the library's entry makes the link prove that each one exists
};

// The static_cast compiles only if the operation is declared with the result and parameters that
// the .def file lists for it; the reinterpret_cast then brings entries of different types to one
// common type, so that they fit in one table.
#define HOST_OP(name, selector, result, params, args) \
  OperationRow{#name, selector, reinterpret_cast<HostProc>(static_cast<result(*) params>(&name))},
const OperationRow kOperations[] = {
#include "host/HostOperations.def"
};

// The pointer leads into the constant table, so it stays valid for the whole run; an unknown name
// gives nullptr.
const OperationRow* FindOperation(std::string_view name) {
  auto it = std::find_if(std::begin(kOperations), std::end(kOperations),
                         [&](const OperationRow& row) { return row.name == name; });
  return it == std::end(kOperations) ? nullptr : &*it;
}

TEST(HostOperationsTable, EverySelectorNamesOneOperation) {
  std::vector<OperationRow> rows(std::begin(kOperations), std::end(kOperations));
  // Sorting puts equal selectors side by side, so comparing neighbours finds every clash without
  // testing all pairs.
  std::sort(rows.begin(), rows.end(),
            [](const OperationRow& a, const OperationRow& b) { return a.selector < b.selector; });
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_NE(rows[i - 1].selector, rows[i].selector)
        << rows[i - 1].name << " and " << rows[i].name << " share a selector";
  }
}

TEST(HostOperationsTable, SelectorsFixedByTheHostKeepTheirValues) {
  struct Fixed {
    std::string_view name;
    uint32_t selector;
  };
  const Fixed fixed[] = {
      {"HostCallComponent", 0x00010000},    {"HostCloseComponent", 0x00010008},
      {"HostLastMovieError", 0x00020003},   {"HostMakeHandle", 0x00150008},
      {"HostLookupDataSymbol", 0x0032028A}, {"HostLibraryMayUnload", 0x001D0059},
  };
  for (const Fixed& f : fixed) {
    const OperationRow* row = FindOperation(f.name);
    // The row is read on the next line, so a missing name has to end the test here.
    ASSERT_NE(row, nullptr) << f.name << " is missing";
    EXPECT_EQ(row->selector, f.selector) << f.name;
  }
}

TEST(HostOperationsTable, EverySelectorLiesInADocumentedRoutineTable) {
  constexpr std::array<uint32_t, 12> kTables = {0x01, 0x02, 0x04, 0x0A, 0x0F, 0x15,
                                                0x18, 0x1D, 0x1E, 0x28, 0x30, 0x32};
  for (const OperationRow& row : kOperations) {
    // The high 16 bits of a selector are its table: 0x0032028A lies in table 0x32, and the low
    // half 0x028A plays no part in this check.
    const uint32_t table = row.selector >> 16;
    EXPECT_NE(std::find(kTables.begin(), kTables.end(), table), kTables.end())
        << row.name << " is in table 0x" << std::hex << table;
  }
}

}  // namespace
}  // namespace lv
