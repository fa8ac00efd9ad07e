// The movie extends box ('mvex') of the movie resource: the fragment duration of its 'mehd' and
// the per-track sample defaults of its 'trex' boxes (ISO/IEC 14496-12, 8.8.1 to 8.8.3).
#include "fragments/MovieExtends.h"

#include <algorithm>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "fragments/FragmentState.h"
#include "fragments/TrackTable.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// Keeps the movie resource in place while its bytes are read.
class LockedResource {
 public:
  explicit LockedResource(Handle resource) : resource_(resource) { HostLockHandle(resource_); }
  ~LockedResource() { HostUnlockHandle(resource_); }
  LockedResource(const LockedResource&) = delete;
  LockedResource& operator=(const LockedResource&) = delete;

 private:
  Handle resource_;
};

// The payload of the movie box at the front of the resource, cut to the bytes there are; empty
// when the resource holds no box header.
MFH_Bytes MovieBoxPayload(const MFH_State* state) {
  size_t held = std::min<size_t>(state->movieResourceSize,
                                 size_t(std::max(HostHandleLength(state->movieResource), 0)));
  MFH_Bytes resource(reinterpret_cast<const uint8_t*>(*state->movieResource), held);
  BoxHeader header;
  if (!MFH_ParseBoxHeader(resource, &header)) return {};
  MFH_Bytes payload = resource.subspan(header.headerSize);
  return payload.first(size_t(std::min<uint64_t>(header.PayloadSize(), payload.size())));
}

// The duration is only traced: it does not limit the import. A 'mehd' too short for its
// version is passed over, as nothing depends on it.
void ReadFragmentDuration(MFH_State* state, MFH_Bytes mvexPayload) {
  MFH_Bytes mehd;
  if (!MFH_FindBox(mvexPayload, box::kMehd, &mehd)) return;
  ByteCursor cursor(mehd);
  uint8_t version = 0;
  uint32_t duration32 = 0;
  uint64_t duration = 0;
  if (!cursor.Read8(version) || !cursor.Skip(3)) return;
  if (version == 0 ? !cursor.Read32(duration32) : !cursor.Read64(duration)) return;
  if (version == 0) duration = duration32;
  state->fragmentDuration = duration;
  state->trace.Line("'mehd' - version %ld, duration %ld %ld", long(version),
                    MFH_Low32(duration >> 32), MFH_Low32(duration));
}

bool ReadTrackDefaults(MFH_Bytes trex, MFH_TrackDefaults& defaults) {
  ByteCursor cursor(trex);
  return cursor.Read32(defaults.trexVersionAndFlags) && cursor.Read32(defaults.trexTrackID) &&
         cursor.Read32(defaults.defaultSampleDescriptionIndex) &&
         cursor.Read32(defaults.defaultSampleDuration) &&
         cursor.Read32(defaults.defaultSampleSize) && cursor.Read16(defaults.defaultSampleFlags) &&
         cursor.Read16(defaults.defaultDegradationPriority);
}

// The first 'trex' of a track wins; one for a track the movie does not have is passed over.
OSErr TakeTrackDefaults(MFH_State* state, MFH_Bytes trex) {
  MFH_TrackDefaults defaults{};
  if (!ReadTrackDefaults(trex, defaults)) return kInvalidMovieResource;
  MFH_TrackEntry* entry = MFH_FindTrackEntry(state, defaults.trexTrackID);
  if (!entry || entry->hasDefaults) return 0;
  entry->defaults = defaults;
  entry->hasDefaults = 1;
  state->trace.Line("'trex' - trackid=%ld, sdindex=%ld, dur=%ld size=%ld flags=%.4x",
                    MFH_Low32(defaults.trexTrackID),
                    MFH_Low32(defaults.defaultSampleDescriptionIndex),
                    MFH_Low32(defaults.defaultSampleDuration),
                    MFH_Low32(defaults.defaultSampleSize), unsigned(defaults.defaultSampleFlags));
  return 0;
}

}  // namespace

OSErr MFH_ReadMovieExtends(MFH_State* state) {
  if (!state->movieResource) return kParamErr;
  LockedResource locked(state->movieResource);
  MFH_Bytes mvex;
  if (!MFH_FindBox(MovieBoxPayload(state), box::kMvex, &mvex)) return 0;
  state->hasMovieExtends = 1;
  state->trace.Line("movie resource has extends atom");
  if (OSErr error = MFH_CreateTrackTable(state)) return error;
  return MFH_ParseMovieExtends(state, mvex);
}

// Runs with the movie resource locked (MFH_ReadMovieExtends). A 'trex' too short for its
// fields is -2002; the 'trex' boxes end at the first child that runs past the 'mvex'.
OSErr MFH_ParseMovieExtends(MFH_State* state, MFH_Bytes mvexPayload) {
  ReadFragmentDuration(state, mvexPayload);
  uint32_t trackBoxes = MFH_CountBoxes(MovieBoxPayload(state), box::kTrak);
  state->trace.Line("%ld 'trak' atoms found", long(trackBoxes));
  if (trackBoxes == 0) return 0;
  MFH_BoxIterator children(mvexPayload);
  FourCC type = 0;
  MFH_Bytes payload;
  while (MFH_NextBox(&children, &type, &payload, nullptr)) {
    if (type != box::kTrex) continue;
    if (OSErr error = TakeTrackDefaults(state, payload)) return error;
  }
  return 0;
}

}  // namespace lv
