// The fragment trace: the host's diagnostic log "EatFrag", switched on by user preferences and
// written line by line in fixed texts.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

// The trace of one fragment state: its log, open while the state lives, and whether the
// detailed lines are on. Without a log no line is formatted; writing a line fails nothing.
class MFH_Trace {
 public:
  MFH_Trace() = default;
  ~MFH_Trace();
  MFH_Trace(const MFH_Trace&) = delete;
  MFH_Trace& operator=(const MFH_Trace&) = delete;

  // Reads the trace preferences and opens the log; an error of the opening is returned.
  OSErr Open();
  // The log, or none.
  HostLog Log() const { return log_; }
  bool Detailed() const { return log_ && (detailedLog_ & 1); }
  void Line(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  // A line of the detailed trace only.
  void Detail(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  // "   unhandled atom '%.4s' $%.8x", for a child box that its parent passes over.
  void Unhandled(FourCC type) const;

 private:
  HostLog log_ = nullptr;
  uint32_t detailedLog_ = 0;  // bit 0: the detailed lines
};

// Formats one line (cut at 511 characters) into the log; -50 without a log, and then nothing
// is formatted. GCC refuses the '0' flag with a precision: "%.8x" and "%.4s" print what
// "%0.8x" and "%0.4s" would.
OSErr MFH_Log(HostLog log, int32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// True when the user preference exists with an 'acky' item of ID 1, whatever its value.
bool MFH_ReadLogPreference(const char* name);

// The detailed trace writes the samples of a run without per-sample fields one by one up to
// this many, and the rest of them as one: the run's count costs four bytes of the file, and a
// hostile count such as 10^8 must not write gigabytes of log.
constexpr uint32_t kMFH_MostTracedAlikeSamples = 1000;
// A size or offset as the trace prints it with %ld: its low 32 bits, signed.
inline long MFH_Low32(uint64_t value) {
  return long(int32_t(uint32_t(value)));
}
// A box type as the trace prints it: its characters ("%.4s") and the 32-bit number whose lowest
// byte is the first character ("%.8x", so 'moof' is 666f6f6d).
struct MFH_TypeText {
  char chars[5];
  uint32_t asStored;
};
MFH_TypeText MFH_DescribeType(FourCC type);

}  // namespace lv
