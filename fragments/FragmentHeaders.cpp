// The frame of a movie fragment: the 'moof' box read whole, its sequence number ('mfhd') and
// its track fragments ('traf') with their headers ('tfhd') and defaults (ISO/IEC 14496-12,
// 8.8.4 to 8.8.7).
#include "fragments/FragmentHeaders.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "fragments/BlockArray.h"
#include "fragments/DataHandlerReads.h"
#include "fragments/FragmentEdits.h"
#include "fragments/FragmentState.h"
#include "fragments/TrackRuns.h"
#include "fragments/TrackTable.h"
#include "host/HostErrors.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// A trace line made of pieces, cut where the log would cut it.
class TraceLine {
 public:
  [[gnu::format(printf, 2, 3)]] void Add(const char* format, ...) {
    if (used_ >= sizeof text_ - 1) return;
    va_list arguments;
    va_start(arguments, format);
    int written = std::vsnprintf(text_ + used_, sizeof text_ - used_, format, arguments);
    va_end(arguments);
    if (written > 0) used_ = std::min(sizeof text_ - 1, used_ + size_t(written));
  }
  const char* Text() const { return text_; }

 private:
  char text_[512] = {};
  size_t used_ = 0;
};

void LogTrackFragmentHeader(const MFH_State* state, const MFH_TrackFragment& fragment) {
  if (!state->trace.Log()) return;
  state->trace.Line("\t\t'tfhd' trackID %ld, flags %.8x", MFH_Low32(fragment.trackID),
                    fragment.tfhdFlags);
  uint32_t flags = fragment.tfhdFlags;
  TraceLine line;
  if (flags & kMFH_TfhdBaseDataOffset)
    line.Add(" baseDataOffset=%ld", MFH_Low32(fragment.baseDataOffset));
  else
    line.Add(" baseDataOffset(using default)=%ld", MFH_Low32(fragment.baseDataOffset));
  if (flags & kMFH_TfhdSampleDescriptionIndex)
    line.Add(" sampleDescIndex=%ld", MFH_Low32(fragment.sampleDescriptionIndex));
  if (flags & kMFH_TfhdDefaultDuration)
    line.Add(" defaultSampleDuration=%ld", MFH_Low32(fragment.defaultSampleDuration));
  if (flags & kMFH_TfhdDefaultSize)
    line.Add(" defaultSampleSize=%ld", MFH_Low32(fragment.defaultSampleSize));
  if (flags & kMFH_TfhdDefaultFlags)
    line.Add(" defaultSampleFlags=%.4x, degPriority %ld",
             unsigned(int16_t(fragment.defaultSampleFlags)),
             long(int16_t(fragment.defaultDegradationPriority)));
  if (flags & kMFH_TfhdDurationIsEmpty) line.Add(" durationIsEmpty=1");
  state->trace.Line("\t\t\t%s", line.Text());
}

// The optional fields in the order of the box, each read only when its flag is set.
bool ReadOptionalFields(ByteCursor& cursor, MFH_TrackFragment& fragment, uint64_t& base) {
  uint32_t flags = fragment.tfhdFlags;
  return (!(flags & kMFH_TfhdBaseDataOffset) || cursor.Read64(base)) &&
         (!(flags & kMFH_TfhdSampleDescriptionIndex) ||
          cursor.Read32(fragment.sampleDescriptionIndex)) &&
         (!(flags & kMFH_TfhdDefaultDuration) || cursor.Read32(fragment.defaultSampleDuration)) &&
         (!(flags & kMFH_TfhdDefaultSize) || cursor.Read32(fragment.defaultSampleSize)) &&
         (!(flags & kMFH_TfhdDefaultFlags) || (cursor.Read16(fragment.defaultSampleFlags) &&
                                               cursor.Read16(fragment.defaultDegradationPriority)));
}

// The runs and the last 'edts' of a track fragment; the edit list is set after all its runs
// were placed.
OSErr ImportTrackFragmentChildren(MFH_State* state, MFH_TrackFragment& fragment,
                                  MFH_Bytes trafPayload, uint64_t* baseOffset) {
  MFH_BoxIterator children(trafPayload);
  FourCC type = 0;
  MFH_Bytes payload;
  MFH_Bytes edits;
  bool hasEdits = false;
  OSErr error = 0;
  while (MFH_NextBox(&children, &type, &payload, &error)) {
    if (type == box::kTfhd) continue;
    if (type == box::kTrun) {
      if (OSErr runError = MFH_HandleTrun(state, &fragment, payload, baseOffset)) return runError;
    } else if (type == box::kEdts) {
      edits = payload;
      hasEdits = true;
    } else {
      state->trace.Unhandled(type);
    }
  }
  if (error) return error;
  return hasEdits ? MFH_HandleEdts(state, &fragment, edits) : 0;
}

OSErr ImportFragmentChildren(MFH_State* state, MFH_Bytes moofPayload) {
  // Without base_data_offset the first track fragment's data is placed from the first byte of
  // the 'moof' box, which the walk keeps in currentOffset while the box is read.
  uint64_t baseOffset = uint64_t(state->currentOffset);
  MFH_BoxIterator children(moofPayload);
  FourCC type = 0;
  MFH_Bytes payload;
  OSErr error = 0;
  while (MFH_NextBox(&children, &type, &payload, &error)) {
    if (type == box::kMfhd) continue;
    if (type == box::kTraf) {
      if (OSErr trafError = MFH_HandleTraf(state, payload, &baseOffset)) return trafError;
    } else {
      state->trace.Unhandled(type);
    }
  }
  return error;
}

}  // namespace

