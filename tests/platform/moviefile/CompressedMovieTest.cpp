// Compressed movie boxes: inflated to exactly the size they declare, or refused with the box and
// the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BoxReader.h"
#include "platform/moviefile/CompressedMovie.h"
#include "tests/platform/moviefile/MovieFileFixtures.h"

namespace {

using lvtest::Box;
using lvtest::Bytes;
using movtest::Compressed;

// Not zero, so that an offset reported relative to the payload instead of the file would fail the
// comparisons.
constexpr uint64_t kPayloadOffset = 1000;  // of the movie box's payload in its file

// The payload of a whole box.
lv::ByteCursor PayloadOf(const Bytes& box) {
  // InflateMovieBox takes what follows the movie box's own header, so the cursor is moved past it
  // first.
  lv::ByteCursor cursor(box);
  EXPECT_TRUE(cursor.Skip(lv::kBoxHeaderSize));
  return cursor;
}

TEST(CompressedMovie, InflatesToTheMovieBoxItHolds) {
  const Bytes moov = movtest::SoundMovie();
  const Bytes file = Compressed(moov);
  ASSERT_TRUE(lvp::moviefile::IsCompressed(PayloadOf(file)));
  EXPECT_FALSE(lvp::moviefile::IsCompressed(PayloadOf(moov)));
  std::vector<uint8_t> inflated;
  lv::ParseFailure failure;
  ASSERT_EQ(lvp::moviefile::InflateMovieBox(PayloadOf(file), kPayloadOffset, inflated, failure), 0);
  // The input was a payload, but the output is a whole box, header included.
  EXPECT_EQ(inflated, moov);
  EXPECT_FALSE(failure);
}

// One refusal: the error returned, and the reason, box path and file offset that the failure must
// carry.
struct Refused {
  std::string name;
  Bytes box;  // the whole movie box
  lv::OSErr error;
  lv::ParseReason reason;
  std::string path;
  uint64_t offset;  // in the file
};

// Deflated bytes of no movie box, and a stream whose bytes are damaged.
Bytes NotAMovie() {
  // The stream itself inflates, but to a 'free' box, so the expected reason is kBadValue and not
  // kNotInflated.
  return Compressed(Box("free").Zeros(40).Build());
}
Bytes Damaged() {
  Bytes box = Compressed(movtest::SoundMovie());
  // Flips bits in 16 bytes near the end and leaves the last 4 alone, so the boxes' headers and the
  // declared size stay readable. The box must be at least 20 bytes long, or the unsigned
  // subtraction wraps.
  for (size_t i = box.size() - 20; i < box.size() - 4; ++i) box[i] ^= 0x5A;
  return box;
}

TEST(CompressedMovie, RefusesWhatDoesNotInflateToOneMovieBox) {
  const Bytes moov = movtest::SoundMovie();
  // The true inflated size; the first two cases declare one byte less and one byte more, so the
  // match has to be exact.
  const uint32_t size = uint32_t(moov.size());
  // 'cmov' lies at the payload's start, 'dcom' 8 bytes in and 'cmvd' 12 bytes after it.
  constexpr uint64_t kCmov = kPayloadOffset, kDcom = kCmov + 8, kCmvd = kDcom + 12;
  // The path and offset name the box at fault, by the start of its header: 1000 for 'cmov', 1008
  // for 'dcom', 1020 for 'cmvd'. When 'cmvd' is absent there is nothing of its own to point at, so
  // its parent 'cmov' is named.
  const Refused cases[] = {
      {"more bytes than declared", Compressed(moov, "zlib", size - 1), lv::kInvalidMovieResource,
       lv::ParseReason::kNotInflated, "moov/cmov/cmvd", kCmvd},
      {"fewer bytes than declared", Compressed(moov, "zlib", size + 1), lv::kInvalidMovieResource,
       lv::ParseReason::kNotInflated, "moov/cmov/cmvd", kCmvd},
      {"a declared size no stream reaches", Compressed(moov, "zlib", 0xFFFFFFFF),
       lv::kInvalidMovieResource, lv::ParseReason::kNotInflated, "moov/cmov/cmvd", kCmvd},
      {"a damaged stream", Damaged(), lv::kInvalidMovieResource, lv::ParseReason::kNotInflated,
       "moov/cmov/cmvd", kCmvd},
      {"another compression", Compressed(moov, "lzss"), lv::kInvalidMovieResource,
       lv::ParseReason::kBadValue, "moov/cmov/dcom", kDcom},
      {"bytes that are no movie box", NotAMovie(), lv::kInvalidMovieResource,
       lv::ParseReason::kBadValue, "moov/cmov/cmvd", kCmvd},
      {"no compressed bytes",
       Box("moov").Child(Box("cmov").Child(Box("dcom").Code("zlib"))).Build(),
       lv::kInvalidMovieResource, lv::ParseReason::kMissing, "moov/cmov", kCmov},
      {"a size cut short",
       Box("moov")
           .Child(Box("cmov").Child(Box("dcom").Code("zlib")).Child(Box("cmvd").U16(1)))
           .Build(),
       lv::kInvalidMovieResource, lv::ParseReason::kTooShort, "moov/cmov/cmvd", kCmvd},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so nothing left from an earlier refusal can satisfy the checks.
    std::vector<uint8_t> inflated;
    lv::ParseFailure failure;
    EXPECT_EQ(lvp::moviefile::InflateMovieBox(PayloadOf(c.box), kPayloadOffset, inflated, failure),
              c.error);
    // Comparing names instead of enum values makes a mismatch print readable words.
    EXPECT_EQ(lv::ParseReasonName(failure.reason), std::string(lv::ParseReasonName(c.reason)));
    EXPECT_EQ(failure.path.Text(), c.path);
    EXPECT_EQ(failure.offset, c.offset);
  }
}

TEST(CompressedMovie, SaysHowFarTheStreamCame) {
  const Bytes moov = movtest::SoundMovie();
  std::vector<uint8_t> inflated;
  lv::ParseFailure failure;
  ASSERT_NE(lvp::moviefile::InflateMovieBox(PayloadOf(Compressed(moov, "zlib", 100000)),
                                            kPayloadOffset, inflated, failure),
            0);
  // On a size mismatch, needed is the size declared and held is how many bytes the stream really
  // gave.
  EXPECT_EQ(failure.needed, 100000u);
  EXPECT_EQ(failure.held, moov.size());
  // 100000 / 1024 is 97.66, which the message rounds to 98 KB.
  EXPECT_EQ(lv::DescribeParseReason(failure),
            "the compressed bytes do not inflate to the 98 KB they declare");
}

}  // namespace
