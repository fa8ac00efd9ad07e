/*
 * Unpacks a movie box stored as a zlib stream inside another movie box. The boxes around the
 * stream are looked up first, and each box found keeps its file offset so that a refusal can say
 * where the trouble lies. The stream is then inflated in growing steps up to its declared size,
 * its end is checked, and the result must itself begin with a movie box header. Malformed input
 * leaves through one helper that fills in the failure record; running out of memory returns an
 * error code alone and leaves that record untouched.
 */
#include "platform/moviefile/CompressedMovie.h"

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <new>
#include <optional>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"

namespace lvp::moviefile {
namespace {

namespace box = lv::box;
using Reason = lv::ParseReason;

// The output grows in steps as the stream inflates, so that a declared size is only ever
// believed as far as the stream delivers.
constexpr size_t kFirstStep = 64 * 1024;

struct Located {
  lv::Box box;
  uint64_t offset = 0;  // in the file
};

// The first child of this type, with its file offset; the parent's payload starts at
// `parentOffset`.
std::optional<Located> Child(lv::ByteCursor parent, uint64_t parentOffset, lv::FourCC type) {
  lv::BoxIterator children(parent, lv::kCompactBoxes);
  lv::Box child;
  // Box offsets count on the same scale as the parent's Position(), so the difference is the
  // distance into the payload: parent at 8, child at 20 and parentOffset 108 give 120.
  while (children.Next(child))
    if (child.type == type)
      return Located{child, parentOffset + (child.offset - parent.Position())};
  return std::nullopt;
}

// Resets the record before filling it, so no path steps from an earlier failure remain. What
// `needed` and `held` mean depends on the reason: bytes wanted and present for kTooShort, declared
// and produced sizes for kNotInflated, the value found in `needed` for kBadValue.
lv::OSErr Refuse(lv::ParseFailure& failure, std::initializer_list<lv::FourCC> path, uint64_t offset,
                 Reason reason, uint64_t needed = 0, uint64_t held = 0) {
  failure = {};
  failure.reason = reason;
  for (lv::FourCC step : path) failure.path.Push(step);
  failure.offset = offset;
  failure.needed = needed;
  failure.held = held;
  return lv::kInvalidMovieResource;
}

// Owns a zlib inflation from its start to its end.
class Inflation {
 public:
  // The input is not copied, so its bytes must outlive this object.
  explicit Inflation(lv::ByteCursor input) {
    stream_.next_in = const_cast<Bytef*>(input.Current());
    stream_.avail_in = uInt(std::min<size_t>(input.Remaining(), std::numeric_limits<uInt>::max()));
    ready_ = inflateInit(&stream_) == Z_OK;
  }
  ~Inflation() {
    if (ready_) inflateEnd(&stream_);
  }
  // zlib's internal state points back at its z_stream, so the object must stay where it was
  // initialised.
  Inflation(const Inflation&) = delete;
  Inflation& operator=(const Inflation&) = delete;

  bool Ready() const { return ready_; }
  // Inflates into out[from, to); the zlib code, Z_STREAM_END once the stream has ended.
  int Into(std::vector<uint8_t>& out, size_t from, size_t to) {
    stream_.next_out = out.data() + from;
    stream_.avail_out = uInt(to - from);
    return inflate(&stream_, Z_NO_FLUSH);
  }
  size_t Produced() const { return size_t(stream_.total_out); }
  // Whether the stream ends here, without a byte more.
  bool EndsHere() {
    // With the output filled exactly, zlib may not have reached the end of the stream yet. One
    // spare byte lets it go on: the stream ends here only if that byte stays unused.
    uint8_t extra = 0;
    stream_.next_out = &extra;
    stream_.avail_out = 1;
    return inflate(&stream_, Z_NO_FLUSH) == Z_STREAM_END && stream_.avail_out == 1;
  }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

bool IsCompressed(lv::ByteCursor moovPayload) {
  return Child(moovPayload, 0, box::kCmov).has_value();
}

lv::OSErr InflateMovieBox(lv::ByteCursor moovPayload, uint64_t payloadOffset,
                          std::vector<uint8_t>& movie, lv::ParseFailure& failure) {
  // Past this point `movie` may hold partial output on an error; it is meaningful only with
  // kNoErr.
  movie.clear();
  std::optional<Located> cmov = Child(moovPayload, payloadOffset, box::kCmov);
  if (!cmov) return Refuse(failure, {box::kMoov}, payloadOffset, Reason::kMissing);
  uint64_t cmovPayload = cmov->offset + cmov->box.headerSize;
  std::optional<Located> dcom = Child(cmov->box.payload, cmovPayload, box::kDcom);
  std::optional<Located> cmvd = Child(cmov->box.payload, cmovPayload, box::kCmvd);
  if (!dcom) return Refuse(failure, {box::kMoov, box::kCmov}, cmov->offset, Reason::kMissing);
  if (!cmvd) return Refuse(failure, {box::kMoov, box::kCmov}, cmov->offset, Reason::kMissing);
  uint32_t compression = 0, declared = 0;
  if (!dcom->box.payload.Read32(compression))
    return Refuse(failure, {box::kMoov, box::kCmov, box::kDcom}, dcom->offset, Reason::kTooShort, 4,
                  dcom->box.payload.Size());
  if (compression != lv::compression::kZlib)
    return Refuse(failure, {box::kMoov, box::kCmov, box::kDcom}, dcom->offset, Reason::kBadValue,
                  compression);
  // Reading the size from this copy moves it to the first compressed byte, where Inflation starts.
  lv::ByteCursor compressed = cmvd->box.payload;
  if (!compressed.Read32(declared))
    return Refuse(failure, {box::kMoov, box::kCmov, box::kCmvd}, cmvd->offset, Reason::kTooShort, 4,
                  cmvd->box.payload.Size());
  auto notInflated = [&](size_t produced) {
    return Refuse(failure, {box::kMoov, box::kCmov, box::kCmvd}, cmvd->offset, Reason::kNotInflated,
                  declared, produced);
  };

  Inflation inflation(compressed);
  if (!inflation.Ready()) return lv::kMemFullErr;
  int code = Z_OK;
  try {
    // A declared size of 200000 gives buffers of 65536, 131072 and 200000 bytes. A truncated
    // stream cannot loop forever: a call that makes no progress returns Z_BUF_ERROR, which is
    // refused. A declared size of 0 skips the loop and leaves the decision to EndsHere().
    for (size_t done = 0; code != Z_STREAM_END && done < declared;) {
      size_t to = std::min<size_t>(declared, std::max(kFirstStep, movie.size() * 2));
      movie.resize(to);
      code = inflation.Into(movie, done, to);
      done = inflation.Produced();
      if (code != Z_OK && code != Z_STREAM_END) return notInflated(done);
    }
  } catch (const std::bad_alloc&) {
    return lv::kMemFullErr;
  }
  size_t produced = inflation.Produced();
  if (produced != declared || (code != Z_STREAM_END && !inflation.EndsHere()))
    return notInflated(produced);
  movie.resize(produced);

  lv::BoxHeader header;
  if (lv::DecodeBoxHeader(movie, lv::kCompactBoxes, header) != Reason::kNone ||
      header.type != box::kMoov || header.size > movie.size())
    return Refuse(failure, {box::kMoov, box::kCmov, box::kCmvd}, cmvd->offset, Reason::kBadValue,
                  header.type);
  // Bytes after the movie box are dropped: 1000 inflated bytes with a header size of 900 leave
  // 900.
  movie.resize(size_t(header.size));
  return lv::kNoErr;
}

}  // namespace lvp::moviefile
