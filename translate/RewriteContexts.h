// The records that container handlers share with the handlers of their children; each links to
// its parent's, so a handler below reaches up (the sample descriptions set the track's size).
#pragma once

#include <cstdint>

#include "translate/MovieRewriter.h"

namespace lv {

struct MovieContext {
  uint32_t movieTimeScale;  // from 'mvhd'; 0 until seen
  uint32_t keptTracks = 0;  // written as tracks, not passed over
  // The error of the first track passed over because its sample description cannot be
  // translated, which the lenient import gives when no track is kept.
  OSErr passedOverError = 0;
};

// Why a track is passed over, or cannot be translated.
enum class PassOver : uint8_t {
  kNone,
  kHandler,         // a media kind the host must not see
  kTextByBrand,     // a text track in a brand that sets text aside
  kUntranslatable,  // a sample description without a host form
};

struct TrackContext {
  MovieContext* movie;
  uint32_t headerOffset;  // output offset of the copied 'tkhd'
  Fixed width;            // from 'tkhd', replaced by the video sample descriptions
  Fixed height;
  bool unsupported;  // a media kind the host must not see: the track becomes 'truk'
  // What the notices about a passed-over or untranslatable track name.
  PassOver passOver = PassOver::kNone;
  OSErr untranslatable = 0;  // why the sample description cannot be translated
  uint32_t trackId = 0;      // from 'tkhd', read before the walk; 0 when there is none
  FourCC handlerType = 0;    // of the media
  FourCC format = 0;         // of the sample description that failed, else of the first
  // Handed up by the media, so that the systems-stream durations are settled once both headers
  // are written, whichever of 'tkhd' and 'mdia' comes first.
  uint32_t mediaHeaderOffset = 0;  // output offset of the media's copied 'mdhd'; 0 until seen
  bool systemsStream = false;
};

struct MediaContext {
  TrackContext* track;
  FourCC handlerType;          // from the media's 'hdlr'; 0 until seen
  uint32_t pendingInfoOffset;  // input offset of a 'minf' met before the 'hdlr'; 0 for none
  uint32_t pendingInfoSize;
  FourCC pendingInfoType;
  bool handlerSeen;
  uint32_t headerOffset;  // output offset of the copied 'mdhd'
  bool systemsStream;     // handler 'odsm' or 'sdsm'
};

struct SampleTableContext {
  MediaContext* media;
};

// The handlers that other files provide to the tables of this subsystem.
OSErr HandleSampleDescriptions(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                               SampleTableContext* context);
OSErr HandleUserData(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context);

}  // namespace lv
