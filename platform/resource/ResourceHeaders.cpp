/*
 * Decodes four kinds of header by moving a cursor through each atom body from front to back. Each
 * parser reads the full header first, because the version found there sets the width of the times
 * and durations that follow. It then reads or skips the fields in stored order, so a step left out
 * or moved would shift all later values. The first failing read ends the parse with its error, and
 * by then the output struct may already hold some fields. The cursors come by value, so the
 * caller's own does not move.
 */
#include "platform/resource/ResourceHeaders.h"

#include <limits>

#include "host/HostErrors.h"
#include "platform/resource/AtomView.h"

namespace lvp::resource {
namespace {

// The track header's flag for a track that plays (ISO/IEC 14496-12 track_enabled).
constexpr uint32_t kTrackEnabled = 0x1;

// The creation and modification times, which the host does not keep.
lv::OSErr SkipTimes(lv::ByteCursor& body, uint8_t version) {
  // Two times of 8 bytes each in version 1, of 4 bytes each in version 0.
  return body.Skip(version == 1 ? 16 : 8) ? lv::kNoErr : lv::kInvalidMovieResource;
}

lv::OSErr Skip(lv::ByteCursor& body, size_t n) {
  return body.Skip(n) ? lv::kNoErr : lv::kInvalidMovieResource;
}

lv::OSErr ReadTimeScale(lv::ByteCursor& body, lv::TimeScale& scale) {
  uint32_t value = 0;
  if (lv::OSErr error = ReadFields(body, value)) return error;
  // The field is unsigned but the host's type is signed: 0x80000000 passes the test for zero and
  // would turn negative in the cast below.
  if (value == 0 || value > uint32_t(std::numeric_limits<lv::TimeScale>::max()))
    return lv::kInvalidMovieResource;
  scale = lv::TimeScale(value);
  return lv::kNoErr;
}

// Nine 32-bit numbers row by row: a b u, c d v, x y w.
lv::OSErr ReadMatrix(lv::ByteCursor& body, lv::MatrixRecord& matrix) {
  for (auto& row : matrix.matrix) {
    for (lv::Fixed& value : row) {
      if (lv::OSErr error = ReadFields(body, value)) return error;
    }
  }
  return lv::kNoErr;
}

}  // namespace

lv::OSErr ParseMovieHeader(lv::ByteCursor body, MovieHeader& header) {
  uint8_t version = 0;
  uint32_t flags = 0;
  uint64_t duration = 0;
  if (lv::OSErr error = ReadFullHeader(body, 1, version, flags)) return error;
  if (lv::OSErr error = SkipTimes(body, version)) return error;
  if (lv::OSErr error = ReadTimeScale(body, header.timeScale)) return error;
  // The duration is read only to get past its 4 or 8 bytes; MovieHeader has no field for it.
  if (lv::OSErr error = ReadVersionedField(body, version, duration)) return error;
  if (lv::OSErr error = Skip(body, 4 + 2 + 10)) return error;  // rate, volume, reserved
  return ReadMatrix(body, header.matrix);
}

lv::OSErr ParseTrackHeader(lv::ByteCursor body, TrackHeader& header) {
  uint8_t version = 0;
  uint32_t flags = 0;
  uint32_t reserved = 0;
  uint64_t duration = 0;
  int16_t alternateGroup = 0;
  uint16_t reserved16 = 0;
  if (lv::OSErr error = ReadFullHeader(body, 1, version, flags)) return error;
  if (lv::OSErr error = SkipTimes(body, version)) return error;
  if (lv::OSErr error = ReadFields(body, header.id, reserved)) return error;
  if (lv::OSErr error = ReadVersionedField(body, version, duration)) return error;
  // Eight reserved bytes lie between the duration and the layer.
  if (lv::OSErr error = Skip(body, 8)) return error;
  // The alternate group and the reserved number are read only to bring the cursor to the volume
  // and then to the matrix.
  if (lv::OSErr error = ReadFields(body, header.layer, alternateGroup, header.volume, reserved16))
    return error;
  if (lv::OSErr error = ReadMatrix(body, header.matrix)) return error;
  // Only the lowest flag bit counts here; a track with flags 0x6 is disabled, one with 0x7
  // enabled.
  header.enabled = (flags & kTrackEnabled) != 0;
  return ReadFields(body, header.width, header.height);
}

lv::OSErr ParseMediaHeader(lv::ByteCursor body, MediaHeader& header) {
  uint8_t version = 0;
  uint32_t flags = 0;
  if (lv::OSErr error = ReadFullHeader(body, 1, version, flags)) return error;
  if (lv::OSErr error = SkipTimes(body, version)) return error;
  if (lv::OSErr error = ReadTimeScale(body, header.timeScale)) return error;
  if (lv::OSErr error = ReadVersionedField(body, version, header.duration)) return error;
  return ReadFields(body, header.language);
}

lv::OSErr ParseHandlerReference(lv::ByteCursor body, HandlerReference& handler) {
  uint8_t version = 0;
  uint32_t flags = 0;
  // No version changes where the two types are.
  if (lv::OSErr error = ReadFullHeader(body, 255, version, flags)) return error;
  return ReadFields(body, handler.componentType, handler.handlerType);
}

}  // namespace lvp::resource
