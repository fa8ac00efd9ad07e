/*
 * Turns AMR speech data into a sound track that refers to the frames where they lie instead of
 * copying them. An import opens the data, settles its window on the instance, checks the magic,
 * then builds the sound description and the track before walking the frames. The walk reads frame
 * headers through a sliding window and gathers frames into samples, which go to the media in
 * batches. The data window must be set before anything uses the instance's data length, and the
 * media must be complete before it is inserted into the track. Validation shares just the magic
 * check.
 */
#include "speech/AmrImport.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "host/HandleDataRef.h"
#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "host/ImportFlags.h"
#include "speech/AmrSoundDescription.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint8_t kAmrMagic[6] = {'#', '!', 'A', 'M', 'R', '\n'};
constexpr uint32_t kMagicSize = sizeof kAmrMagic;
constexpr uint32_t kChunkSize = 32768;
// A full sample is 10 * 160 = 1600 time units, or 200 ms. The sound description declares the same
// 1600 samples per packet and ten frames per sample, so these change together.
constexpr uint32_t kFramesPerSample = 10;
constexpr uint32_t kReferencesPerBatch = 8;
constexpr uint32_t kSamplesPerFrame = 160;  // 20 ms at 8000 Hz
constexpr TimeScale kAmrTimeScale = 8000;

// Bytes of a frame, header included, by frame type; 0 for types that are not accepted.
constexpr std::array<uint8_t, 16> kAmrFrameSize = {13, 14, 16, 18, 20, 21, 27, 32,
                                                   6,  6,  6,  6,  0,  0,  0,  1};

// The read window over the data: one chunk of the data, from position `base`.
class ChunkReader {
 public:
  // The buffer is borrowed and must hold `chunk` bytes for as long as the reader is used.
  ChunkReader(DataHandler handler, uint32_t dataOffset, uint32_t dataLength, char* buffer,
              uint32_t chunk)
      : handler_(handler),
        dataOffset_(dataOffset),
        dataLength_(dataLength),
        buffer_(buffer),
        chunk_(chunk) {}

  // Must succeed before the first HeaderAt: with nothing filled, no header is found and the walk
  // would end at once.
  OSErr ReadFirst() { return Fill(std::min(dataLength_, chunk_)); }

  // Moves the window on when position r has left it.
  OSErr Follow(uint32_t r) {
    // One step forward is enough because a frame is at most 32 bytes. With 40000 bytes of data and
    // r at 32770, the base becomes 32768 and the remaining 7232 bytes are read. A position at the
    // end of the data needs no header, so nothing is read for it.
    if (r < base_ + chunk_ || r >= dataLength_) return 0;
    base_ += chunk_;
    return Fill(std::min(dataLength_ - base_, chunk_));
  }

  // The frame header byte at position r, when the window holds it.
  bool HeaderAt(uint32_t r, uint8_t& header) const {
    ByteCursor cursor(buffer_, filled_);
    // The comparison with the base comes first, since the unsigned subtraction would wrap for an
    // earlier position. Just the header byte has to be in the window; the rest of a frame may lie
    // in the next chunk.
    return r >= base_ && cursor.Seek(r - base_) && cursor.Peek8(header);
  }

 private:
  OSErr Fill(uint32_t size) {
    // Cleared before the read so that a failed read leaves no stale bytes for HeaderAt to find.
    filled_ = 0;
    ComponentResult result = HostDataRead(handler_, buffer_, dataOffset_ + base_, size);
    if (result) return OSErr(result);
    filled_ = size;
    return 0;
  }

  DataHandler handler_;
  uint32_t dataOffset_, dataLength_;
  char* buffer_;
  uint32_t chunk_;
  uint32_t base_ = 0;
  uint32_t filled_ = 0;
};

// Groups frames into samples of up to ten and hands them to the media in batches.
class SampleBatcher {
 public:
  SampleBatcher(Media media, Handle description, uint32_t dataOffset)
      : media_(media), description_(description), dataOffset_(dataOffset) {}

  void StartGroup(uint32_t r) {
    groupStart_ = r;
    frames_ = 0;
    bytes_ = 0;
  }
  void AddFrame(uint32_t size) {
    ++frames_;
    bytes_ += size;
  }
  uint32_t Frames() const { return frames_; }

  // Every complete frame is kept, a last group of a single frame too.
  void CloseGroup() {
    // Data with the magic and no frames end here with no sample recorded.
    if (frames_ == 0) return;
    // The position is relative to the whole data reference, not to the AMR data. Ten 32-byte
    // frames right after the magic, at data offset 0, give position 6, 320 bytes and a duration of
    // 1600.
    records_[count_++] = {dataOffset_ + groupStart_, bytes_, kSamplesPerFrame * frames_, 1, 0};
    frames_ = 0;
  }
  // Has to be tested after each closed group, because CloseGroup stores into the fixed array
  // without a bound check.
  bool BatchFull() const { return count_ == kReferencesPerBatch; }

