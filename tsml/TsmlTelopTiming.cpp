// When a telop begins and how long it lasts: attribute times in milliseconds, answered in the
// document's time scale.
#include "host/HostOperations.h"
#include "tsml/TsmlHandlers.h"
#include "tsml/TsmlTreeAccess.h"

namespace lv {
namespace {

constexpr TimeScale kMilliseconds = 1000;

// A time written before the start counts as the start.
uint32_t MillisecondsOf(BaseString value) {
  int32_t ms = HostStringIntValue(value);
  return ms > 0 ? uint32_t(ms) : 0;
}

uint32_t Rescaled(uint32_t value, TimeScale from, TimeScale to) {
  TimeRecord time{TimeValue64(value), from};
  HostRescaleTimeRecord(&time, to);
  return uint32_t(time.value);  // the low 32 bits
}

}  // namespace

TelopTiming TSML_TelopTiming(BaseTree telop, BaseTree next, uint32_t defaultEnd,
                             uint32_t timeScale) {
  TimeScale scale = TimeScale(timeScale);
  BaseString begin = TSML_AttributeValue(telop, "begin");
  BaseString end = TSML_AttributeValue(telop, "end");
  uint32_t beginMs = begin ? MillisecondsOf(begin) : 0;
  uint32_t endMs = end ? MillisecondsOf(end) : Rescaled(defaultEnd, scale, kMilliseconds);
  if (BaseString nextBegin = TSML_AttributeValue(next, "begin")) {
    uint32_t nextMs = MillisecondsOf(nextBegin);
    if (nextMs < endMs) endMs = nextMs;
  }
  // An end before the begin leaves nothing to show.
  uint32_t durationMs = endMs > beginMs ? endMs - beginMs : 0;
  return {Rescaled(beginMs, kMilliseconds, scale), Rescaled(durationMs, kMilliseconds, scale)};
}

}  // namespace lv
