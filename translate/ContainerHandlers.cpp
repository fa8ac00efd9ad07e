// The handler tables from the movie atom down to the sample table, and their handlers: headers
// copied and patched into the host's forms, handler references with the host's component types
// and length-prefixed names, the host's generic media header, hidden tracks, and the sample
// tables copied with their few corrections (ISO/IEC 14496-12 layouts).
#include "translate/ContainerHandlers.h"

#include <algorithm>
#include <cstring>

#include "base/BoxFields.h"
#include "base/BoxReader.h"
#include "base/ByteWriter.h"
#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "translate/PassedOverTracks.h"
#include "translate/RewriteContexts.h"
#include "translate/UserDataText.h"

namespace lv {
namespace {

// The rows of the tables of each kind of container, whose handlers take its record.
using SampleTableRow = RowsOf<SampleTableContext>;
using MediaRow = RowsOf<MediaContext>;
using TrackRow = RowsOf<TrackContext>;
using MovieRow = RowsOf<MovieContext>;

constexpr uint16_t kOnce = kAtomOnce;
constexpr uint16_t kOnceRequired = kAtomOnce | kAtomRequired;
constexpr uint16_t kRequired = kAtomRequired;

// The host's component types of a handler reference, and its text media information box: the
// host's own codes, which the registry does not hold.
constexpr FourCC kMediaHandlerComponent = MakeFourCC("mhlr");
constexpr FourCC kDataHandlerComponent = MakeFourCC("dhlr");
constexpr FourCC kTextMediaInfo = MakeFourCC("text");

constexpr uint32_t kSyncSamplesHeaderSize = 16;  // header, version and flags, entry count
constexpr uint32_t kMaxNameLength = 255;         // what one length byte holds

constexpr uint16_t kFirstPackedLanguage = 0x400;  // below: the host's own language codes
constexpr uint16_t kUnspecifiedLanguage = 0x7FFF;
constexpr uint16_t kOperationColour = 0x8000;

uint64_t EndOf(FieldPlace place) {
  return place.offset + place.width;
}

// A header box at readOffset read through its one definition (base/HeaderBoxes.h), versions
// other than 1 in the layout of version 0. The translator needs only the fields up to the
// payload offset that `needed` gives for the version read: a box that holds those passes, with
// later fields missing or not, as it always has.
template <class BoxFields, class Needed>
OSErr ReadHeaderBox(MovieRewriter* rewriter, uint32_t atomSize, BoxFields& box, Needed needed) {
  ByteCursor bytes = SourceCursor(rewriter, atomSize);
  Box atom;
  if (!NextBox(bytes, kCompactBoxes, atom))
    return Malformed(rewriter, ParseReason::kTooShort, kBoxHeaderSize, atomSize);
  ParseFailure partial;  // the fields after those needed may be missing
  (void)ReadFields(atom.payload, box, partial);
  uint64_t through = needed(box);
  if (atom.payload.Size() < through)
    return Malformed(rewriter, ParseReason::kTooShort, atom.headerSize + through, atomSize);
  return 0;
}

// A header box as it was copied to the output at this offset.
template <class BoxFields>
bool ReadCopiedHeader(const MovieRewriter* rewriter, uint32_t offset, BoxFields& box) {
  ByteCursor bytes = OutputCursor(rewriter, offset);
  Box atom;
  ParseFailure partial;
  if (!NextBox(bytes, kCompactBoxes, atom)) return false;
  (void)ReadFields(atom.payload, box, partial);
  return true;
}

// Stores a field of the header box copied to the output at boxOffset, where the layout of its
// version puts it.
template <class BoxFields, class T>
OSErr PatchField(MovieRewriter* rewriter, uint32_t boxOffset, const BoxFields& box, const T& field,
                 uint64_t value) {
  FieldPlace place = PlaceOf(box, field);
  if (!rewriter->output.PutAt(boxOffset + kBoxHeaderSize + place.offset, place.width, value))
    return Malformed(rewriter, ParseReason::kTooShort, kBoxHeaderSize + EndOf(place),
                     WriteOffset(rewriter) - std::min(boxOffset, WriteOffset(rewriter)));
  return 0;
}

// ---- the sample table

OSErr HandleCompositionOffsets(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                               SampleTableContext* table) {
  // The host keeps composition offsets for video only.
  if (table->media->handlerType == handler::kVide) {
    return CopyWholeAtom(rewriter, type, atomSize, table);
  }
  return SkipAtom(rewriter, type, atomSize, table);
}

OSErr HandleSyncSamples(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  ByteCursor atom = SourceCursor(rewriter, atomSize);
  uint32_t count = 0;
  if (!atom.Skip(kSyncSamplesHeaderSize - 4) || !atom.Read32(count))
    return Malformed(rewriter, ParseReason::kTooShort, kSyncSamplesHeaderSize, atomSize);
  // A count beyond the entries there are is malformed whatever the entries say.
  uint64_t needed = kSyncSamplesHeaderSize + uint64_t(count) * 4;
  if (needed > atomSize)
    return Malformed(rewriter, ParseReason::kEntriesBeyondBox, needed, atomSize, count);
  uint32_t first = 0;
  bool countedFromZero = count > 0 && atom.Read32(first) && first == 0;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  if (!countedFromZero) return 0;
  // Sample numbers count from 1; a table starting at 0 was written counting from 0.
  ByteCursor entries = OutputCursor(rewriter, copy + kSyncSamplesHeaderSize);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t number = 0;
    uint32_t at = copy + kSyncSamplesHeaderSize + 4 * i;
    if (!entries.Read32(number) || !rewriter->output.PutAt(at, 4, uint32_t(number + 1)))
      return Malformed(rewriter, ParseReason::kEntriesBeyondBox, needed, atomSize, count);
  }
  return 0;
}

constexpr AtomRow<SampleTableContext> kSampleTableRows[] = {
    SampleTableRow::Row<HandleSampleDescriptions>(box::kStsd, kOnce),
    SampleTableRow::Row<CopyWholeAtom>(box::kStts, kOnce),
    SampleTableRow::Row<CopyWholeAtom>(box::kStsz, kOnce),
    SampleTableRow::Row<CopyWholeAtom>(box::kStsc, kOnce),
    SampleTableRow::Row<CopyWholeAtom>(box::kStco, kOnce),
    SampleTableRow::Row<CopyWholeAtom>(box::kCo64, kOnce),
    SampleTableRow::Row<CopyWholeAtom>(box::kSdtp, kOnce),
    SampleTableRow::Row<HandleCompositionOffsets>(box::kCtts, kOnce),
    SampleTableRow::Row<HandleSyncSamples>(box::kStss, kOnce),
};

OSErr HandleSampleTable(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                        MediaContext* media) {
  SampleTableContext sampleTable{};
  sampleTable.media = media;
  return RewriteContainerWith(rewriter, type, atomSize, kSampleTableRows, &sampleTable);
}

// ---- the media information

// The host's generic media header: 'gmhd' holding 'gmin', and for text the 'text' atom with
// the track's transformation matrix.
OSErr WriteGenericMediaHeader(MovieRewriter* rewriter, bool withTextMatrix) {
  GenericMediaInfoBox info;
  info.opColor = {kOperationColour, kOperationColour, kOperationColour};
  OpenBox header{};
  if (OSErr error = BeginOutputAtom(rewriter, box::kGmhd, &header)) return error;
  WriteBox(rewriter->output, info);
  if (withTextMatrix) {
    MatrixRecord matrix{};
    HostIdentityMatrix(&matrix);
    OpenBox text = rewriter->output.Open(kTextMediaInfo);
    for (const auto& row : matrix.matrix)
      for (Fixed value : row) rewriter->output.Put32(uint32_t(value));
    rewriter->output.Close(text);
  }
  FinishOutputAtom(rewriter, header);
  return OutputError(rewriter);
}

OSErr HandleHintMediaHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  if (OSErr error = WriteGenericMediaHeader(rewriter, false)) return error;
  rewriter->readOffset += atomSize;
  return 0;
}

