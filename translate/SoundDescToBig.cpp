/*
 * Turns the fixed part of a sound description from native to big-endian order in place, driven by
 * tables of field offsets and widths that are chosen by the description's version. The length is
 * checked against that version before the first write, so a refused description is left unchanged.
 * The conversion must run once only: on a little-endian machine a second pass would misread the
 * swapped version and pick the wrong tables.
 */
#include <cstdint>

#include "base/SoundEntryFields.h"
#include "host/HostErrors.h"
#include "translate/DescriptionBytes.h"
#include "translate/SoundDescriptions.h"

namespace lv {
namespace {

struct Field {
  uint8_t offset;
  uint8_t width;  // 2, 4 or 8 bytes
};

// Version 2's words after its channels, which base/SoundEntryFields.h does not name: bits per
// channel, format flags, bytes per packet, frames per packet; and the word between its struct
// size and its rate.
constexpr uint8_t kV2BitsPerChannel = 56, kV2FormatFlags = 60, kV2BytesPerPacket = 64,
                  kV2FramesPerPacket = 68, kV2AlwaysSeven = 52;
constexpr uint8_t kReservedWord = 8, kReservedHalf = 12;

constexpr Field kCommonFields[] = {
    {0, 4},  // size
    {kSoundEntryFormat, 4},
    {kReservedWord, 4},
    {kReservedHalf, 2},
    {kSoundEntryDataRefIndex, 2},
    {kSoundEntryVersion, 2},
    {kSoundEntryRevisionLevel, 2},
    {kSoundEntryVendor, 4},
};
constexpr Field kVersion0Fields[] = {{kSoundEntryChannels, 2},
                                     {kSoundEntrySampleSize, 2},
                                     {kSoundEntryCompressionId, 2},
                                     {kSoundEntryPacketSize, 2},
                                     {kSoundEntrySampleRate, 4}};
constexpr Field kVersion1Fields[] = {{kSoundEntrySamplesPerPacket, 4},
                                     {kSoundEntryBytesPerPacket, 4},
                                     {kSoundEntryBytesPerFrame, 4},
                                     {kSoundEntryBytesPerSample, 4}};
// sample rate (64-bit floating point), channels, bits per channel, format flags, bytes per
// packet, frames per packet
constexpr Field kVersion2Fields[] = {{kSoundEntryV2SampleRate, 8}, {kSoundEntryV2Channels, 4},
                                     {kV2BitsPerChannel, 4},       {kV2FormatFlags, 4},
                                     {kV2BytesPerPacket, 4},       {kV2FramesPerPacket, 4}};

struct FixedValue {
  uint8_t offset;
  uint8_t width;
  uint32_t value;
};
// These are written over whatever the description held, not converted from it. As 16 bits 0xFFFE
// is -2, and 65536 is 1.0 in the 16.16 sample rate.
constexpr FixedValue kVersion2FixedValues[] = {
    {kSoundEntryChannels, 2, 3},           {kSoundEntrySampleSize, 2, 16},
    {kSoundEntryCompressionId, 2, 0xFFFE}, {kSoundEntryPacketSize, 2, 0},
    {kSoundEntrySampleRate, 4, 65536},     {kSoundEntryV2StructSize, 4, 72},
    {kV2AlwaysSeven, 4, 0x7F000000}};

// A width other than 2, 4 or 8 leaves the field untouched without an error, so a new table row
// must use one of these.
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
  if (length < int32_t(kSoundEntryVersion0Size)) return kParamErr;
  char* d = *description;
  // Read before any conversion, because kCommonFields swaps the version too.
  int16_t version = LoadNative<int16_t>(d + kSoundEntryVersion);
  // A version above 2 is handled as version 2, and a negative one as version 0; the branches below
  // divide them in the same way.
  size_t needed = version >= 2   ? kSoundEntryVersion2Size
                  : version == 1 ? kSoundEntryVersion1Size
                                 : kSoundEntryVersion0Size;
  if (size_t(length) < needed) return kParamErr;
  AllToBig(d, kCommonFields);
  if (version < 2) {
    AllToBig(d, kVersion0Fields);
    if (version == 1) AllToBig(d, kVersion1Fields);
    return 0;
  }
  // Every offset in kVersion0Fields gets a constant here, so that table is not applied; the real
  // rate and channel count are in kVersion2Fields.
  for (const FixedValue& v : kVersion2FixedValues) {
    if (v.width == 2) StoreBig16(d + v.offset, uint16_t(v.value));
    if (v.width == 4) StoreBig32(d + v.offset, v.value);
  }
  // The floating-point rate is swapped as a 64-bit pattern, with no numeric conversion.
  AllToBig(d, kVersion2Fields);
  return 0;
}

}  // namespace lv
