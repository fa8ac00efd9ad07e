// A test-only importer for files named *.crash: its import ends the process with SIGSEGV, as an
// importer that crashes does. Its manifest lists the real components too, whose entries the
// dynamic linker finds in the plug-in library that this one depends on.
#include <signal.h>

#include <cstdint>

#include "host/HostTypes.h"
#include "host/ImportFlags.h"

namespace {

constexpr int16_t kOpenSelect = -1;
constexpr int16_t kCloseSelect = -2;
constexpr int16_t kImportFromFileSelect = 2;
constexpr int16_t kImportFromDataRefSelect = 16;
constexpr int16_t kValidateDataRefSelect = 24;
constexpr lv::ComponentResult kBadSelector = lv::ComponentResult(0x80008002u);

[[noreturn]] void Crash() {
  // The default action, whatever a sanitizer has put in its place.
  ::signal(SIGSEGV, SIG_DFL);
  ::raise(SIGSEGV);
  __builtin_trap();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) lv::ComponentResult CrashImporterDispatch(
    lv::ComponentParameters* params, void*) {
  switch (params->what) {
    case kOpenSelect:
    case kCloseSelect:
      return 0;
    case kImportFromFileSelect:
    case kImportFromDataRefSelect:
      Crash();
    case kValidateDataRefSelect:
      *reinterpret_cast<uint8_t*>(params->params[2]) = lv::kValidityAssumed;
      return 0;
    default:
      return kBadSelector;
  }
}