OSErr HandleNullMediaHeader(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                            MediaContext* media) {
  FourCC handler = media->handlerType;
  if (handler != handler::kHint && handler != handler::kText) {
    return CopyWholeAtom(rewriter, type, atomSize, media);
  }
  if (OSErr error = WriteGenericMediaHeader(rewriter, handler == handler::kText)) return error;
  rewriter->readOffset += atomSize;
  return 0;
}

OSErr HandleVideoMediaHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  VideoMediaHeaderBox header;
  if (OSErr error = ReadHeaderBox(rewriter, atomSize, header, [](const VideoMediaHeaderBox& b) {
        return EndOf(PlaceOf(b, b.flags));
      }))
    return error;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  return PatchField(rewriter, copy, header, header.flags,
                    header.flags | VideoMediaHeaderBox::kNoLeanAhead);
}

// A handler reference holds at least the first byte of its name.
uint64_t HandlerFieldsNeeded(const HandlerBox& box) {
  return EndOf(PlaceOf(box, box.name)) + 1;
}

// The name of a copied 'hdlr', zero-terminated in the file, becomes the host's length-prefixed
// string within the same bytes. A name whose first byte already counts the bytes before the
// first zero is taken to be in the host's form. Names beyond what a length byte counts are cut
// to 255 bytes.
OSErr ConvertHandlerName(MovieRewriter* rewriter, uint32_t copy, uint32_t atomSize,
                         const HandlerBox& box) {
  uint32_t nameOffset = uint32_t(kBoxHeaderSize + PlaceOf(box, box.name).offset);
  ByteCursor written = OutputCursor(rewriter, copy);
  ByteCursor atom;
  uint8_t lengthByte = 0;
  if (!written.Sub(atomSize, atom) || !atom.Seek(nameOffset) || !atom.Peek8(lengthByte))
    return Malformed(rewriter, ParseReason::kTooShort, nameOffset + 1, atomSize);
  uint32_t limit = atomSize - (nameOffset + 1);
  uint32_t length = 0;
  for (uint8_t byte = 0; length < limit && atom.Read8(byte) && byte != 0;) ++length;
  if (int8_t(lengthByte) == int32_t(length)) return 0;
  length = std::min(length, kMaxNameLength);
  uint8_t* name = rewriter->output.Written().data() + copy + nameOffset;
  std::memmove(name + 1, name, length);
  name[0] = uint8_t(length);
  return 0;
}

