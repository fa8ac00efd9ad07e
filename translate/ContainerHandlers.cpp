// The handler tables from the movie atom down to the sample table, and their handlers: headers
// copied and patched into the host's forms, handler references with the host's component types
// and length-prefixed names, the host's generic media header, hidden tracks, and the sample
// tables copied with their few corrections (ISO/IEC 14496-12 layouts).
#include "translate/ContainerHandlers.h"

#include <algorithm>

#include "base/BoxReader.h"
#include "base/ByteWriter.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "translate/PassedOverTracks.h"
#include "translate/RewriteContexts.h"
#include "translate/UserDataText.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint16_t kOnce = kAtomOnce;
constexpr uint16_t kOnceRequired = kAtomOnce | kAtomRequired;
constexpr uint16_t kRequired = kAtomRequired;

// Offsets count from the atom's size field. Version 1 of these headers carries 64-bit times,
// which move every later field.
struct MovieHeaderLayout {
  uint32_t minSize, timeScale;
};
struct TrackHeaderLayout {
  uint32_t minSize, duration, durationWidth, width, height;
};
struct MediaHeaderLayout {
  uint32_t minSize, timeScale, duration, durationWidth, language;
};
constexpr MovieHeaderLayout kMovieHeader[] = {{24, 20}, {32, 28}};
constexpr TrackHeaderLayout kTrackHeader[] = {{92, 28, 4, 84, 88}, {104, 36, 8, 96, 100}};
constexpr MediaHeaderLayout kMediaHeader[] = {{30, 20, 24, 4, 28}, {42, 28, 32, 8, 40}};

constexpr uint32_t kFlagsOffset = 9;  // the 24-bit flags of a full atom
constexpr uint32_t kHandlerComponentType = 12;
constexpr uint32_t kHandlerType = 16;
constexpr uint32_t kHandlerFlags = 24;
constexpr uint32_t kHandlerName = 32;
constexpr uint32_t kMinHandlerRefSize = kHandlerName + 1;
constexpr uint32_t kMinVideoMediaHeaderSize = 12;
constexpr uint32_t kSyncSamplesHeaderSize = 16;
constexpr uint32_t kMaxNameLength = 255;  // what one length byte holds

constexpr uint16_t kFirstPackedLanguage = 0x400;  // below: the host's own language codes
constexpr uint16_t kUnspecifiedLanguage = 0x7FFF;

// Version and flags of the full atom whose header the cursor starts with.
bool FullAtomFields(ByteCursor atom, uint8_t& version, uint32_t& flags) {
  return atom.Skip(kBoxHeaderSize) && ReadFullBoxHeader(atom, version, flags);
}

// 0 or 1: the layout index of a full atom's version byte; versions other than 1 are read as 0.
int LayoutOf(const ByteCursor& atom) {
  uint8_t version = 0;
  uint32_t flags = 0;
  return FullAtomFields(atom, version, flags) && version == 1 ? 1 : 0;
}

OSErr Patch(MovieRewriter* rewriter, uint32_t offset, uint32_t width, uint64_t value) {
  return PatchOutputBig(rewriter, offset, int(width), value) ? 0 : kInvalidMovieResource;
}

// ---- the sample table

OSErr HandleCompositionOffsets(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                               void* context) {
  // The host keeps composition offsets for video only.
  if (static_cast<SampleTableContext*>(context)->media->handlerType == "vide"_4cc) {
    return CopyWholeAtom(rewriter, type, atomSize, context);
  }
  return SkipAtom(rewriter, type, atomSize, context);
}

OSErr HandleSyncSamples(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  uint32_t count = 0;
  if (!atom.Skip(kSyncSamplesHeaderSize - 4) || !atom.Read32(count)) return kInvalidMovieResource;
  // A count beyond the entries there are is malformed whatever the entries say.
  if (uint64_t(count) * 4 > atom.Remaining()) return kInvalidMovieResource;
  uint32_t first = 0;
  bool countedFromZero = count > 0 && atom.Read32(first) && first == 0;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  if (!countedFromZero) return 0;
  // Sample numbers count from 1; a table starting at 0 was written counting from 0.
  ByteCursor entries = OutputCursor(rewriter, copy + kSyncSamplesHeaderSize);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t number = 0;
    if (!entries.Read32(number)) return kInvalidMovieResource;
    uint32_t at = copy + kSyncSamplesHeaderSize + 4 * i;
    if (OSErr error = Patch(rewriter, at, 4, uint32_t(number + 1))) return error;
  }
  return 0;
}