  OSErr Flush() {
    // Nothing is pending when the data hold no frame, or when a rejected frame directly follows a
    // flushed batch.
    if (count_ == 0) return 0;
    OSErr error = HostAddMediaSampleReferences(media_, description_, int32_t(count_),
                                               records_.data(), nullptr);
    count_ = 0;
    return error;
  }

 private:
  Media media_;
  Handle description_;
  uint32_t dataOffset_;
  uint32_t groupStart_ = 0, frames_ = 0, bytes_ = 0;
  std::array<SampleReferenceRecord, kReferencesPerBatch> records_{};
  uint32_t count_ = 0;
};

// Takes one frame per turn. Every way of ending sets r to the data length, so the last group and
// the last batch go through the same steps as the others.
OSErr WalkFrames(ChunkReader& reader, SampleBatcher& batcher, uint32_t dataLength) {
  uint32_t r = kMagicSize;
  batcher.StartGroup(r);
  for (;;) {
    uint8_t header = 0;
    if (r < dataLength && reader.HeaderAt(r, header)) {
      // The frame type is the four bits above the lowest three: header 0x3C gives type 7 and 32
      // bytes, 0x04 gives type 0 and 13 bytes.
      uint32_t size = kAmrFrameSize[(header >> 3) & 15];
      // The subtraction cannot wrap, as r is already known to be below the data length.
      if (size != 0 && size <= dataLength - r) {
        batcher.AddFrame(size);
        r += size;
      } else {
        r = dataLength;  // a type that is not accepted, or a frame cut short, ends the data
      }
    } else {
      r = dataLength;
    }
    // Moves the window before the next turn asks for the header at r; otherwise a frame starting
    // in the next chunk would look like the end of the data.
    if (OSErr error = reader.Follow(r)) return error;
    bool atEnd = r >= dataLength;
    if (batcher.Frames() == kFramesPerSample || atEnd) {
      batcher.CloseGroup();
      if (!atEnd) batcher.StartGroup(r);
    }
    if (batcher.BatchFull() || atEnd) {
      if (OSErr error = batcher.Flush()) return error;
      if (atEnd) return 0;
    }
  }
}

// Sets the instance's data window for the data the handler reports.
OSErr SetDataWindow(ImportAMRInstance* instance, DataHandler handler) {
  int32_t fileSize = 0;
  if (ComponentResult result = HostDataGetFileSize(handler, &fileSize)) return OSErr(result);
  uint32_t end = uint32_t(std::max(fileSize, 0));
  // The limit is a position in the file, not a length: offset 100 with limit 600 leaves 500 bytes.
  if (instance->dataLimit != 0 && instance->dataLimit < end) end = instance->dataLimit;
  instance->dataEnd = end;
  // An offset past the end gives an empty window instead of a wrapped, huge length.
  instance->dataLength = end >= instance->dataOffset ? end - instance->dataOffset : 0;
  return 0;
}

// Filled in step by step, so that the caller can dispose of a track whose import failed later on.
struct TrackBuild {
  Track track = nullptr;
  Media media = nullptr;
};

OSErr MakeSoundTrack(Movie movie, Handle dataRef, FourCC dataRefType, TrackBuild& build) {
  build.track = HostCreateTrack(movie, 0, 0, 0x100);
  if (OSErr error = HostLastMovieError()) return error;
  if (!build.track) return kMemFullErr;
  build.media = HostCreateMedia(build.track, handler::kSoun, kAmrTimeScale, dataRef, dataRefType);
  if (OSErr error = HostLastMovieError()) return error;
  if (!build.media) return kMemFullErr;
  HostSetTrackEnabled(build.track, true);
  HostSetMediaChunkHint(build.media, 3200);
  return 0;
}

OSErr ImportFrames(ImportAMRInstance* instance, DataHandler handler, Handle dataRef,
                   FourCC dataRefType, Movie movie, TimeValue atTime, TimeValue* addedDuration,
                   TrackBuild& build) {
  if (OSErr error = SetDataWindow(instance, handler)) return error;
  // Checked before any track exists, so data of another kind leave the movie untouched.
  if (instance->dataLength < 2 || !IsAmrData(instance, handler)) return kNoMovieFound;

  // Data shorter than a chunk get a buffer of their own length and are read in one go.
  uint32_t chunk = std::min(instance->dataLength, kChunkSize);
  UniqueBlock buffer(HostAllocRawBlock(int32_t(chunk)));
  if (OSErr error = HostLastAllocError()) return error;
  if (!buffer) return kMemFullErr;

  if (OSErr error = BuildAmrSoundDescription(&instance->soundDescription)) return error;
  if (OSErr error = MakeSoundTrack(movie, dataRef, dataRefType, build)) return error;

  ChunkReader reader(handler, instance->dataOffset, instance->dataLength, buffer.get(), chunk);
  if (OSErr error = reader.ReadFirst()) return error;
  SampleBatcher batcher(build.media, instance->soundDescription, instance->dataOffset);
  if (OSErr error = WalkFrames(reader, batcher, instance->dataLength)) return error;

  // Comes after the last flush, since the media's duration is read here to insert the whole of it.
  if (OSErr error = HostInsertMediaSegment(build.track, atTime, 0,
                                           HostGetMediaDuration(build.media), 0x10000))
    return error;
  // An empty track inserted after the movie's start adds nothing, not a negative stretch.
  if (addedDuration) *addedDuration = std::max(HostGetTrackDuration(build.track) - atTime, 0);
  return 0;
}

}  // namespace