OSErr HandleDataHandlerRef(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  HandlerBox header;
  if (OSErr error = ReadHeaderBox(rewriter, atomSize, header, HandlerFieldsNeeded)) return error;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  if (OSErr error = PatchField(rewriter, copy, header, header.componentType, kDataHandlerComponent))
    return error;
  return ConvertHandlerName(rewriter, copy, atomSize, header);
}

constexpr AtomRow<MediaContext> kMediaInfoRows[] = {
    MediaRow::Row<HandleVideoMediaHeader>(box::kVmhd, kOnce),
    MediaRow::Row<HandleHintMediaHeader>(box::kHmhd, kOnce),
    MediaRow::Row<HandleNullMediaHeader>(box::kNmhd, kOnce),
    MediaRow::Row<HandleSampleTable>(box::kStbl, kOnce),
    MediaRow::Row<HandleDataHandlerRef>(box::kHdlr, kOnce),
};

// The handlers below 'minf' depend on the media's handler type, so a 'minf' met before the
// media's 'hdlr' waits for it; one in a media without 'hdlr' is dropped.
OSErr HandleMediaInfo(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                      MediaContext* media) {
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
    {handler::kSoun, MediaKind::kAccepted},      {handler::kVide, MediaKind::kAccepted},
    {handler::kHint, MediaKind::kAccepted},      {handler::kOdsm, MediaKind::kSystemsStream},
    {handler::kSdsm, MediaKind::kSystemsStream}, {handler::kText, MediaKind::kTextByBrand},
};
// The brands whose text tracks the host shows.
constexpr FourCC kTextTrackBrands[] = {brand::k3gp5, brand::kMmp4, brand::kKddi, brand::k3g2a,
                                       brand::k3gp6};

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

