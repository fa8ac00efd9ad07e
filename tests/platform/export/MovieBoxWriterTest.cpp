// The header boxes of a written movie box: each takes version 1, of 64-bit times, exactly when
// one of its own times does not fit in 32 bits, and its times read back as the movie holds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "platform/export/ChunkLayout.h"
#include "platform/export/MovieBoxWriter.h"
#include "platform/movie/Movie.h"

namespace {

constexpr int64_t kMost32 = std::numeric_limits<uint32_t>::max();
constexpr int64_t kMostSigned32 = std::numeric_limits<int32_t>::max();

// The payload of the box at the end of a path of types, each the first of its type.
std::optional<lv::ByteCursor> Find(lv::ByteCursor parent, std::initializer_list<lv::FourCC> path) {
  for (lv::FourCC type : path) {
    lv::BoxIterator children(parent, lv::kIsoBoxes);
    lv::Box box;
    bool found = false;
    while (!found && children.Next(box)) found = box.type == type;
    if (!found) return std::nullopt;
    parent = box.payload;
  }
  return parent;
}

template <class HeaderBox>
HeaderBox Read(const std::vector<uint8_t>& moov, std::initializer_list<lv::FourCC> path) {
  HeaderBox box;
  std::optional<lv::ByteCursor> payload = Find(lv::ByteCursor(moov), path);
  lv::ParseFailure failure;
  EXPECT_TRUE(payload && lv::ReadFields(*payload, box, failure));
  return box;
}

struct Case {
  const char* what;
  int64_t editDuration;                  // movie units; the track's and the movie's duration
  int64_t mediaTime;                     // where the edit starts in the media
  std::vector<int64_t> sampleDurations;  // adding up to the media's duration
  bool wideTrack;                        // 'mvhd' and 'tkhd'
  bool wideEdits;
  bool wideMedia;
};

const Case kCases[] = {
    {"every time at its 32-bit limit",
     kMost32,
     kMostSigned32,
     {kMost32 / 2 + 1, kMost32 / 2},
     false,
     false,
     false},
    {"a track one past it", kMost32 + 1, 0, {600}, true, true, false},
    {"a media one past it", 600, 0, {kMost32 / 2 + 1, kMost32 / 2 + 1}, false, false, true},
    {"a media time past the signed 32-bit limit",
     600,
     kMostSigned32 + 1,
     {kMost32 / 2 + 1, 600},
     false,
     true,
     false},
    {"an empty edit, whose media time is -1 in either width", 600, -1, {600}, false, false, false},
};

TEST(MovieBoxWriter, TimesTake64BitsExactlyWhenTheyNeedThem) {
  const std::vector<uint8_t> description = {0, 0, 0, 16, 't', 'x', '3', 'g',
                                            0, 0, 0, 0,  0,   0,   0,   1};
  const std::vector<uint8_t> sample = {0, 0};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    lvp::MovieOwner movie = lvp::MakeMovie();
    lv::TrackRecord& track = movie->NewTrack(0, 0, 0);
    lv::MediaRecord* media = nullptr;
    ASSERT_EQ(track.CreateMedia(lv::handler::kText, 600, media), 0);
    int64_t mediaDuration = 0;
    for (int64_t duration : c.sampleDurations) {
      ASSERT_EQ(media->AppendSampleBytes(description, sample, 1, duration, 0), 0);
      mediaDuration += duration;
    }
    ASSERT_EQ(track.AppendEdit(c.editDuration, c.mediaTime, 0x10000), 0);

    lvp::LayoutTrack layoutTrack{&media->Samples(), media->Scale()};
    lvp::ChunkLayout layout = lvp::PlanChunks({&layoutTrack, 1});
    lvp::OffsetForm form;
    std::vector<lvp::MovieBoxTrack> tracks = {{&track, {{0, 0, 0, 8, 't', 'x', '3', 'g'}}}};
    std::vector<uint8_t> moov = lvp::WriteMovieBox(*movie, tracks, layout, form);

    using namespace lv::box;
    auto mvhd = Read<lv::MovieHeaderBox>(moov, {kMoov, kMvhd});
    EXPECT_EQ(int(mvhd.version), c.wideTrack ? 1 : 0);
    EXPECT_EQ(mvhd.duration, uint64_t(c.editDuration));
    auto tkhd = Read<lv::TrackHeaderBox>(moov, {kMoov, kTrak, kTkhd});
    EXPECT_EQ(int(tkhd.version), c.wideTrack ? 1 : 0);
    EXPECT_EQ(tkhd.duration, uint64_t(c.editDuration));
    auto elst = Read<lv::EditListBox>(moov, {kMoov, kTrak, kEdts, kElst});
    EXPECT_EQ(int(elst.version), c.wideEdits ? 1 : 0);
    std::vector<lv::EditListEntry> edits = {{uint64_t(c.editDuration), c.mediaTime, 0x10000}};
    EXPECT_EQ(elst.entries, edits);
    auto mdhd = Read<lv::MediaHeaderBox>(moov, {kMoov, kTrak, kMdia, kMdhd});
    EXPECT_EQ(int(mdhd.version), c.wideMedia ? 1 : 0);
    EXPECT_EQ(mdhd.duration, uint64_t(mediaDuration));
  }
}

}  // namespace
