/*
 * Imports a TeXML document into a movie as a timed text track. The file entry point makes an alias
 * and passes it to the data reference one, which reads the file into memory, runs the shared
 * import and turns posted messages into a result or a dialog. The handle entry point goes straight
 * to the shared import and reports no messages. That import parses the document, picks or creates
 * a track, adds samples while the media is open for editing, and inserts the new stretch into the
 * track. The parsed state lives in the instance, which holds the document handle only while an
 * import runs.
 */
#include "timedtext/TimedTextImport.h"

#include <cstring>
#include <limits>

#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "host/ImportFlags.h"
#include "timedtext/MovieNaturalBox.h"
#include "timedtext/TextSampleEncoding.h"

namespace lv {

using namespace fourcc_literals;

namespace {

constexpr Fixed kUnitRate = 0x10000;
constexpr Fixed kFallbackWidth = 160 << 16;
constexpr Fixed kFallbackHeight = 48 << 16;

// The arguments that stay the same through one import. The entry points fill it by position, so
// the field order must match their brace lists. targetTrack is read only when inFlags holds
// kImportToTargetTrack; addedDuration and outFlags may be null.
struct ImportCall {
  Movie movie;
  Track targetTrack;
  TimeValue atTime;
  TimeValue* addedDuration;
  int32_t inFlags;
  int32_t* outFlags;
};

void SetOutFlag(int32_t* outFlags, int32_t flag) {
  if (outFlags) *outFlags |= flag;
}

// A handle data reference for media kept in memory: no handle yet, an empty name, and an
// empty 'data' extension.
UniqueHandle MakeMemoryDataRef() {
  constexpr uint8_t kBytes[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 'd', 'a', 't', 'a'};
  UniqueHandle dataRef(HostMakeHandle(sizeof kBytes));
  if (dataRef) std::memcpy(*dataRef, kBytes, sizeof kBytes);
  return dataRef;
}

// New media go where the movie keeps its data when the host can write there, else into memory.
Media CreateTextMedia(EatTx3gInstance* instance, Movie movie, Track track) {
  Handle defaultRef = nullptr;
  FourCC defaultRefType = 0;
  HostGetMovieDefaultDataRef(movie, &defaultRef, &defaultRefType);
  // Owned from here on, so each return below releases the default reference.
  UniqueHandle defaultOwner(defaultRef);
  TimeScale scale = instance->mediaCreationTimeScale;
  if (defaultRef && HostDataRefCanDo(defaultRef, defaultRefType, kDataCanWriteNewData))
    return HostCreateMedia(track, handler::kText, scale, nullptr, 0);
  // CreateTextTrack asks the host for its error first and takes a null media without one as
  // kMemFullErr.
  UniqueHandle memoryRef = MakeMemoryDataRef();
  if (!memoryRef) return nullptr;
  return HostCreateMedia(track, handler::kText, scale, memoryRef.get(), "hndl"_4cc);
}

// Makes an enabled track with a text media, its width taken from the document, else the movie,
// else the fallback. The height does not ask the movie: without a track height it is 48 pixels
// even under a picture 240 high. *made is set before errors are checked, so it counts only when
// the result is kNoErr.
OSErr CreateTextTrack(EatTx3gInstance* instance, Movie movie, int32_t inFlags, Track* made) {
  const TeXmlImportState& state = instance->state;
  Rect natural = MovieNaturalBox(movie);
  MatrixRecord movieMatrix{};
  HostGetMovieMatrix(movie, &movieMatrix);
  Fixed width = state.trackWidth;
  if (width == 0) width = Fixed(natural.right - natural.left) << 16;
  if (width == 0) width = kFallbackWidth;
  Fixed height = state.trackHeight ? state.trackHeight : kFallbackHeight;

  Track track = HostCreateTrack(movie, width, height, 0);
  *made = track;
  if (OSErr error = HostLastMovieError()) return error;
  if (!track) return kMemFullErr;
  Media media = CreateTextMedia(instance, movie, track);
  if (OSErr error = HostLastMovieError()) return error;
  if (!media) return kMemFullErr;

  if (inFlags & kImportOverlay) {
    // Below the movie's picture: undo the movie's translation, then move down by its height.
    MatrixRecord matrix{};
    HostGetTrackMatrix(track, &matrix);
    Fixed naturalHeight = Fixed(natural.bottom - natural.top) << 16;
    // With a movie translation of (10, 20) and a picture 240 high the track moves by (-10, 220);
    // the movie's own translation then brings it to (0, 240).
    HostTranslateMatrix(&matrix, -movieMatrix.matrix[2][0],
                        naturalHeight - movieMatrix.matrix[2][1]);
    HostSetTrackMatrix(track, &matrix);
  } else {
    // Only a track that is not an overlay takes the document's matrix, layer and time scale; an
    // overlay keeps the scale its media was created with.
    HostSetTrackMatrix(track, &state.trackMatrix);
    HostSetTrackLayer(track, state.trackLayer);
    HostSetMediaTimeScale(media, state.timeScale);
  }
  HostSetTrackEnabled(track, true);
  // A movie with an empty natural box gets its bounds from the new track. The shift drops the 16
  // fraction bits, so the fallback sizes give 160 by 48.
  if (HostIsRectEmpty(&natural)) {
    Rect bounds{0, 0, int16_t(height >> 16), int16_t(width >> 16)};
    HostSetMovieBounds(movie, &bounds);
  }
  return HostLastMovieError();
}

// The target track, when the caller asked to add to it; -2009 when it cannot take text there.
OSErr UsableTargetTrack(const ImportCall& call, Track* track) {
  *track = nullptr;
  // Success with a null track tells ImportDocument to create one.
  if (!(call.inFlags & kImportToTargetTrack)) return kNoErr;
  Media media = HostGetTrackMedia(call.targetTrack);
  if (OSErr error = HostLastMovieError()) return error;
  if (!media || HostGetMediaHandlerType(media) != handler::kText) return kInvalidTrackForImport;
  if ((call.inFlags & kImportOverlay) &&
      HostTrackRangeOccupied(call.targetTrack, 2, call.atTime, 0))
    return kInvalidTrackForImport;
  *track = call.targetTrack;
  return kNoErr;
}

// ParseSample leaves the current sample in the state and AddTextSample encodes it from there, so
// the two calls must stay paired. *total must come in as 0. Comparing a duration with what is left
// avoids an overflowing sum: with 2147483000 used, 647 units remain, and a sample of 648 ends the
// import with kMediaTooLong.
OSErr AddSamples(EatTx3gInstance* instance, Media media, TimeValue* total) {
  TeXmlImportState& state = instance->state;
  for (int32_t index = 1; index <= state.sampleCount; ++index) {
    TimeValue duration = 0;
    bool keyframe = true;
    if (OSErr error = ParseSample(&state, index, &duration, &keyframe)) return error;
    // The media's duration is one time value: samples beyond it cannot be placed.
    if (duration > std::numeric_limits<TimeValue>::max() - *total) return kMediaTooLong;
    TimeValue sampleTime = 0;
    if (OSErr error = AddTextSample(&state, media, duration, keyframe, &sampleTime)) return error;
    *total += duration;
  }
  return kNoErr;
}

// Inserts the new media stretch at the insertion time and reports what the track gained.
OSErr PlaceSamples(EatTx3gInstance* instance, const ImportCall& call, Track track, Media media,
                   TimeValue mediaStart, TimeValue total) {
  // The gain counts from the later of the old end and the insertion time. A track of 500 units
  // that gets 100 units at 600 ends at 700: the gain is 100, not the 200 that would include the
  // gap.
  TimeValue before = HostGetTrackDuration(track);
  if (before < call.atTime) before = call.atTime;
  if (OSErr error = HostInsertMediaSegment(track, call.atTime, mediaStart, total, kUnitRate))
    return error;
  TimeValue added = HostGetTrackDuration(track) - before;
  if (call.addedDuration) *call.addedDuration = added;
  OSErr error = kNoErr;
  // Inserting pushed whatever followed back by the added length; cutting an equal stretch right
  // behind the new text brings the rest to its old time. The reported gain is the one from before
  // this cut.
  if (call.inFlags & kImportOverlay) {
    SetOutFlag(call.outFlags, kImportOverlaid);
    error = HostRemoveTrackRange(track, call.atTime + added, added);
  }
  HostSetMediaLanguage(media, int16_t(instance->state.language));
  return error;
}

// The message source must be in the state before parsing starts. Track attributes are read only
// when a track has to be made, so importing into a target track does not apply them.
OSErr ImportDocument(EatTx3gInstance* instance, const ImportCall& call) {
  TeXmlImportState& state = instance->state;
  state.messageSource = instance->self;
  if (OSErr error = ParseDocument(&state, instance->documentHandle)) return error;
  Track track = nullptr;
  if (OSErr error = UsableTargetTrack(call, &track)) return error;
  if (!track) {
    if (OSErr error = ParseTrackAttributes(&state, call.movie)) return error;
    OSErr error = CreateTextTrack(instance, call.movie, call.inFlags, &track);
    if (error) return error;
    SetOutFlag(call.outFlags, kImportTrackMade);
  }
  Media media = HostGetTrackMedia(track);
  if (OSErr error = HostLastMovieError()) return error;
  // Taken before samples are added: a target's media may already hold some, and the new stretch
  // begins where they end.
  TimeValue mediaStart = HostGetMediaDuration(media);
  if (OSErr error = HostStartMediaEditing(media)) return error;
  TimeValue total = 0;
  OSErr error = AddSamples(instance, media, &total);
  if (!error) error = PlaceSamples(instance, call, track, media, mediaStart, total);
  // Editing is closed after a failure too, and the earlier error wins over one from closing.
  OSErr finished = HostFinishMediaEditing(media);
  return error ? error : finished;
}

// Runs its own event loop until the dialog says it is finished or fails to handle an event; both
// ways dispose of it and clear the messages. When no dialog can be made, the messages stay posted.
void ShowWarningDialog(EatTx3gInstance* instance) {
  // Length-prefixed: the first byte, 0x11, counts the 17 characters after it and must change with
  // the text.
  static constexpr char kTitle[] = "\x11Lumivista Warning";
  WarningDialog dialog =
      HostNewWarningDialog(reinterpret_cast<const uint8_t*>(kTitle), instance->fileName, 1, 0,
                           HostGetImportMessages(instance->self));
  if (!dialog) return;
  constexpr uint16_t kEveryEvent = 0xffff;
  constexpr uint32_t kSleepTicks = 5;
  bool finished = false;
  while (!finished) {
    HostEvent event{};
    HostPumpEvents(kEveryEvent, kSleepTicks, &event);
    if (HostWarningDialogEvent(dialog, &event, &finished) != kNoErr) break;
  }
  HostDisposeWarningDialog(dialog);
  HostClearImportMessages(instance->self);
}

// An error of the import itself goes back unchanged. Otherwise one posted error is enough for
// kInvalidMovie, without a dialog, while warnings and information are shown and the import still
// succeeds.
OSErr ReportImportMessages(EatTx3gInstance* instance, OSErr error) {
  if (error) return error;
  if (HostCountImportMessages(instance->self, kSeverityError) > 0) return kInvalidMovie;
  if (HostCountImportMessages(instance->self, kSeverityWarning) > 0 ||
      HostCountImportMessages(instance->self, kSeverityInfo) > 0)
    ShowWarningDialog(instance);
  return kNoErr;
}

// The data handler's name for the file, kept length-prefixed for the dialog.
void NoteFileName(EatTx3gInstance* instance, DataHandler handler) {
  char name[256] = {};
  // Emptied first, so a failed query does not leave the previous file's name for the dialog.
  instance->fileName[0] = 0;
  if (HostDataGetFileName(handler, name, sizeof name) != 0) return;
  // Cut at 255, the largest count the length byte can hold; with that byte, fileName needs room
  // for 256.
  size_t length = strnlen(name, 255);
  instance->fileName[0] = uint8_t(length);
  std::memcpy(instance->fileName + 1, name, length);
}

// *document is set only once the read has succeeded; until then the local owner frees the bytes on
// each early return.
OSErr ReadWholeFile(DataHandler handler, UniqueHandle* document) {
  int32_t size = 0;
  if (OSErr error = OSErr(HostDataGetFileSize(handler, &size))) return error;
  if (size < 0) return kParamErr;
  UniqueHandle bytes(HostMakeHandle(size));
  if (OSErr error = HostLastAllocError()) return error;
  if (!bytes) return kMemFullErr;
  if (OSErr error = OSErr(HostDataGetData(handler, bytes.get(), 0, 0, size))) return error;
  *document = std::move(bytes);
  return kNoErr;
}

OSErr OpenAndImport(EatTx3gInstance* instance, Handle dataRef, FourCC dataRefType,
                    const ImportCall& call) {
  DataHandler opened = nullptr;
  if (OSErr error = HostOpenMovieDataHandler(
          dataRef, dataRefType, nullptr, 0, HostGetMovieTimeBase(call.movie),
          HostGetMovieDataHandlerContext(call.movie, 0), kDataCanRead, &opened))
    return error;
  if (!opened) return kCantOpenHandler;
  UniqueComponent handler(opened);
  if (OSErr error = HostDataOpenForRead(handler.get())) return error;
  NoteFileName(instance, handler.get());
  UniqueHandle document;
  if (OSErr error = ReadWholeFile(handler.get(), &document)) return error;
  // Lent, not given: the local owner frees the bytes on return, so the pointer is cleared right
  // after the import.
  instance->documentHandle = document.get();
  // Messages left from an earlier import would otherwise be counted by ReportImportMessages.
  HostClearImportMessages(instance->self);
  OSErr error = ImportDocument(instance, call);
  instance->documentHandle = nullptr;
  return error;
}

}  // namespace

ComponentResult TimedTextImportFromHandle(EatTx3gInstance* instance, Handle document, Movie movie,
                                          Track targetTrack, Track*, TimeValue atTime,
                                          TimeValue* addedDuration, int32_t inFlags,
                                          int32_t* outFlags) {
  if (!instance || !document) return kParamErr;
  instance->documentHandle = document;
  OSErr error =
      ImportDocument(instance, {movie, targetTrack, atTime, addedDuration, inFlags, outFlags});
  instance->documentHandle = nullptr;
  return error;
}

ComponentResult TimedTextImportFromFile(EatTx3gInstance* instance, const FileSpec* file,
                                        Movie movie, Track targetTrack, Track* usedTrack,
                                        TimeValue atTime, TimeValue* addedDuration, int32_t inFlags,
                                        int32_t* outFlags) {
  Handle alias = nullptr;
  if (OSErr error = HostMakeFileAlias(file, &alias)) return error;
  // The alias has to last through the nested call, which also does the check for a null instance.
  UniqueHandle owner(alias);
  return TimedTextImportFromDataRef(instance, alias, "alis"_4cc, movie, targetTrack, usedTrack,
                                    atTime, addedDuration, inFlags, outFlags);
}

ComponentResult TimedTextImportFromDataRef(EatTx3gInstance* instance, Handle dataRef,
                                           FourCC dataRefType, Movie movie, Track targetTrack,
                                           Track*, TimeValue atTime, TimeValue* addedDuration,
                                           int32_t inFlags, int32_t* outFlags) {
  if (!instance) return kParamErr;
  OSErr error = OpenAndImport(instance, dataRef, dataRefType,
                              {movie, targetTrack, atTime, addedDuration, inFlags, outFlags});
  return ReportImportMessages(instance, error);
}

// The answer is in *valid; apart from a null valid the result is 0, so a file that cannot be
// opened or read is simply not confirmed. Only the first five bytes are compared, so a blank
// before the declaration is enough to leave it unconfirmed.
ComponentResult TimedTextValidateDataRef(EatTx3gInstance*, Handle dataRef, FourCC dataRefType,
                                         uint8_t* valid) {
  if (!valid) return kParamErr;
  *valid = 0;
  DataHandler opened = nullptr;
  if (HostOpenDataHandler(dataRef, dataRefType, nullptr, 0, nullptr, 1, &opened) != 0 || !opened)
    return 0;
  UniqueComponent handler(opened);
  if (HostDataOpenForRead(handler.get()) != 0) return 0;
  constexpr char kDeclaration[] = "<?xml";
  constexpr int32_t kLength = 5;
  UniqueHandle head(HostMakeHandle(kLength));
  if (!head) return 0;
  if (HostDataGetData(handler.get(), head.get(), 0, 0, kLength) != 0) return 0;
  // Keeps the block in place while *head points into it.
  PinnedHandle pin(head.get());
  if (HostCompareText(*head, kDeclaration, kLength, kLength) == 0) *valid = kValidityConfirmed;
  return 0;
}

void ReleaseTimedTextState(EatTx3gInstance* instance) {
  if (instance) ReleaseTeXmlImportState(&instance->state);
}

}  // namespace lv
