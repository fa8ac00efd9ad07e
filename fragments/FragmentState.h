// The state of a movie fragment import, one per importer instance: what the driver keeps
// between idle calls, composed of the parts that own its storage.
#pragma once

#include <cstdint>

#include "fragments/FragmentTrace.h"
#include "fragments/ReadAhead.h"
#include "fragments/RunRecords.h"
#include "fragments/TrackTable.h"
#include "host/HostTypes.h"

namespace lv {

// Made in a host block by MFH_Create and released by MFH_Dispose, which closes the data handler
// when the state owns it; each part releases what it holds.
struct MFH_State {
  MFH_State() = default;
  ~MFH_State();
  MFH_State(const MFH_State&) = delete;
  MFH_State& operator=(const MFH_State&) = delete;

  Handle movieResource = nullptr;  // lent for the duration of MFH_Import only
  uint32_t movieResourceSize = 0;
  FourCC majorBrand = 0;
  Movie movie = nullptr;
  int64_t fileSize = 0;
  int64_t availableSize = 0;    // leading bytes of the file that can be read now
  int64_t currentOffset = 0;    // the next top-level box to examine
  int32_t nextIdleTick = 0;     // an idle call does nothing until the tick counter passes this
  int32_t nextRefreshTick = 0;  // earliest tick for the next movie-changed notification
  uint8_t ownsDataHandler = 0;  // the state closes the data handler
  uint8_t canIdle = 0;          // the caller gives idle time (import flag 0x10)
  uint8_t done = 0;             // no fragment work remains
  uint8_t refreshPending = 0;   // fragments were added since the last notification
  DataHandler dataHandler = nullptr;
  uint8_t hasMovieExtends = 0;    // the movie box holds an 'mvex'
  uint64_t fragmentDuration = 0;  // from 'mehd'; only traced
  uint32_t trackCount = 0;        // tracks of the movie when the import ran
  MFH_TrackTable trackTable;
  uint32_t fragmentCount = 0;  // 'mfhd' boxes accepted
  uint32_t lastSequenceNumber = 0;
  MFH_Trace trace;
  MFH_ReadAhead readAhead;
  MFH_RunRecords runRecords;
};

}  // namespace lv