constexpr AtomRow kSampleTableRows[] = {
    {"stsd"_4cc, kOnce, HandleSampleDescriptions},
    {"stts"_4cc, kOnce, CopyWholeAtom},
    {"stsz"_4cc, kOnce, CopyWholeAtom},
    {"stsc"_4cc, kOnce, CopyWholeAtom},
    {"stco"_4cc, kOnce, CopyWholeAtom},
    {"co64"_4cc, kOnce, CopyWholeAtom},
    {"sdtp"_4cc, kOnce, CopyWholeAtom},
    {"ctts"_4cc, kOnce, HandleCompositionOffsets},
    {"stss"_4cc, kOnce, HandleSyncSamples},
};

OSErr HandleSampleTable(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context) {
  SampleTableContext sampleTable{};
  sampleTable.media = static_cast<MediaContext*>(context);
  return RewriteContainerWith(rewriter, type, atomSize, kSampleTableRows, &sampleTable);
}

// ---- the media information

// The host's generic media header: 'gmhd' holding 'gmin', and for text the 'text' atom with
// the track's transformation matrix.
OSErr WriteGenericMediaHeader(MovieRewriter* rewriter, bool withTextMatrix) {
  constexpr uint8_t kGenericInfo[] = {
      0,    0,    0,    0,           // version and flags
      0x00, 0x40,                    // graphics mode
      0x80, 0,    0x80, 0, 0x80, 0,  // operation colour
      0,    0,    0,    0,           // balance, reserved
  };
  uint32_t header = 0;
  uint32_t info = 0;
  if (OSErr error = BeginOutputAtom(rewriter, "gmhd"_4cc, &header)) return error;
  if (OSErr error = BeginOutputAtom(rewriter, "gmin"_4cc, &info)) return error;
  if (OSErr error = AppendBytes(rewriter, kGenericInfo, sizeof kGenericInfo)) return error;
  FinishOutputAtom(rewriter, info);
  if (withTextMatrix) {
    MatrixRecord matrix{};
    HostIdentityMatrix(&matrix);
    ByteWriter bytes;
    for (const auto& row : matrix.matrix)
      for (Fixed value : row) bytes.Put32(uint32_t(value));
    uint32_t text = 0;
    if (OSErr error = BeginOutputAtom(rewriter, "text"_4cc, &text)) return error;
    if (OSErr error = AppendBytes(rewriter, bytes.Bytes().data(), uint32_t(bytes.Size())))
      return error;
    FinishOutputAtom(rewriter, text);
  }
  FinishOutputAtom(rewriter, header);
  return 0;
}

OSErr HandleHintMediaHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  if (OSErr error = WriteGenericMediaHeader(rewriter, false)) return error;
  rewriter->readOffset += atomSize;
  return 0;
}

OSErr HandleNullMediaHeader(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                            void* context) {
  FourCC handler = static_cast<MediaContext*>(context)->handlerType;
  if (handler != "hint"_4cc && handler != "text"_4cc) {
    return CopyWholeAtom(rewriter, type, atomSize, context);
  }
  if (OSErr error = WriteGenericMediaHeader(rewriter, handler == "text"_4cc)) return error;
  rewriter->readOffset += atomSize;
  return 0;
}

OSErr HandleVideoMediaHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  uint8_t version = 0;
  uint32_t flags = 0;
  if (atomSize < kMinVideoMediaHeaderSize ||
      !FullAtomFields(SourceCursor(rewriter, atomSize), version, flags)) {
    return kInvalidMovieResource;
  }
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  return Patch(rewriter, copy + kFlagsOffset, 3, flags | 1);
}

// The name from offset 32 of a copied 'hdlr', zero-terminated in the file, becomes the host's
// length-prefixed string within the same bytes. A name whose first byte already counts the
// bytes before the first zero is taken to be in the host's form. Names beyond what a length
// byte counts are cut to 255 bytes.
OSErr ConvertHandlerName(MovieRewriter* rewriter, uint32_t copy, uint32_t atomSize) {
  ByteCursor written = OutputCursor(rewriter, copy);
  ByteCursor atom;
  uint8_t lengthByte = 0;
  if (!written.Sub(atomSize, atom) || !atom.Seek(kHandlerName) || !atom.Peek8(lengthByte)) {
    return kInvalidMovieResource;
  }
  uint32_t limit = atomSize - kMinHandlerRefSize;
  uint32_t length = 0;
  for (uint8_t byte = 0; length < limit && atom.Read8(byte) && byte != 0;) ++length;
  if (int8_t(lengthByte) == int32_t(length)) return 0;
  length = std::min(length, kMaxNameLength);
  char* name = *rewriter->output + copy + kHandlerName;
  HostMoveBytes(name, name + 1, int32_t(length));
  name[0] = char(uint8_t(length));
  return 0;
}

