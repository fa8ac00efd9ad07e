// A stand-in host module for the binding tests. Compile definitions choose the variant:
// FAKE_HOST_ID (a lv::fakehost::HostId), FAKE_VERSION (0xMMmmbbrr; no version record when
// absent), FAKE_BAD_MAGIC, FAKE_MAY_UNLOAD (the answer of HostLibraryMayUnload) and
// FAKE_LACKS_DISPATCHER, FAKE_LACKS_CALL_COMPONENT, FAKE_LACKS_CALL_WITH_STORAGE.
#include <cstring>
#include <iterator>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/host/FakeHostProtocol.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

using namespace lv::fakehost;

#define HOST_OP(name, selector, result, params, args) \
  [[maybe_unused]] constexpr uint32_t k##name = selector;
#include "host/HostOperations.def"

MakeHandleLog gLog{};
char* gLogMaster = reinterpret_cast<char*>(&gLog);
lv::OSErr gAllocError = lv::kNoErr;
const uintptr_t gAllocator = kAllocatorValue;

lv::Handle MakeHandle(int32_t size) {
  ++gLog.calls;
  gLog.lastSize = size;
  gAllocError = size < 0 ? lv::kParamErr : lv::kNoErr;
  return size < 0 ? nullptr : &gLogMaster;
}

lv::OSErr LastAllocError() {
  return gAllocError;
}

const void* LookupDataSymbol(const char* name) {
  return std::strcmp(name, kAllocatorSymbol) == 0 ? &gAllocator : nullptr;
}

bool LibraryMayUnload() {
  return FAKE_MAY_UNLOAD;
}

uint32_t TickCounter() {
  return FAKE_HOST_ID;
}

struct Row {
  uint32_t selector;
  lv::HostProc proc;
};

// The static_cast refuses a function whose type is not exactly the operation's.
#define FAKE_ROW(op, impl)                                                       \
  Row {                                                                          \
    k##op, reinterpret_cast<lv::HostProc>(static_cast<decltype(&lv::op)>(&impl)) \
  }
const Row kRows[] = {
    FAKE_ROW(HostMakeHandle, MakeHandle),
    FAKE_ROW(HostLastAllocError, LastAllocError),
    FAKE_ROW(HostLookupDataSymbol, LookupDataSymbol),
    FAKE_ROW(HostLibraryMayUnload, LibraryMayUnload),
    FAKE_ROW(HostTickCounter, TickCounter),
};

}  // namespace

#ifndef FAKE_LACKS_DISPATCHER
FAKE_API lv::HostProc theLumivistaDispatcher(uint32_t selector) {
  for (const Row& row : kRows)
    if (row.selector == selector) return row.proc;
  return nullptr;
}
#endif

#ifndef FAKE_LACKS_CALL_COMPONENT
FAKE_API lv::ComponentResult _CallComponent(lv::ComponentInstance, lv::ComponentParameters*) {
  return lv::kBadSelector;
}
#endif

#ifndef FAKE_LACKS_CALL_WITH_STORAGE
FAKE_API lv::ComponentResult _CallComponentFunctionWithStorage(void* storage,
                                                               lv::ComponentParameters* params,
                                                               lv::ComponentThunk handler) {
  return handler(storage, params);
}
#endif

#ifdef FAKE_VERSION
#ifdef FAKE_BAD_MAGIC
constexpr uint32_t kMagic = ~lv::kHostVersionMagic;
#else
constexpr uint32_t kMagic = lv::kHostVersionMagic;
#endif
// Writable, so that a test can change it after the binding has read it.
FAKE_API lv::HostVersionRecord theLumivistaFileVersion;
lv::HostVersionRecord theLumivistaFileVersion = {kMagic, uint8_t(FAKE_VERSION >> 24),
                                                 uint8_t(FAKE_VERSION >> 16),
                                                 uint8_t(FAKE_VERSION >> 8), uint8_t(FAKE_VERSION)};
#endif
