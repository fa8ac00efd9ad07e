// The scan of a movie file's top-level boxes: the brand, where the movie box is, and the boxes
// passed over by their sizes (32- and 64-bit, and size 0 for the last box).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/FourCCs.h"
#include "platform/moviefile/TopLevelScan.h"
#include "tests/platform/moviefile/MovieFileFixtures.h"

namespace {

using lvtest::Box;
using lvtest::Bytes;
using lvtest::Concat;
using movtest::FileType;

// One file and what the scan must report of it. movieSize counts the header too, so a movie box
// with 12 payload bytes is 20, or 16 + 12 = 28 with a 64-bit size. movieSize and movieHeader go
// unread when movieAt is none.
struct Case {
  std::string name;
  Bytes file;
  lv::OSErr error;
  std::optional<lv::FourCC> brand;
  std::optional<uint64_t> movieAt;  // none: no movie box found
  uint64_t movieSize = 0;
  uint32_t movieHeader = 8;
};

TEST(TopLevelScan, FindsTheMovieBoxPastTheOtherBoxes) {
  const Bytes moov = Box("moov").Zeros(12).Build();  // 20 bytes
  const Bytes ftyp = FileType();                     // 20 bytes
  const Bytes mdat = Box("mdat").Zeros(100).Build();
  const Bytes wide = Box("wide").Build();
  // The 64-bit size makes the header 16 bytes and the box 116. After the 20 bytes of the file type
  // box the movie box then starts at 136, just as it does after 'wide' (8) and the plain media
  // data (108).
  const Bytes big = Box("mdat").Zeros(100).Build64();
  // 11 + 8 + 20 bytes, which puts the movie box at the unaligned offset 39.
  const Bytes preview =
      Concat({Box("free").Zeros(3).Build(), Box("skip").Build(), Box("pnot").Zeros(12).Build()});
  // The header declares 0 but the box still takes 20 bytes. The scan must report those 20, the
  // rest of the file, and not the 0 it read.
  Box toEnd("moov");
  toEnd.Zeros(12).DeclaredSize(0);
  const Case cases[] = {
      {"file type, wide, media data, movie", Concat({ftyp, wide, mdat, moov}), 0, lv::brand::kQt,
       136, 20},
      {"media data with a 64-bit size", Concat({ftyp, big, moov}), 0, lv::brand::kQt, 136, 20},
      {"free, skip and a preview before the movie", Concat({preview, moov}), 0, std::nullopt, 39,
       20},
      {"a movie box of size 0 runs to the end", Concat({ftyp, toEnd.Build()}), 0, lv::brand::kQt,
       20, 20},
      {"a movie box with a 64-bit size", Concat({ftyp, Box("moov").Zeros(12).Build64()}), 0,
       lv::brand::kQt, 20, 28, 16},
      {"the first file type names the brand", Concat({FileType("qt  "), FileType("3gp4"), moov}), 0,
       lv::brand::kQt, 40, 20},
      {"a 3GPP brand", Concat({FileType("3gp4"), moov}), 0, lv::brand::k3gp4, 20, 20},
      {"media data of size 0 is the last box", Concat({ftyp, Box("mdat").DeclaredSize(0).Build()}),
       0, lv::brand::kQt, std::nullopt},
      {"no boxes after the last", Concat({ftyp, mdat, Bytes{1, 2, 3}}), 0, lv::brand::kQt,
       std::nullopt},
      {"a size below the header ends the boxes",
       Concat({ftyp, Bytes{0, 0, 0, 4, 'f', 'r', 'e', 'e'}}), 0, lv::brand::kQt, std::nullopt},
      {"nothing at all", {}, 0, std::nullopt, std::nullopt},
      {"media data cut short", Concat({ftyp, Box("mdat").DeclaredSize(9000).Zeros(10).Build()}),
       lv::kEofErr, lv::brand::kQt, std::nullopt},
      {"a movie box cut short", Concat({ftyp, Box("moov").DeclaredSize(400).Zeros(10).Build()}),
       lv::kEofErr, lv::brand::kQt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    movtest::MemorySource source(c.file);
    lvp::moviefile::MovieFileLayout layout;
    EXPECT_EQ(lvp::moviefile::ScanTopLevel(source, source.Size(), layout), c.error);
    // Compared after an error too: in the cut-short cases the file type box comes before the
    // failure, and its brand must stay in the layout.
    EXPECT_EQ(layout.majorBrand, c.brand);
    ASSERT_EQ(layout.movie.has_value(), c.movieAt.has_value());
    if (!c.movieAt) continue;
    EXPECT_EQ(layout.movie->type, lv::box::kMoov);
    EXPECT_EQ(layout.movie->offset, *c.movieAt);
    EXPECT_EQ(layout.movie->size, c.movieSize);
    EXPECT_EQ(layout.movie->headerSize, c.movieHeader);
    std::vector<uint8_t> payload;
    // The movie boxes that get here hold 12 zero bytes, so a read that started inside the header
    // or ran to a wrong length would show.
    ASSERT_EQ(lvp::moviefile::ReadPayload(source, *layout.movie, payload), 0);
    EXPECT_EQ(payload, Bytes(12, 0));
  }
}

TEST(TopLevelScan, GivesTheSourcesErrorForAReadThatFails) {
  movtest::MemorySource source(Concat({FileType(), Box("moov").Build()}));
  // The source returns this error before it looks at the range, so the very first read fails
  // although the file is well formed.
  source.FailWith(lv::kIoErr);
  lvp::moviefile::MovieFileLayout layout;
  EXPECT_EQ(lvp::moviefile::ScanTopLevel(source, source.Size(), layout), lv::kIoErr);
  EXPECT_FALSE(layout.movie);
}

}  // namespace
