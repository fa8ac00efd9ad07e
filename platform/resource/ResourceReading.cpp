#include "platform/resource/ResourceReading.h"

#include <algorithm>
#include <limits>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "platform/resource/AtomView.h"

namespace lvp::resource {
namespace {

using namespace lv::fourcc_literals;

constexpr uint64_t kLastOffset = std::numeric_limits<uint32_t>::max();

// A read that the resource cannot satisfy in full: it ends, or starts, before the bytes asked.
bool EndsEarly(lv::OSErr error) {
  return error == lv::kEofErr || error == lv::kParamErr;
}

// The last byte of the payload is read first: once the reader has delivered it, the declared
// size is believed and the payload is made that size at once, so that it is never copied to
// grow.
lv::OSErr ReadPayload(lv::MovieResourceReader reader, void* source, uint64_t offset, uint64_t size,
                      std::vector<uint8_t>& payload) {
  payload.clear();
  if (size == 0) return lv::kNoErr;
  if (offset + size - 1 > kLastOffset) return lv::kInvalidMovieResource;
  uint8_t last = 0;
  lv::OSErr error = reader(uint32_t(offset + size - 1), 1, &last, source);
  if (EndsEarly(error)) return lv::kInvalidMovieResource;
  if (error) return error;
  payload.resize(size_t(size));
  for (uint64_t done = 0; done < size;) {
    uint32_t piece = uint32_t(std::min<uint64_t>(kResourcePiece, size - done));
    error = reader(uint32_t(offset + done), piece, payload.data() + done, source);
    if (EndsEarly(error)) return lv::kInvalidMovieResource;
    if (error) return error;
    done += piece;
  }
  return lv::kNoErr;
}

}  // namespace

lv::OSErr ReadMovieAtom(lv::MovieResourceReader reader, void* source,
                        std::vector<uint8_t>& payload) {
  uint64_t offset = 0;
  while (offset <= kLastOffset) {
    uint8_t header[8] = {};
    lv::OSErr error = reader(uint32_t(offset), sizeof header, header, source);
    if (EndsEarly(error)) return lv::kInvalidMovieResource;
    if (error) return error;
    lv::ByteCursor cursor(header, sizeof header);
    uint32_t size = 0;
    lv::FourCC type = 0;
    if (ReadFields(cursor, size, type) || size < sizeof header) return lv::kInvalidMovieResource;
    if (type == "moov"_4cc) return ReadPayload(reader, source, offset + 8, size - 8, payload);
    offset += size;
  }
  return lv::kInvalidMovieResource;
}

}  // namespace lvp::resource
