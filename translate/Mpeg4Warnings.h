// The warnings posted while reading MPEG-4 configurations. -3 marks a stream this system
// cannot use and is followed by the reason; -1 followed by -6 marks a malformed or truncated
// configuration.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host/HostOperations.h"

namespace lv {

enum Mpeg4Warning : int32_t {
  kWarnMalformedConfig = -1,
  kWarnUnsupportedStream = -3,
  kWarnNotVideo = -4,
  kWarnShortVideoHeader = -5,
  kWarnUnexpectedStartCode = -6,
  kWarnFineGranularityScalable = -7,
  kWarnShape = -8,
  kWarnInterlaced = -9,
  kWarnOverlappedMotion = -10,
  kWarnSprites = -11,
  kWarnShapeAdaptiveDct = -12,
  kWarnNot8Bit = -13,
  kWarnQuantisationType = -14,
  kWarnNewPrediction = -15,
  kWarnReducedResolution = -16,
  kWarnScalability = -17,
  kWarnProfile = -18,
  kWarnColourDescription = -19,
  kWarnLayerVersion = -20,
};

// Posting results are ignored: a lost warning does not change what the parse decides.
inline void PostWarnings(ComponentInstance target, std::initializer_list<int32_t> codes) {
  for (int32_t code : codes) (void)HostPostWarning(nullptr, target, code, nullptr);
}

}  // namespace lv