// Runs while the walk's currentOffset is the first byte of this 'moof' box: its payload
// follows an 8- or 16-byte header there.
OSErr MFH_HandleMoof(MFH_State* state, int64_t payloadOffset, int64_t payloadSize) {
  state->trace.Line("-----");
  state->trace.Line("'moof' offset %x $%.8x, length %x $%.8x",
                    unsigned(uint64_t(payloadOffset) >> 32), unsigned(payloadOffset),
                    unsigned(uint64_t(payloadSize) >> 32), unsigned(payloadSize));
  // Its payload is read into memory, where 32 bits count a box's payload.
  if (payloadSize < 0 || uint64_t(payloadSize) > kMFH_ChildBoxSizes.largestPayload)
    return kParamErr;
  int64_t headerSize = payloadOffset - state->currentOffset;
  if (headerSize != kBoxHeaderSize && headerSize != kLargeBoxHeaderSize) return kParamErr;
  if (payloadSize > std::numeric_limits<int32_t>::max()) return kMemFullErr;
  MFH_Bytes payload;
  MFH_BlockArray<uint8_t> block;  // for a 'moof' larger than the read-ahead
  OSErr readError = 0;
  if (payloadSize > 0 &&
      !state->readAhead.Read(state->dataHandler, state->availableSize, payloadOffset,
                             uint32_t(payloadSize), &payload, &readError)) {
    if (readError) return readError;
    if (OSErr error = block.Allocate(uint64_t(payloadSize))) return error;
    if (OSErr error =
            MFH_ReadData(state->dataHandler, block.Data(), payloadOffset, uint32_t(payloadSize)))
      return error;
    payload = MFH_Bytes(block.Data(), block.Size());
  }
  if (OSErr error = MFH_CheckSequence(state, payload)) return error;
  return ImportFragmentChildren(state, payload);
}

// The first fragment may carry any number; a repeated or skipped one ends the import of
// fragments, so that a 'moof' met again after a failure adds no sample twice.
OSErr MFH_CheckSequence(MFH_State* state, MFH_Bytes moofPayload) {
  MFH_Bytes header;
  if (!MFH_FindBox(moofPayload, box::kMfhd, &header)) return kParamErr;
  ByteCursor cursor(header);
  uint32_t versionAndFlags = 0;
  uint32_t sequence = 0;
  if (!cursor.Read32(versionAndFlags) || !cursor.Read32(sequence)) return kInvalidMovieResource;
  state->trace.Line("\t'mfhd' seqNum %ld (last=%ld)", MFH_Low32(sequence),
                    MFH_Low32(state->lastSequenceNumber));
  if (state->fragmentCount != 0 && sequence != state->lastSequenceNumber + 1) {
    state->done = 1;
    return kFragmentSequenceErr;
  }
  state->lastSequenceNumber = sequence;
  state->fragmentCount += 1;
  return 0;
}

OSErr MFH_HandleTraf(MFH_State* state, MFH_Bytes trafPayload, uint64_t* baseOffset) {
  state->trace.Line("\t----");
  state->trace.Line("\t'traf' length %ld", MFH_Low32(trafPayload.size()));
  MFH_TrackFragment fragment{};
  if (OSErr error = MFH_ParseTfhd(state, &fragment, trafPayload, *baseOffset)) return error;
  MFH_TrackEntry* entry = MFH_FindTrackEntry(state, fragment.trackID);
  if (entry && entry->hasDefaults) fragment.extendsDefaults = &entry->defaults;
  // A run without data_offset continues where the one before it ended, the first one at this
  // fragment's base; the next track fragment goes on after this one's data.
  *baseOffset = fragment.baseDataOffset;
  if (fragment.tfhdFlags & kMFH_TfhdDurationIsEmpty) return MFH_RecordEmptyEdit(state, &fragment);
  return ImportTrackFragmentChildren(state, fragment, trafPayload, baseOffset);
}

OSErr MFH_ParseTfhd(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes trafPayload,
                    uint64_t baseOffset) {
  MFH_Bytes header;
  if (!MFH_FindBox(trafPayload, box::kTfhd, &header)) return kParamErr;
  ByteCursor cursor(header);
  if (!cursor.Read32(fragment->tfhdFlags) || !cursor.Read32(fragment->trackID))
    return kInvalidMovieResource;
  uint64_t base = 0;
  if (!ReadOptionalFields(cursor, *fragment, base)) return kInvalidMovieResource;
  if (fragment->tfhdFlags & kMFH_TfhdBaseDataOffset)
    fragment->baseDataOffset = base;
  else if (fragment->tfhdFlags & kMFH_TfhdDefaultBaseIsMoof)
    fragment->baseDataOffset = uint64_t(state->currentOffset);
  else
    fragment->baseDataOffset = baseOffset;
  LogTrackFragmentHeader(state, *fragment);
  return 0;
}

}  // namespace lv
