/*
 * Writes formatted diagnostic lines to a host log that user preferences switch on. Open stores the
 * log handle and the detail bit; the trace's own line writers test these first, so without a log
 * they return before formatting anything. Line, Detail and MFH_Log all end in WriteLine, which
 * formats on the stack and hands the text to the host.
 */
#include "fragments/FragmentTrace.h"

#include <cstdarg>
#include <cstdio>

#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {

using namespace fourcc_literals;

namespace {

constexpr char kTraceLogName[] = "EatFrag";
constexpr int32_t kTraceLogFlags = 0x42;
constexpr int32_t kPreferenceFlags = 1;
constexpr int32_t kLevel = 0;
constexpr size_t kLineCapacity = 512;

OSErr WriteLine(HostLog log, int32_t level, const char* format, va_list arguments) {
  if (!log) return kParamErr;
  char line[kLineCapacity];
  int length = std::vsnprintf(line, sizeof line, format, arguments);
  // vsnprintf returns the length the whole text would have had, so a long line is no failure: it
  // goes out cut, and only a negative result stops it.
  if (length < 0) return kParamErr;
  return HostLogWrite(log, line, level);
}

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

MFH_Trace::~MFH_Trace() {
  HostLogClose(log_);
}

OSErr MFH_Trace::Open() {
  if (!MFH_ReadLogPreference("EatFragLog")) return 0;
  if (OSErr error = HostLogOpen(kTraceLogName, kTraceLogFlags, &log_)) {
    // Later lines and the destructor go by log_, so a failed opening leaves it null and the trace
    // silent.
    log_ = nullptr;
    return error;
  }
  if (MFH_ReadLogPreference("EatFragLog_Detailed")) detailedLog_ = 1;
  return 0;
}

void MFH_Trace::Line(const char* format, ...) const {
  if (!log_) return;
  va_list arguments;
  va_start(arguments, format);
  WriteLine(log_, kLevel, format, arguments);
  va_end(arguments);
}

void MFH_Trace::Detail(const char* format, ...) const {
  if (!Detailed()) return;
  va_list arguments;
  va_start(arguments, format);
  WriteLine(log_, kLevel, format, arguments);
  va_end(arguments);
}

void MFH_Trace::Unhandled(FourCC type) const {
  if (!log_) return;
  MFH_TypeText text = MFH_DescribeType(type);
  Line("   unhandled atom '%.4s' $%.8x", text.chars, text.asStored);
}

OSErr MFH_Log(HostLog log, int32_t level, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  OSErr result = WriteLine(log, level, format, arguments);
  va_end(arguments);
  return result;
}

MFH_TypeText MFH_DescribeType(FourCC type) {
  // Shifting takes the first character from the top byte on any byte order; the closing 0 ends the
  // string.
  MFH_TypeText text{{char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0},
                    __builtin_bswap32(type)};
  return text;
}

}  // namespace lv