OSErr HandleDataHandlerRef(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  if (atomSize < kMinHandlerRefSize) return kInvalidMovieResource;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  if (OSErr error = Patch(rewriter, copy + kHandlerComponentType, 4, "dhlr"_4cc)) return error;
  return ConvertHandlerName(rewriter, copy, atomSize);
}

constexpr AtomRow kMediaInfoRows[] = {
    {"vmhd"_4cc, kOnce, HandleVideoMediaHeader}, {"hmhd"_4cc, kOnce, HandleHintMediaHeader},
    {"nmhd"_4cc, kOnce, HandleNullMediaHeader},  {"stbl"_4cc, kOnce, HandleSampleTable},
    {"hdlr"_4cc, kOnce, HandleDataHandlerRef},
};

// The handlers below 'minf' depend on the media's handler type, so a 'minf' met before the
// media's 'hdlr' waits for it; one in a media without 'hdlr' is dropped.
OSErr HandleMediaInfo(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context) {
  auto* media = static_cast<MediaContext*>(context);
  if (!media->handlerSeen) {
    media->pendingInfoOffset = rewriter->readOffset;
    media->pendingInfoSize = atomSize;
    media->pendingInfoType = type;
    rewriter->readOffset += atomSize;
    return 0;
  }
  return RewriteContainerWith(rewriter, type, atomSize, kMediaInfoRows, media);
}

// ---- the media

enum class MediaKind { kAccepted, kSystemsStream, kTextByBrand };
struct MediaKindRow {
  FourCC handler;
  MediaKind kind;
};
// Handler types missing here are media the host must not see.
constexpr MediaKindRow kMediaKinds[] = {
    {"soun"_4cc, MediaKind::kAccepted},      {"vide"_4cc, MediaKind::kAccepted},
    {"hint"_4cc, MediaKind::kAccepted},      {"odsm"_4cc, MediaKind::kSystemsStream},
    {"sdsm"_4cc, MediaKind::kSystemsStream}, {"text"_4cc, MediaKind::kTextByBrand},
};
// The brands whose text tracks the host shows.
constexpr FourCC kTextTrackBrands[] = {"3gp5"_4cc, "mmp4"_4cc, "kddi"_4cc, "3g2a"_4cc, "3gp6"_4cc};

void ClassifyMedia(MediaContext* media, FourCC handler, FourCC brand) {
  const MediaKindRow* row =
      std::find_if(std::begin(kMediaKinds), std::end(kMediaKinds),
                   [&](const MediaKindRow& r) { return r.handler == handler; });
  if (row == std::end(kMediaKinds)) {
    media->track->unsupported = true;
    media->track->passOver = PassOver::kHandler;
  } else if (row->kind == MediaKind::kSystemsStream) {
    media->systemsStream = true;
  } else if (row->kind == MediaKind::kTextByBrand) {
    const FourCC* end = std::end(kTextTrackBrands);
    if (std::find(std::begin(kTextTrackBrands), end, brand) == end) {
      media->track->unsupported = true;
      media->track->passOver = PassOver::kTextByBrand;
    }
  }
}

OSErr HandleMediaHandlerRef(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void* context) {
  auto* media = static_cast<MediaContext*>(context);
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  uint64_t handler = 0;
  uint64_t flags = 0;
  if (atomSize < kMinHandlerRefSize || !ReadFieldAt(atom, kHandlerType, 4, handler) ||
      !ReadFieldAt(atom, kHandlerFlags, 4, flags)) {
    return kInvalidMovieResource;
  }
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  if (OSErr error = Patch(rewriter, copy + kHandlerComponentType, 4, "mhlr"_4cc)) return error;
  if (handler != "soun"_4cc && handler != "vide"_4cc) {
    if (OSErr error = Patch(rewriter, copy + kHandlerFlags, 4, flags | 1)) return error;
  }
  media->handlerType = FourCC(handler);
  media->handlerSeen = true;
  media->track->handlerType = FourCC(handler);
  ClassifyMedia(media, FourCC(handler), rewriter->brand);
  if (OSErr error = ConvertHandlerName(rewriter, copy, atomSize)) return error;
  if (!media->pendingInfoOffset) return 0;
  // The waiting 'minf' lands in the output right after this 'hdlr'.
  uint32_t resume = rewriter->readOffset;
  rewriter->readOffset = media->pendingInfoOffset;
  media->pendingInfoOffset = 0;
  OSErr error = HandleMediaInfo(rewriter, media->pendingInfoType, media->pendingInfoSize, media);
  rewriter->readOffset = resume;
  return error;
}

