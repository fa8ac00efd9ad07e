/*
 * Supplies two permanent objects, the default and the null allocator, which serve here as
 * identities: CreatesObjects compares addresses and nothing is allocated through them. Each record
 * is a function-local static, made on first use, so every call hands out the same address.
 * HostLookupDataSymbol finds them by symbol name.
 */
#include "platform/strings/Allocators.h"

#include <cstring>

#include "host/BaseAllocators.h"
#include "platform/PlatformOps.h"
#include "platform/strings/BaseObjects.h"

namespace lvp {
namespace {

class AllocatorRecord : public BaseObjectRecord {
 public:
  // Permanent, because the records are statics and a caller's release must not delete them.
  AllocatorRecord() : BaseObjectRecord(true) {}
};

AllocatorRecord& DefaultRecord() {
  static AllocatorRecord record;
  return record;
}
AllocatorRecord& NullRecord() {
  static AllocatorRecord record;
  return record;
}

// The data items that HostLookupDataSymbol finds: each holds an allocator.
struct SymbolRow {
  const char* name;
  const lv::BaseAllocator* item;
};

const SymbolRow* Symbols() {
  // The lookup answers the address of these variables, not the allocator they hold, so they must
  // outlast the call.
  static const lv::BaseAllocator defaultItem = DefaultAllocator();
  static const lv::BaseAllocator nullItem = NullAllocator();
  static const SymbolRow rows[] = {
      {lv::kDefaultAllocatorSymbol, &defaultItem},
      {lv::kNullAllocatorSymbol, &nullItem},
      {nullptr, nullptr},
  };
  return rows;
}

}  // namespace

lv::BaseAllocator DefaultAllocator() {
  return ObjectOf(&DefaultRecord());
}

lv::BaseAllocator NullAllocator() {
  return ObjectOf(&NullRecord());
}

bool CreatesObjects(lv::BaseAllocator allocator) {
  return !allocator || allocator == DefaultAllocator();
}

}  // namespace lvp

const void* lvp::HostLookupDataSymbol(const char* name) {
  if (!name) return nullptr;
  for (const SymbolRow* row = Symbols(); row->name; ++row)
    if (std::strcmp(row->name, name) == 0) return row->item;
  return nullptr;
}
