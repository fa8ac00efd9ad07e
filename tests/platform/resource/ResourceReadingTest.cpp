// The resource is read through the caller's reader in pieces, and a size it declares is only
// believed as far as the reader delivers.
#include <gtest/gtest.h>

#include "platform/resource/ResourceReading.h"
#include "tests/platform/resource/ResourceFixtures.h"

namespace {

using namespace restest;

// Runs the build over a ByteSource that the test keeps, so that the reads it noted can be examined
// afterwards, which BuildInto does not allow. The tests check the order and length of those reads:
// a header first, then the last byte of the movie atom, then its payload in bounded pieces. Others
// check that a false size leads to little reading, that atoms ahead of the movie are stepped over,
// and which error comes back for resources that cannot be used.
lv::OSErr BuildFrom(ByteSource& source, lv::Movie movie) {
  auto alias = AliasOf(kMoviePath);
  return lvp::HostBuildMovieFromResource(&movie, 0x40, nullptr, &ByteSource::Read, &source,
                                         alias.get(), "alis"_4cc);
}

TEST(ResourceReading, ReadsALargeResourceInPiecesOneAfterAnotherOnceItsEndIsRead) {
  Tables t;
  t.sizes.assign(200000, 0);
  // The sizes vary so that each is listed: 200000 of them at four bytes make a table of 800000
  // bytes.
  for (size_t i = 0; i < t.sizes.size(); ++i) t.sizes[i] = uint32_t(100 + i % 7);
  t.stts = {{200000, 160}};
  t.stsc = {{1, 200000, 1}};
  t.chunkOffsets = {4096};
  ByteSource source{Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(t))})};
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(BuildFrom(source, movie.get()), 0);
  EXPECT_EQ(movie->IndexedTrack(1)->Media()->Samples().Count(), 200000u);
  // The header, the last byte and at least two pieces of payload.
  ASSERT_GT(source.reads.size(), 3u);
  EXPECT_EQ(source.reads[0], (std::pair<uint32_t, uint32_t>{0, 8}));
  // The last byte proves the declared size before the payload is made that size.
  EXPECT_EQ(source.reads[1], (std::pair<uint32_t, uint32_t>{uint32_t(source.bytes.size() - 1), 1}));
  // The payload begins behind the 8-byte header.
  uint64_t next = 8;
  for (size_t i = 2; i < source.reads.size(); ++i) {
    // Each piece starts where the one before ended, so nothing is left out or fetched twice within
    // the payload reads.
    EXPECT_EQ(source.reads[i].first, next);
    EXPECT_LE(source.reads[i].second, lvp::resource::kResourcePiece);
    next += source.reads[i].second;
  }
  EXPECT_EQ(next, source.bytes.size());
}

TEST(ResourceReading, ASizeBeyondTheResourceIsMalformedWithoutBeingBelieved) {
  Bytes resource = Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia())});
  resource[0] = 0x7F;  // now declares almost 2 GB
  ByteSource source{resource};
  lvp::MovieOwner movie = lvp::MakeMovie();
  EXPECT_EQ(BuildFrom(source, movie.get()), lv::kInvalidMovieResource);
  EXPECT_EQ(movie->TrackCount(), 0u);
  // Adds up what was asked for, not what was delivered, since a request of the declared size would
  // be the mistake even if it came back short.
  uint64_t asked = 0;
  for (auto [offset, length] : source.reads) asked += length;
  EXPECT_LE(asked, 8 + lvp::resource::kResourcePiece);
}

TEST(ResourceReading, PassesOverBoxesBeforeTheMovieByTheirHeaders) {
  Bytes skipped = Box("free").Zeros(100000).Build();
  Bytes moov = Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia())});
  ByteSource source{lvtest::Concat({skipped, moov})};
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(BuildFrom(source, movie.get()), 0);
  EXPECT_EQ(movie->TrackCount(), 1u);
  ASSERT_GE(source.reads.size(), 3u);
  EXPECT_EQ(source.reads[0], (std::pair<uint32_t, uint32_t>{0, 8}));
  EXPECT_EQ(source.reads[1], (std::pair<uint32_t, uint32_t>{uint32_t(skipped.size()), 8}));
}

// Malformed resources, the reader's among them, are in MalformedResourceTest.cpp; an error of
// the reader's own is returned as it is.
TEST(ResourceReading, AReaderErrorIsReturnedAsItIs) {
  ByteSource source{Moov(Mvhd(600), {})};
  source.failWith = lv::kIoErr;
  lvp::MovieOwner movie = lvp::MakeMovie();
  EXPECT_EQ(BuildFrom(source, movie.get()), lv::kIoErr);
  EXPECT_EQ(movie->TrackCount(), 0u);
  EXPECT_FALSE(lvp::HostTakeMovieBuildFailure(nullptr));
}

}  // namespace