// Packed ISO 639-2/T codes become the host's language codes; codes below 0x400 are the host's
// already, and 0x7FFF (unspecified) and codes with the top bit set are left as they are.
uint16_t HostLanguageOf(uint16_t language) {
  if (language < kFirstPackedLanguage || language == kUnspecifiedLanguage || (language & 0x8000)) {
    return language;
  }
  return uint16_t(MapLanguageCode(language));
}

OSErr HandleMediaHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void* context) {
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  const MediaHeaderLayout& layout = kMediaHeader[LayoutOf(atom)];
  uint64_t language = 0;
  if (atomSize < layout.minSize || !ReadFieldAt(atom, layout.language, 2, language)) {
    return kInvalidMovieResource;
  }
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  static_cast<MediaContext*>(context)->headerOffset = copy;
  uint16_t hostLanguage = HostLanguageOf(uint16_t(language));
  if (hostLanguage == language) return 0;
  return Patch(rewriter, copy + layout.language, 2, hostLanguage);
}

constexpr AtomRow kMediaRows[] = {
    {"mdhd"_4cc, kOnceRequired, HandleMediaHeader},
    {"minf"_4cc, kOnce, HandleMediaInfo},
    {"hdlr"_4cc, kOnce, HandleMediaHandlerRef},
    {"udta"_4cc, kOnce, HandleUserData},
};

OSErr HandleMedia(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context) {
  auto* track = static_cast<TrackContext*>(context);
  MediaContext media{};
  media.track = track;
  if (OSErr error = RewriteContainerWith(rewriter, type, atomSize, kMediaRows, &media)) {
    return error;
  }
  track->mediaHeaderOffset = media.headerOffset;
  track->systemsStream = media.systemsStream;
  return 0;
}

// ---- the track

struct Durations {
  uint64_t track;
  uint64_t media;
};

// The host cannot take a systems stream (object or scene descriptions) whose track or media
// lasts no time: a zero duration becomes one unit of the coarser of the two time scales.
Durations NonzeroDurations(Durations durations, TimeScale mediaScale, TimeScale movieScale) {
  if (movieScale == 0) {
    return {std::max<uint64_t>(durations.track, 1), std::max<uint64_t>(durations.media, 1)};
  }
  if (durations.track && durations.media) return durations;
  if (mediaScale == movieScale) return {1, 1};
  TimeRecord unit{1, std::min(mediaScale, movieScale)};
  HostRescaleTimeRecord(&unit, std::max(mediaScale, movieScale));
  if (mediaScale < movieScale) return {uint64_t(unit.value), 1};
  return {1, uint64_t(unit.value)};
}

OSErr SettleSystemsStreamDurations(MovieRewriter* rewriter, const TrackContext& track) {
  ByteCursor trackHeader = OutputCursor(rewriter, track.headerOffset);
  ByteCursor mediaHeader = OutputCursor(rewriter, track.mediaHeaderOffset);
  const TrackHeaderLayout& trackLayout = kTrackHeader[LayoutOf(trackHeader)];
  const MediaHeaderLayout& mediaLayout = kMediaHeader[LayoutOf(mediaHeader)];
  Durations durations{};
  uint64_t mediaScale = 0;
  if (!ReadFieldAt(trackHeader, trackLayout.duration, trackLayout.durationWidth, durations.track) ||
      !ReadFieldAt(mediaHeader, mediaLayout.duration, mediaLayout.durationWidth, durations.media) ||
      !ReadFieldAt(mediaHeader, mediaLayout.timeScale, 4, mediaScale)) {
    return kInvalidMovieResource;
  }
  durations = NonzeroDurations(durations, TimeScale(uint32_t(mediaScale)),
                               TimeScale(track.movie->movieTimeScale));
  if (OSErr error = Patch(rewriter, track.headerOffset + trackLayout.duration,
                          trackLayout.durationWidth, durations.track)) {
    return error;
  }
  return Patch(rewriter, track.mediaHeaderOffset + mediaLayout.duration, mediaLayout.durationWidth,
               durations.media);
}

