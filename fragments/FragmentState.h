// The records of the movie fragment import and the operations that share them: the driver
// (file walk, idle calls, data handler reads, boxes in memory), the fragment headers and
// defaults ('mvex', 'moof', 'mfhd', 'traf', 'tfhd') and the sample runs and edits ('trun',
// 'edts'). ISO/IEC 14496-12 gives the box layouts.
#pragma once

#include <cstdint>
#include <span>

#include "fragments/FragmentBoxes.h"
#include "host/HostTypes.h"

namespace lv {

// The defaults of one 'trex' box, in the order of its payload.
struct MFH_TrackDefaults {
  uint32_t trexVersionAndFlags;
  uint32_t trexTrackID;
  uint32_t defaultSampleDescriptionIndex;  // from 1
  uint32_t defaultSampleDuration;          // media time scale
  uint32_t defaultSampleSize;              // bytes
  uint16_t defaultSampleFlags;             // upper half of the 32-bit sample flags
  uint16_t defaultDegradationPriority;     // lower half
};

// One per track of the movie, in the movie's track order; the table is zero-filled.
struct MFH_TrackEntry {
  uint32_t trackID;
  Track track;
  uint8_t pendingEmptyEdit;      // an empty-duration track fragment waits for the next samples
  int32_t pendingEmptyDuration;  // its duration
  uint8_t hasDefaults;           // a 'trex' was taken: `defaults` is valid
  MFH_TrackDefaults defaults;
  // Samples of consecutive fragments gather here and go to the media together, so that the
  // host's tables and the track's edits grow by runs rather than by fragments.
  SampleTable staged;           // or none
  uint32_t stagedDescription;   // the media's description index of the staged samples
  int64_t stagedDescriptionID;  // its ID in the staged table
  uint64_t stagedSamples;       // in the staged table
  uint64_t stagedAdded;         // the first of them, already added to the media
  int64_t stagedAddedDuration;  // their decode duration
  uint32_t stagedRecords;
};

// One call of HostAddSampleReferencesToTable.
struct MFH_SampleRecord {
  uint64_t dataOffset;
  uint32_t dataSize;          // of one sample
  int64_t decodeDuration;     // of one sample, media time scale
  int64_t compositionOffset;  // of one sample; 0 when the run has none
  uint64_t sampleCount;       // consecutive samples alike
  uint32_t sampleFlags;       // the host's sample flags
};

// The working record of one 'traf', zero-filled at its start.
struct MFH_TrackFragment {
  uint32_t trackID;
  const MFH_TrackDefaults* extendsDefaults;  // the track's 'trex' defaults, or none
  uint32_t tfhdFlags;                        // version in the top 8 bits, flags in the low 24
  uint32_t sampleDescriptionIndex;           // tfhd flag 0x000002
  uint32_t defaultSampleDuration;            // tfhd flag 0x000008
  uint32_t defaultSampleSize;                // tfhd flag 0x000010
  uint16_t defaultSampleFlags;               // tfhd flag 0x000020, upper half
  uint16_t defaultDegradationPriority;       // lower half
  uint64_t baseDataOffset;    // file offset to which the runs' data offsets are added
  uint32_t recordCount;       // records of the run being processed
  MFH_SampleRecord* records;  // a host block, freed after each run and at the end of the 'traf'
};

// One per importer instance, allocated zero-filled with HostNewClearedBlock.
struct MFH_State {
  Handle movieResource;  // lent for the duration of MFH_Import only
  uint32_t movieResourceSize;
  FourCC majorBrand;
  Movie movie;
  int64_t fileSize;
  int64_t availableSize;    // leading bytes of the file that can be read now
  int64_t currentOffset;    // the next top-level box to examine
  int32_t nextIdleTick;     // an idle call does nothing until the tick counter passes this
  int32_t nextRefreshTick;  // earliest tick for the next movie-changed notification
  uint8_t ownsDataHandler;  // MFH_Dispose closes the data handler
  uint8_t canIdle;          // the caller gives idle time (import flag 0x10)
  uint8_t done;             // no fragment work remains
  uint8_t refreshPending;   // fragments were added since the last notification
  DataHandler dataHandler;
  uint8_t hasMovieExtends;     // the movie box holds an 'mvex'
  uint64_t fragmentDuration;   // from 'mehd'; only traced
  uint32_t trackCount;         // tracks of the movie when the import ran
  MFH_TrackEntry* trackTable;  // trackCount entries (a host block), made on first need
  uint32_t fragmentCount;      // 'mfhd' boxes accepted
  uint32_t lastSequenceNumber;
  HostLog log;           // the "EatFrag" trace, or none
  uint32_t detailedLog;  // bit 0: the detailed trace lines
  // The file's bytes read ahead of the walk, so that box headers and fragments come from memory
  // rather than from a data handler read each.
  uint8_t* readAhead;            // a host block of kMFH_ReadAheadSize bytes, made on first need
  DataHandler readAheadHandler;  // the handler whose bytes it holds
  int64_t readAheadOffset;       // file offset of its first byte
  uint32_t readAheadLength;      // bytes it holds
  MFH_SampleRecord* runRecords;  // a host block for the records of one run at a time, or none
  uint32_t runRecordCapacity;    // records it holds
};

// ---- the driver

// The fragment import of a 3GPP import: keeps the state and the data handler in the instance
// (*closeDataHandler false, 0x20 in *outFlags) while fragments remain to be read.
OSErr MFH_Import(Handle movieResource, FourCC majorBrand, DataHandler dataHandler, Movie movie,
                 int32_t inFlags, int32_t* outFlags, MFH_State** stateSlot,
                 Boolean* closeDataHandler);
// The idle selector: goes on with pending fragments; result flag 0x40 once there are none. An
// error ends the fragment import, as it does in MFH_Import, and is answered only when it fails
// the import (MFH_FailsImport), so that a file gives the same result read at once or arriving.
OSErr MFH_Idle(MFH_State* state, int32_t inFlags, int32_t* outFlags);
// Whether an error of the fragment import fails the whole import: a read that failed or memory
// that ran out, without which the movie would lack samples without a word. Errors of the
// fragments' contents leave the movie with what the fragments before them added.
bool MFH_FailsImport(OSErr error);
// The load-state selector: 10000 while fragments are pending, else 100000.
OSErr MFH_LoadState(MFH_State* state, int32_t* value);
// Releases the state, its track table, its log and (when it owns it) the data handler; none is
// accepted.
void MFH_Dispose(MFH_State* state);

OSErr MFH_Create(MFH_State** state);
OSErr MFH_Start(MFH_State* state);
OSErr MFH_ProcessFragments(MFH_State* state);
// Imports every complete 'moof' from currentOffset on; sets *foundFragment when one was read.
OSErr MFH_WalkFile(MFH_State* state, bool* foundFragment);
void MFH_NotifyMovieChanged(Movie movie);

// ---- data handler reads

OSErr MFH_ReadData(DataHandler dataHandler, void* buffer, int64_t offset, uint32_t size);
OSErr MFH_GetFileSize(DataHandler dataHandler, int64_t* size);
OSErr MFH_GetAvailableSize(DataHandler dataHandler, int64_t* size);
OSErr MFH_ScheduleFile(DataHandler dataHandler, int64_t fileSize);
// The header of the top-level box at offset. A declared size smaller than the header is -2002.
OSErr MFH_ReadBoxHeader(DataHandler dataHandler, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset);
// The same from the state's data handler, through the read-ahead block.
OSErr MFH_ReadBoxHeader(MFH_State* state, int64_t offset, FourCC* type, int64_t* payloadSize,
                        int64_t* payloadOffset);

// Reads ahead this many bytes at a time: fragments and the boxes between them are small.
constexpr uint32_t kMFH_ReadAheadSize = 64 * 1024;
// The bytes [offset, offset + length) of the state's data handler, held in the read-ahead block
// until the next call. The block is refilled from offset with as many bytes as it holds of
// those available now (availableSize), and never fewer than length. A range longer than the
// block gives false with *error 0: the caller reads it itself.
bool MFH_ReadAhead(MFH_State* state, int64_t offset, uint32_t length, MFH_Bytes* bytes,
                   OSErr* error);

// ---- fragment headers and defaults

OSErr MFH_ReadMovieExtends(MFH_State* state);
OSErr MFH_ParseMovieExtends(MFH_State* state, MFH_Bytes mvexPayload);
OSErr MFH_CreateTrackTable(MFH_State* state);
MFH_TrackEntry* MFH_FindTrackEntry(MFH_State* state, uint32_t trackID);
// Reads the whole 'moof' payload from the file and imports its track fragments.
OSErr MFH_HandleMoof(MFH_State* state, int64_t payloadOffset, int64_t payloadSize);
OSErr MFH_CheckSequence(MFH_State* state, MFH_Bytes moofPayload);
// *baseOffset: the running base of the 'moof''s track fragments, moved past each run.
OSErr MFH_HandleTraf(MFH_State* state, MFH_Bytes trafPayload, uint64_t* baseOffset);
OSErr MFH_ParseTfhd(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes trafPayload,
                    uint64_t baseOffset);

// ---- sample runs and edits

OSErr MFH_HandleTrun(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes trunPayload,
                     uint64_t* baseOffset);
// A block for more records than this is freed after its run.
constexpr uint32_t kMFH_KeptRunRecords = 1024;
void MFH_FreeRunRecords(MFH_State* state);
// Stages the run's records for the track; they reach the media by MFH_AddStagedSamples, or
// sooner when the description changes or many are staged.
OSErr MFH_AddSamples(MFH_State* state, MFH_TrackFragment* fragment);
// Adds the staged samples of every track to its media and places them on the track. Whatever
// reads or changes a track's media or edits goes after this (the end of a walk, edit lists,
// empty edits).
OSErr MFH_AddStagedSamples(MFH_State* state);
OSErr MFH_AddStagedSamplesOf(MFH_State* state, MFH_TrackEntry* entry);
// The staged records a track gathers before they go to the media.
constexpr uint32_t kMFH_MostStagedRecords = 128;
OSErr MFH_HandleEdts(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes edtsPayload);
OSErr MFH_SetEditList(MFH_State* state, MFH_TrackFragment* fragment, MFH_Bytes elstPayload);
TimeValue MFH_EditDurationInMedia(Track track, TimeValue movieDuration, Fixed rate);
OSErr MFH_RecordEmptyEdit(MFH_State* state, MFH_TrackFragment* fragment);
uint32_t MFH_ConvertSampleFlags(uint16_t isoFlagsUpper);

// ---- the flags of 'tfhd' and 'trun', and the placement of an empty edit (FragmentEdits.cpp)
// that the next samples of a track take (FragmentSamples.cpp)

constexpr uint32_t kMFH_TfhdBaseDataOffset = 0x000001;
constexpr uint32_t kMFH_TfhdSampleDescriptionIndex = 0x000002;
constexpr uint32_t kMFH_TfhdDefaultDuration = 0x000008;
constexpr uint32_t kMFH_TfhdDefaultSize = 0x000010;
constexpr uint32_t kMFH_TfhdDefaultFlags = 0x000020;
constexpr uint32_t kMFH_TfhdDurationIsEmpty = 0x010000;
constexpr uint32_t kMFH_TfhdDefaultBaseIsMoof = 0x020000;

constexpr uint32_t kMFH_TrunDataOffset = 0x000001;
constexpr uint32_t kMFH_TrunFirstSampleFlags = 0x000004;
constexpr uint32_t kMFH_TrunSampleDuration = 0x000100;
constexpr uint32_t kMFH_TrunSampleSize = 0x000200;
constexpr uint32_t kMFH_TrunSampleFlags = 0x000400;
constexpr uint32_t kMFH_TrunCompositionOffset = 0x000800;

constexpr Fixed kMFH_NormalRate = 0x10000;

// The movie time at which the track's next samples go: -1 (the end of the track), or, when an
// empty-duration fragment left an empty edit, its duration (converted from the media's to the
// movie's time scale) after the end of the track; the edit is then taken.
int64_t MFH_TakePendingEmptyEdit(MFH_State* state, uint32_t trackID, Track track);

// ---- the trace ("EatFrag")

// Reads the trace preferences and opens the log; an error of the opening is returned.
OSErr MFH_OpenTrace(MFH_State* state);
// Formats one line (cut at 511 characters) into the log; -50 without a log, and then nothing
// is formatted. Callers ignore the result. GCC refuses the '0' flag with a precision: "%.8x"
// and "%.4s" print what "%0.8x" and "%0.4s" would.
OSErr MFH_Log(HostLog log, int32_t level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The detailed trace writes the samples of a run without per-sample fields one by one up to
// this many, and the rest of them as one: the run's count costs four bytes of the file, and a
// hostile count such as 10^8 must not write gigabytes of log.
constexpr uint32_t kMFH_MostTracedAlikeSamples = 1000;
// True when the detailed lines are on.
inline bool MFH_Detailed(const MFH_State* state) {
  return state->log && (state->detailedLog & 1);
}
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
// "   unhandled atom '%.4s' $%.8x", for a child box that its parent passes over.
void MFH_LogUnhandled(const MFH_State* state, FourCC type);
// True when the user preference exists with an 'acky' item of ID 1, whatever its value.
bool MFH_ReadLogPreference(const char* name);

}  // namespace lv