OSErr HandleMediaHandlerRef(MovieRewriter* rewriter, FourCC, uint32_t atomSize,
                            MediaContext* media) {
  HandlerBox header;
  if (OSErr error = ReadHeaderBox(rewriter, atomSize, header, HandlerFieldsNeeded)) return error;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  if (OSErr error =
          PatchField(rewriter, copy, header, header.componentType, kMediaHandlerComponent))
    return error;
  FourCC handler = header.handlerType;
  if (handler != handler::kSoun && handler != handler::kVide) {
    if (OSErr error =
            PatchField(rewriter, copy, header, header.componentFlags, header.componentFlags | 1))
      return error;
  }
  media->handlerType = handler;
  media->handlerSeen = true;
  media->track->handlerType = handler;
  ClassifyMedia(media, handler, rewriter->brand);
  if (OSErr error = ConvertHandlerName(rewriter, copy, atomSize, header)) return error;
  if (!media->pendingInfoOffset) return 0;
  // The waiting 'minf' lands in the output right after this 'hdlr'.
  uint32_t resume = rewriter->readOffset;
  rewriter->readOffset = media->pendingInfoOffset;
  media->pendingInfoOffset = 0;
  OSErr error = 0;
  {
    SiblingStep info(rewriter, media->pendingInfoType, 0, rewriter->readOffset);
    error = HandleMediaInfo(rewriter, media->pendingInfoType, media->pendingInfoSize, media);
  }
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

OSErr HandleMediaHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, MediaContext* media) {
  MediaHeaderBox header;
  if (OSErr error = ReadHeaderBox(rewriter, atomSize, header, [](const MediaHeaderBox& b) {
        return EndOf(PlaceOf(b, b.language));
      }))
    return error;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  media->headerOffset = copy;
  uint16_t hostLanguage = HostLanguageOf(header.language);
  if (hostLanguage == header.language) return 0;
  return PatchField(rewriter, copy, header, header.language, hostLanguage);
}

constexpr AtomRow<MediaContext> kMediaRows[] = {
    MediaRow::Row<HandleMediaHeader>(box::kMdhd, kOnceRequired),
    MediaRow::Row<HandleMediaInfo>(box::kMinf, kOnce),
    MediaRow::Row<HandleMediaHandlerRef>(box::kHdlr, kOnce),
    MediaRow::Row<HandleUserData>(box::kUdta, kOnce),
};

OSErr HandleMedia(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, TrackContext* track) {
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
  TrackHeaderBox trackHeader;
  MediaHeaderBox mediaHeader;
  // Both were read whole enough for these fields before they were copied.
  if (!ReadCopiedHeader(rewriter, track.headerOffset, trackHeader) ||
      !ReadCopiedHeader(rewriter, track.mediaHeaderOffset, mediaHeader))
    return Malformed(rewriter, ParseReason::kTooShort, kBoxHeaderSize, 0);
  Durations durations =
      NonzeroDurations({trackHeader.duration, mediaHeader.duration},
                       TimeScale(mediaHeader.timeScale), TimeScale(track.movie->movieTimeScale));
  if (OSErr error = PatchField(rewriter, track.headerOffset, trackHeader, trackHeader.duration,
                               durations.track))
    return error;
  return PatchField(rewriter, track.mediaHeaderOffset, mediaHeader, mediaHeader.duration,
                    durations.media);
}

// A track enabled and nothing else is also put in the movie, its preview and its poster, as
// the host wants; the size is what the video sample descriptions settled.
OSErr PatchTrackHeader(MovieRewriter* rewriter, const TrackContext& track) {
  TrackHeaderBox header;
  if (!ReadCopiedHeader(rewriter, track.headerOffset, header))
    return Malformed(rewriter, ParseReason::kTooShort, kBoxHeaderSize, 0);
  constexpr uint32_t kAllUses = TrackHeaderBox::kEnabled | TrackHeaderBox::kInMovie |
                                TrackHeaderBox::kInPreview | TrackHeaderBox::kInPoster;
  uint32_t flags = header.flags;
  if ((flags & kAllUses) == TrackHeaderBox::kEnabled) flags |= kAllUses;
  if (OSErr error = PatchField(rewriter, track.headerOffset, header, header.flags, flags))
    return error;
  if (OSErr error =
          PatchField(rewriter, track.headerOffset, header, header.width, uint32_t(track.width)))
    return error;
  return PatchField(rewriter, track.headerOffset, header, header.height, uint32_t(track.height));
}

