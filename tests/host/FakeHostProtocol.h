// What the fake host modules of the binding tests answer, known to both them and the tests.
#pragma once

#include <cstdint>

namespace lv::fakehost {

// HostTickCounter answers the variant's id, so a test can tell which module got bound.
enum HostId : uint32_t {
  kGoodHost = 1,
  kUnloadingHost,
  kOldHost,
  kNoRecordHost,
  kBadMagicHost,
  kNewerHost,
  kNoDispatcherHost,
  kNoCallComponentHost,
  kNoCallWithStorageHost,
  kOwnFolderHost,
  kInstalledHost,
  kVersionedHost,
};

// HostMakeHandle answers one handle of the host whose data records the calls it saw.
struct MakeHandleLog {
  int32_t calls;
  int32_t lastSize;
};

// HostLookupDataSymbol knows this one item; its value is the allocator word.
constexpr char kAllocatorSymbol[] = "fakeDefaultAllocator";
constexpr uintptr_t kAllocatorValue = 0xA110CA7E;

}  // namespace lv::fakehost
