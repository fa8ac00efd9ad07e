// Sample runs ('trun', ISO/IEC 14496-12, 8.8.8) and the flags that they carry.
#pragma once

#include <cstdint>

#include "fragments/FragmentBoxes.h"
#include "fragments/TrackFragment.h"
#include "host/HostTypes.h"

namespace lv {

struct MFH_State;

// Bits of the flags that follow the version byte. The first two announce a field that the run
// holds once, the other four a field repeated for each sample, so they fix how many bytes one
// sample takes.
constexpr uint32_t kMFH_TrunDataOffset = 0x000001;
constexpr uint32_t kMFH_TrunFirstSampleFlags = 0x000004;
constexpr uint32_t kMFH_TrunSampleDuration = 0x000100;
constexpr uint32_t kMFH_TrunSampleSize = 0x000200;
constexpr uint32_t kMFH_TrunSampleFlags = 0x000400;
constexpr uint32_t kMFH_TrunCompositionOffset = 0x000800;

OSErr MFH_HandleTrun(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes trunPayload,
                     uint64_t* baseOffset);
uint32_t MFH_ConvertSampleFlags(uint16_t isoFlagsUpper);

}  // namespace lv