OSErr HandleTrackHeader(MovieRewriter* rewriter, FourCC, uint32_t atomSize, TrackContext* track) {
  TrackHeaderBox header;
  if (OSErr error = ReadHeaderBox(rewriter, atomSize, header, [](const TrackHeaderBox& b) {
        return EndOf(PlaceOf(b, b.height));
      }))
    return error;
  uint32_t copy = 0;
  if (OSErr error = CopyAtomBytes(rewriter, atomSize, nullptr, &copy)) return error;
  track->headerOffset = copy;
  track->width = Fixed(header.width);
  track->height = Fixed(header.height);
  return 0;
}

constexpr AtomRow<TrackContext> kEditRows[] = {
    TrackRow::Row<CopyWholeAtom>(box::kElst, kOnce),
};

OSErr HandleEdits(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, TrackContext* track) {
  return RewriteContainerWith(rewriter, type, atomSize, kEditRows, track);
}

constexpr AtomRow<TrackContext> kTrackRows[] = {
    TrackRow::Row<HandleTrackHeader>(box::kTkhd, kOnceRequired),
    TrackRow::Row<HandleEdits>(box::kEdts, kOnce),
    TrackRow::Row<HandleMedia>(box::kMdia, kOnce),
    TrackRow::Row<HandleUserData>(box::kUdta, kOnce),
};

OSErr HandleTrack(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, MovieContext* movie) {
  TrackContext track{};
  track.movie = movie;
  track.trackId = TrackIdOf(SourceCursor(rewriter, atomSize));
  uint32_t start = WriteOffset(rewriter);
  if (OSErr error = RewriteContainerWith(rewriter, type, atomSize, kTrackRows, &track)) {
    if (track.passOver == PassOver::kUntranslatable && IsUntranslatableDescription(error))
      PostUntranslatableTrack(*rewriter, track);
    return error;
  }
  // The host's movie builder passes over a 'truk' whole.
  if (track.unsupported) {
    if (!movie->passedOverError) movie->passedOverError = track.untranslatable;
    PostPassedOverTrack(*rewriter, track);
    if (!rewriter->output.PutAt(start + 4, 4, box::kTruk))
      return Malformed(rewriter, ParseReason::kTooShort, kBoxHeaderSize, 0);
    return 0;
  }
  ++movie->keptTracks;
  if (OSErr error = PatchTrackHeader(rewriter, track)) return error;
  return track.systemsStream ? SettleSystemsStreamDurations(rewriter, track) : 0;
}

// ---- the movie

OSErr HandleMovieHeader(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                        MovieContext* movie) {
  MovieHeaderBox header;
  if (OSErr error = ReadHeaderBox(rewriter, atomSize, header, [](const MovieHeaderBox& b) {
        return EndOf(PlaceOf(b, b.timeScale));
      }))
    return error;
  if (OSErr error = CopyWholeAtom(rewriter, type, atomSize, movie)) return error;
  movie->movieTimeScale = header.timeScale;
  return 0;
}

constexpr AtomRow<MovieContext> kMovieRows[] = {
    MovieRow::Row<HandleMovieHeader>(box::kMvhd, kRequired),
    MovieRow::Row<HandleTrack>(box::kTrak, kRequired),
    MovieRow::Row<HandleUserData>(box::kUdta, kOnce),
    MovieRow::Row<SkipAtom>(box::kMeta, kOnce),
};

}  // namespace

OSErr CopyWholeAtom(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  return CopyAtomBytes(rewriter, atomSize, nullptr, nullptr);
}

// A lenient import that passed over every track would report an empty movie as a success: it
// fails as the first track it passed over would have failed it, its notices kept.
OSErr HandleMovie(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void*) {
  MovieContext movie{};
  if (OSErr error = RewriteContainerWith(rewriter, type, atomSize, kMovieRows, &movie))
    return error;
  return movie.keptTracks == 0 ? movie.passedOverError : OSErr(0);
}

}  // namespace lv
