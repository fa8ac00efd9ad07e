#include "platform/resource/ResourceReading.h"

#include <algorithm>
#include <limits>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {
namespace {

using Reason = lv::ParseReason;

// The reader takes 32-bit offsets: the resource ends at the latest after this one.
constexpr uint64_t kLastOffset = std::numeric_limits<uint32_t>::max();

// A read that the resource cannot satisfy in full: it ends, or starts, before the bytes asked.
bool EndsEarly(lv::OSErr error) {
  return error == lv::kEofErr || error == lv::kParamErr;
}

// A box at the top of the resource, as far as its header tells.
struct TopBox {
  lv::FourCC type = 0;
  uint64_t offset = 0;
  uint64_t size = 0;
};

lv::ParseFailure FailureOf(const TopBox& box, Reason reason) {
  lv::ParseFailure failure;
  failure.reason = reason;
  if (box.type) failure.path.Push(box.type);
  failure.offset = box.offset;
  return failure;
}

// How long the resource is, which a read found it to end before `to`: the resource holds the
// byte before `from`. Found by one-byte reads; a read that fails otherwise stops the search at
// what is known.
uint64_t ResourceLength(lv::MovieResourceReader reader, void* source, uint64_t from, uint64_t to) {
  while (from < to) {
    uint64_t middle = from + (to - from) / 2;
    uint8_t byte = 0;
    lv::OSErr error = reader(uint32_t(middle), 1, &byte, source);
    if (!error) {
      from = middle + 1;
    } else if (EndsEarly(error)) {
      to = middle;
    } else {
      break;
    }
  }
  return from;
}

// The last byte of the payload is read first: once the reader has delivered it, the declared
// size is believed and the payload is made that size at once, so that it is never copied to
// grow.
lv::OSErr ReadPayload(lv::MovieResourceReader reader, void* source, const TopBox& moov,
                      std::vector<uint8_t>& payload) {
  payload.clear();
  uint64_t offset = moov.offset + lv::kBoxHeaderSize;
  uint64_t size = moov.size - lv::kBoxHeaderSize;
  if (size == 0) return lv::kNoErr;
  lv::ParseFailure failure = FailureOf(moov, Reason::kPastParent);
  failure.needed = moov.size;
  if (offset + size - 1 > kLastOffset) {
    failure.reason = Reason::kPayloadTooLarge;
    return Refuse(failure);
  }
  uint8_t last = 0;
  lv::OSErr error = reader(uint32_t(offset + size - 1), 1, &last, source);
  if (EndsEarly(error)) {
    failure.held = ResourceLength(reader, source, offset, offset + size - 1) - moov.offset;
    return Refuse(failure);
  }
  if (error) return error;
  payload.resize(size_t(size));
  for (uint64_t done = 0; done < size;) {
    uint32_t piece = uint32_t(std::min<uint64_t>(kResourcePiece, size - done));
    error = reader(uint32_t(offset + done), piece, payload.data() + done, source);
    // The last byte was there: a reader that then ends early reads the same bytes differently.
    if (EndsEarly(error)) return Refuse(FailureOf(moov, Reason::kReadFailed));
    if (error) return error;
    done += piece;
  }
  return lv::kNoErr;
}

// A header that could not be read whole at `offset`, after `previous` (of size 0 when there is
// none): the resource ends there (and has no movie box), within the header, or before the end of
// the box before.
lv::OSErr RefuseEnd(lv::MovieResourceReader reader, void* source, const TopBox& previous,
                    uint64_t offset) {
  uint64_t from = previous.size ? previous.offset + lv::kBoxHeaderSize : 0;
  uint64_t end =
      ResourceLength(reader, source, from, std::min(offset + lv::kBoxHeaderSize, kLastOffset + 1));
  if (end == offset) return Refuse(FailureOf({lv::box::kMoov, 0, 0}, Reason::kMissing));
  if (end > offset) {
    lv::ParseFailure failure = FailureOf({0, offset, 0}, Reason::kHeaderTruncated);
    failure.held = end - offset;
    return Refuse(failure);
  }
  lv::ParseFailure failure = FailureOf(previous, Reason::kPastParent);
  failure.needed = previous.size;
  failure.held = end - previous.offset;
  return Refuse(failure);
}

}  // namespace

lv::OSErr ReadMovieBox(lv::MovieResourceReader reader, void* source, std::vector<uint8_t>& payload,
                       uint64_t& offset) {
  TopBox previous;
  offset = 0;
  for (;;) {
    uint8_t bytes[lv::kBoxHeaderSize] = {};
    // Beyond the last offset the reader can be asked for, the resource has ended.
    lv::OSErr error =
        offset <= kLastOffset ? reader(uint32_t(offset), sizeof bytes, bytes, source) : lv::kEofErr;
    if (EndsEarly(error)) return RefuseEnd(reader, source, previous, offset);
    if (error) return error;
    // The type and the size as declared, for a failure; the header is decoded by the rule.
    TopBox box{0, offset, 0};
    lv::ByteCursor fields(bytes, sizeof bytes);
    uint32_t declared = 0;
    (void)fields.Read32(declared);  // of the bytes read
    (void)fields.Read32(box.type);
    box.size = declared;
    lv::BoxHeader header;
    if (Reason reason = lv::DecodeBoxHeader(bytes, kResourceBoxes, header);
        reason != Reason::kNone) {
      lv::ParseFailure failure = FailureOf(box, reason);
      failure.needed = box.size;
      return Refuse(failure);
    }
    if (box.type == lv::box::kMoov) return ReadPayload(reader, source, box, payload);
    previous = box;
    offset += box.size;
  }
}

}  // namespace lvp::resource