// A track enabled and nothing else is also put in the movie, its preview and its poster, as
// the host wants; the size is what the video sample descriptions settled.
OSErr PatchTrackHeader(MovieRewriter* rewriter, const TrackContext& track) {
  ByteCursor header = OutputCursor(rewriter, track.headerOffset);
  const TrackHeaderLayout& layout = kTrackHeader[LayoutOf(header)];
  uint8_t version = 0;
  uint32_t flags = 0;
  if (!FullAtomFields(header, version, flags)) return kInvalidMovieResource;
  if ((flags & 0xF) == 1) flags |= 0xF;
  if (OSErr error = Patch(rewriter, track.headerOffset + kFlagsOffset, 3, flags)) return error;
  if (OSErr error = Patch(rewriter, track.headerOffset + layout.width, 4, uint32_t(track.width))) {
    return error;
  }
  return Patch(rewriter, track.headerOffset + layout.height, 4, uint32_t(track.height));
}

OSErr HandleTrackHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void* context) {
  auto* track = static_cast<TrackContext*>(context);
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  const TrackHeaderLayout& layout = kTrackHeader[LayoutOf(atom)];
  uint64_t width = 0;
  uint64_t height = 0;
  if (atomSize < layout.minSize || !ReadFieldAt(atom, layout.width, 4, width) ||
      !ReadFieldAt(atom, layout.height, 4, height)) {
    return kInvalidMovieResource;
  }
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  track->headerOffset = copy;
  track->width = Fixed(uint32_t(width));
  track->height = Fixed(uint32_t(height));
  return 0;
}

constexpr AtomRow kEditRows[] = {
    {"elst"_4cc, kOnce, CopyWholeAtom},
};

OSErr HandleEdits(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context) {
  return RewriteContainerWith(rewriter, type, atomSize, kEditRows, context);
}

constexpr AtomRow kTrackRows[] = {
    {"tkhd"_4cc, kOnceRequired, HandleTrackHeader},
    {"edts"_4cc, kOnce, HandleEdits},
    {"mdia"_4cc, kOnce, HandleMedia},
    {"udta"_4cc, kOnce, HandleUserData},
};

OSErr HandleTrack(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context) {
  TrackContext track{};
  track.movie = static_cast<MovieContext*>(context);
  track.trackId = TrackIdOf(SourceCursor(rewriter, atomSize));
  uint32_t start = rewriter->writeOffset;
  if (OSErr error = RewriteContainerWith(rewriter, type, atomSize, kTrackRows, &track)) {
    if (track.passOver == PassOver::kUntranslatable && IsUntranslatableDescription(error))
      PostUntranslatableTrack(*rewriter, track);
    return error;
  }
  // The host's movie builder passes over a 'truk' whole.
  if (track.unsupported) {
    PostPassedOverTrack(*rewriter, track);
    return Patch(rewriter, start + 4, 4, "truk"_4cc);
  }
  if (OSErr error = PatchTrackHeader(rewriter, track)) return error;
  return track.systemsStream ? SettleSystemsStreamDurations(rewriter, track) : 0;
}

// ---- the movie

OSErr HandleMovieHeader(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context) {
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  const MovieHeaderLayout& layout = kMovieHeader[LayoutOf(atom)];
  uint64_t timeScale = 0;
  if (atomSize < layout.minSize || !ReadFieldAt(atom, layout.timeScale, 4, timeScale)) {
    return kInvalidMovieResource;
  }
  if (OSErr error = CopyWholeAtom(rewriter, type, atomSize, context)) return error;
  static_cast<MovieContext*>(context)->movieTimeScale = uint32_t(timeScale);
  return 0;
}

constexpr AtomRow kMovieRows[] = {
    {"mvhd"_4cc, kRequired, HandleMovieHeader},
    {"trak"_4cc, kRequired, HandleTrack},
    {"udta"_4cc, kOnce, HandleUserData},
    {"meta"_4cc, kOnce, SkipAtom},
};

}  // namespace

OSErr CopyWholeAtom(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  return CopyAtomBytes(rewriter, atomSize, nullptr, nullptr);
}

OSErr HandleMovie(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void*) {
  MovieContext movie{};
  return RewriteContainerWith(rewriter, type, atomSize, kMovieRows, &movie);
}

}  // namespace lv
