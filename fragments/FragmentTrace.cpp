// The fragment trace: the host's diagnostic log "EatFrag", switched on by user preferences.
#include <cstdarg>
#include <cstdio>

#include "fragments/FragmentState.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

using namespace fourcc_literals;

namespace {

// MFH_OpenTrace stores the host log in the state when the preferences ask for one, and MFH_Log
// formats the lines written to it. Callers can hand MFH_Log the state's log untested, since a null
// log returns kParamErr before anything is formatted.
constexpr char kTraceLogName[] = "EatFrag";
constexpr int32_t kTraceLogFlags = 0x42;
constexpr int32_t kPreferenceFlags = 1;
constexpr size_t kLineCapacity = 512;

}  // namespace

// Only the presence of the item counts: "false" switches a trace on as well.
bool MFH_ReadLogPreference(const char* name) {
  AtomContainer preference = nullptr;
  if (HostGetUserPreference(0, name, kPreferenceFlags, &preference) != 0 || !preference)
    return false;
  bool on = HostFindChildAtomByID(preference, kContainerAtom, "acky"_4cc, 1) != 0;
  HostDisposeAtomContainer(preference);
  return on;
}

OSErr MFH_OpenTrace(MFH_State* state) {
  if (!MFH_ReadLogPreference("EatFragLog")) return 0;
  if (OSErr error = HostLogOpen(kTraceLogName, kTraceLogFlags, &state->log)) {
    state->log = nullptr;
    return error;
  }
  // Read only once the log is open, so a failed open leaves detailedLog as it was.
  if (MFH_ReadLogPreference("EatFragLog_Detailed")) state->detailedLog = 1;
  return 0;
}

OSErr MFH_Log(HostLog log, int32_t level, const char* format, ...) {
  if (!log) return kParamErr;
  char line[kLineCapacity];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // A line over 511 characters is written cut short: vsnprintf then returns the full length, so
  // only a negative result is a failure.
  if (length < 0) return kParamErr;
  return HostLogWrite(log, line, level);
}

MFH_TypeText MFH_DescribeType(FourCC type) {
  // For 'trex' (0x74726578), chars reads "trex" and asStored is 0x78657274, the same bytes
  // reversed.
  MFH_TypeText text{{char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0},
                    __builtin_bswap32(type)};
  return text;
}

void MFH_LogUnhandled(const MFH_State* state, FourCC type) {
  if (!state->log) return;
  MFH_TypeText text = MFH_DescribeType(type);
  MFH_Log(state->log, 0, "   unhandled atom '%.4s' $%.8x", text.chars, text.asStored);
}

}  // namespace lv