bool IsAmrData(const ImportAMRInstance* instance, DataHandler handler) {
  // Eight bytes are read where there are eight; data of just the magic have six.
  uint8_t head[8] = {};
  // The second, shorter read is tried when the first fails, as it may for data that end right
  // after the magic.
  if (HostDataRead(handler, head, instance->dataOffset, sizeof head) != 0 &&
      HostDataRead(handler, head, instance->dataOffset, kMagicSize) != 0)
    return false;
  return std::memcmp(head, kAmrMagic, kMagicSize) == 0;
}

ComponentResult AmrImportFromDataRef(ImportAMRInstance* instance, Handle dataRef,
                                     FourCC dataRefType, Movie movie, Track, Track* usedTrack,
                                     TimeValue atTime, TimeValue* addedDuration, int32_t inFlags,
                                     int32_t* outFlags) {
  if (outFlags) *outFlags = 0;
  // Importing into a given track is refused; a new track is made each time, which is why the
  // target parameter has no name.
  if (inFlags & kImportToTargetTrack) return kParamErr;

  DataHandler opened = nullptr;
  OSErr error =
      HostOpenMovieDataHandler(dataRef, dataRefType, nullptr, 0, HostGetMovieTimeBase(movie),
                               HostGetMovieDataHandlerContext(movie, 0), kDataCanRead, &opened);
  if (error) return error;
  UniqueComponent handler(opened);

  TrackBuild build;
  error = ImportFrames(instance, handler.get(), dataRef, dataRefType, movie, atTime, addedDuration,
                       build);
  // A failed import takes its partly built track out again, and the caller then receives a null
  // track.
  if (error) {
    if (build.track) HostDisposeTrack(build.track);
    build.track = nullptr;
  } else if (outFlags) {
    *outFlags |= kImportTrackMade;
  }
  // Done on success and failure alike, as the description belongs to a single import. Clearing the
  // field keeps a freed handle out of the next one.
  HostFreeHandle(instance->soundDescription);
  instance->soundDescription = nullptr;
  if (usedTrack) *usedTrack = build.track;
  return error;
}

ComponentResult AmrValidateDataRef(ImportAMRInstance* instance, Handle dataRef, FourCC dataRefType,
                                   uint8_t* valid) {
  // A missing result pointer is an error, but data that cannot be opened are not: they leave the
  // answer at 0 and return 0.
  if (!valid) return kParamErr;
  *valid = 0;
  Component handlerComponent = HostDataRefCanDo(dataRef, dataRefType, kDataCanRead);
  if (!handlerComponent) return 0;
  ComponentInstance opened = nullptr;
  if (HostOpenComponent(handlerComponent, &opened) != 0 || !opened) return 0;
  UniqueComponent handler(opened);
  if (HostDataSetDataRef(handler.get(), dataRef) != 0) return 0;
  if (HostDataSetTimeHints(handler.get(), 1, 30, 600, 0, 0x7FFFFFFF) != 0) return 0;
  if (HostDataOpenForRead(handler.get()) != 0) return 0;
  *valid = IsAmrData(instance, handler.get()) ? 1 : 0;
  return 0;
}

ComponentResult AmrValidate(ImportAMRInstance* instance, const FileSpec* file, Handle dataHandle,
                            uint8_t* valid) {
  if (file) {
    Handle alias = nullptr;
    if (OSErr error = HostMakeFileAlias(file, &alias)) return error;
    // Keeps the alias alive until the validation that uses it has returned.
    UniqueHandle owner(alias);
    return AmrValidateDataRef(instance, alias, "alis"_4cc, valid);
  }
  if (!dataHandle) return kParamErr;
  Handle dataRef = nullptr;
  if (OSErr error = MakeHandleDataRef(dataHandle, &dataRef)) return error;
  UniqueHandle wrapper(dataRef);
  return AmrValidateDataRef(instance, wrapper.get(), "hndl"_4cc, valid);
}

}  // namespace lv
