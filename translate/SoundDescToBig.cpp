#include <cstdint>

#include "host/HostErrors.h"
#include "translate/DescriptionBytes.h"
#include "translate/SoundDescriptionLayout.h"
#include "translate/SoundDescriptions.h"

namespace lv {
namespace {

struct Field {
  uint8_t offset;
  uint8_t width;  // 2, 4 or 8 bytes
};

// size, format, the reserved bytes as 32 and 16 bits, data reference index, version, revision,
// vendor
constexpr Field kCommonFields[] = {{0, 4},  {4, 4},  {8, 4},  {12, 2},
                                   {14, 2}, {16, 2}, {18, 2}, {20, 4}};
// channels, sample size, compression ID, packet size, sample rate
constexpr Field kVersion0Fields[] = {{24, 2}, {26, 2}, {28, 2}, {30, 2}, {32, 4}};
// samples per packet, bytes per packet, bytes per frame, bytes per sample
constexpr Field kVersion1Fields[] = {{36, 4}, {40, 4}, {44, 4}, {48, 4}};
// sample rate (64-bit floating point), channels, bits per channel, format flags, bytes per
// packet, frames per packet
constexpr Field kVersion2Fields[] = {{40, 8}, {48, 4}, {56, 4}, {60, 4}, {64, 4}, {68, 4}};

struct FixedValue {
  uint8_t offset;
  uint8_t width;
  uint32_t value;
};
constexpr FixedValue kVersion2FixedValues[] = {{24, 2, 3},         {26, 2, 16},    {28, 2, 0xFFFE},
                                               {30, 2, 0},         {32, 4, 65536}, {36, 4, 72},
                                               {52, 4, 0x7F000000}};

void ToBig(char* d, const Field& f) {
  if (f.width == 2) StoreBig16(d + f.offset, LoadNative<uint16_t>(d + f.offset));
  if (f.width == 4) StoreBig32(d + f.offset, LoadNative<uint32_t>(d + f.offset));
  if (f.width == 8) StoreBig64(d + f.offset, LoadNative<uint64_t>(d + f.offset));
}

template <size_t N>
void AllToBig(char* d, const Field (&fields)[N]) {
  for (const Field& f : fields) ToBig(d, f);
}

}  // namespace

OSErr SoundDescToBig(Handle description) {
  if (!description) return kParamErr;
  int32_t length = HostHandleLength(description);
  if (length < int32_t(kSoundDescVersion0Size)) return kParamErr;
  char* d = *description;
  int16_t version = LoadNative<int16_t>(d + kSoundDescVersion);
  size_t needed = version >= 2   ? kSoundDescVersion2Size
                  : version == 1 ? kSoundDescVersion1Size
                                 : kSoundDescVersion0Size;
  if (size_t(length) < needed) return kParamErr;
  AllToBig(d, kCommonFields);
  if (version < 2) {
    AllToBig(d, kVersion0Fields);
    if (version == 1) AllToBig(d, kVersion1Fields);
    return 0;
  }
  for (const FixedValue& v : kVersion2FixedValues) {
    if (v.width == 2) StoreBig16(d + v.offset, uint16_t(v.value));
    if (v.width == 4) StoreBig32(d + v.offset, v.value);
  }
  AllToBig(d, kVersion2Fields);
  return 0;
}

}  // namespace lv
