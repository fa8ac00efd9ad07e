// The parts of the import flow around the host's movie builder: the reader of the movie
// resource, the track adjustments and the settling of import messages.
#include <gtest/gtest.h>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "import3gpp/ImportMessages.h"
#include "import3gpp/MovieResourceSource.h"
#include "import3gpp/TrackAdjustments.h"
#include "platform/notices/Notices.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tests/support/ComponentHarness.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Bytes;

// An offset may equal the resource's size: at 10 of 10 bytes, a length of 0 succeeds and a length
// of 1 meets the end. Beyond that the offset itself is refused. A read that runs past the end
// still delivers what is there. With offset 0xFFFFFFFF and length 4 the 32-bit sum wraps to 3, so
// a bounds check on that sum alone would let it through.
TEST(MovieResourceReader, CopiesWhatTheResourceHolds) {
  Bytes resource = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  lv::Handle h = lvtest::HandleOf(resource);
  lv::MovieResourceSource source{h, uint32_t(resource.size())};
  const struct {
    uint32_t offset, length;
    lv::OSErr result;
    Bytes copied;
  } cases[] = {
      {0, 10, 0, resource},
      {3, 2, 0, {3, 4}},
      {4, 10, lv::kEofErr, {4, 5, 6, 7, 8, 9}},
      {10, 0, 0, {}},
      {10, 1, lv::kEofErr, {}},
      {11, 1, lv::kParamErr, {}},
      {0xFFFFFFFF, 4, lv::kParamErr, {}},
  };
  for (const auto& c : cases) {
    // The buffer is one byte longer than the request, so an overrun shows up as a changed 0xEE.
    // For offset 4 and length 10 it has 11 bytes: 4 to 9 are copied and the last five must keep
    // their filling.
    Bytes out(c.length + 1, 0xEE);
    EXPECT_EQ(lv::ReadMovieResourceBytes(c.offset, c.length, out.data(), &source), c.result)
        << c.offset << " " << c.length;
    Bytes expected = c.copied;
    expected.resize(out.size(), 0xEE);  // nothing written past what was copied
    EXPECT_EQ(out, expected) << c.offset << " " << c.length;
  }
  uint8_t byte = 0;
  EXPECT_EQ(lv::ReadMovieResourceBytes(0, 1, &byte, nullptr), lv::kParamErr);
  lv::HostReleaseHandle(h);
}

TEST(TrackAdjustments, DependentAndHintTracksOffSystemsTracksLoadedWhole) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  // The load settings are start time, duration, flags and hints; four different non-zero values
  // show which of them an adjustment touches.
  auto withMedia = [&](lv::FourCC handlerType) -> lv::TrackRecord& {
    lv::TrackRecord& track = movie->NewTrack(0, 0, 0);
    lv::MediaRecord* media = nullptr;
    EXPECT_EQ(track.CreateMedia(handlerType, 600, media), 0);
    track.SetLoad({10, 20, 0x10, 7});
    return track;
  };
  lv::TrackRecord& video = withMedia("vide"_4cc);
  lv::TrackRecord& dependent = withMedia("soun"_4cc);
  // The reference belongs to the dependent track and points at the video; its owner is disabled,
  // its target is not.
  dependent.AddReference("dpnd"_4cc, video);
  lv::TrackRecord& hint = withMedia("hint"_4cc);
  lv::TrackRecord& objects = withMedia("odsm"_4cc);
  lv::TrackRecord& scene = withMedia("sdsm"_4cc);
  // A track without media has no handler type to look at, and the adjustment has to pass over it.
  lv::TrackRecord& bare = movie->NewTrack(0, 0, 0);
  lv::TrackRecord& chapters = withMedia("text"_4cc);
  chapters.AddReference("chap"_4cc, video);

  EXPECT_EQ(lv::AdjustImportedTracks(movie.get()), 0);
  EXPECT_TRUE(video.Enabled());
  EXPECT_FALSE(dependent.Enabled());
  EXPECT_FALSE(hint.Enabled());
  EXPECT_TRUE(objects.Enabled());
  EXPECT_TRUE(bare.Enabled());
  EXPECT_TRUE(chapters.Enabled()) << "only 'dpnd' references disable";
  // The start time becomes -1 and bit 0x01 is added to the flags, 0x10 | 0x01 = 0x11, while
  // duration and hints keep their values.
  for (const lv::TrackRecord* systems : {&objects, &scene}) {
    EXPECT_EQ(systems->Load().startTime, -1);
    EXPECT_EQ(systems->Load().duration, 20);
    EXPECT_EQ(systems->Load().flags, 0x11);
    EXPECT_EQ(systems->Load().hints, 7);
  }
  EXPECT_EQ(video.Load().startTime, 10);
  EXPECT_EQ(video.Load().flags, 0x10);
  EXPECT_EQ(lv::AdjustImportedTracks(nullptr), 0);
}

// Messages of information and warnings alone are cleared after a successful import; an error
// message, or a failed import, leaves them for the application.
TEST(ImportMessages, SettlingClearsOnlyWhatNeedsNoAttention) {
  const struct {
    lv::OSErr result;
    std::vector<int16_t> severities;
    bool cleared;
  } cases[] = {
      {0, {1}, true},
      {0, {2}, true},
      {0, {1, 2}, true},
      {0, {3}, false},
      {0, {1, 3}, false},
      {lv::kParamErr, {1}, false},
      {lv::kEofErr, {2}, false},
      {0, {}, true},
  };
  for (const auto& c : cases) {
    // Messages left by the previous case would otherwise be counted in this one.
    lvp::ClearNotices();
    for (int16_t severity : c.severities)
      ASSERT_EQ(lv::HostPostImportMessage(nullptr, severity, -100, "m", nullptr, nullptr, nullptr),
                0);
    lv::SettleImportMessages(c.result);
    int32_t pending = 0;
    for (int16_t severity = 1; severity <= 3; ++severity)
      pending += lv::HostCountImportMessages(nullptr, severity);
    // It is all or nothing: severities 1 and 3 after a successful import leave both messages
    // pending, not just the error.
    EXPECT_EQ(pending, c.cleared ? 0 : int32_t(c.severities.size()))
        << c.result << " with " << c.severities.size() << " messages";
  }
  lvp::ClearNotices();
}

TEST(ImportMessages, NoMovieNoticesComeInPairs) {
  lvp::ClearNotices();
  lv::PostNoMovieNotices(nullptr, nullptr);
  std::vector<int32_t> codes;
  // The codes are compared as a sequence, so -1 has to be posted before -2.
  for (const lvp::Notice& n : lvp::TakeNotices()) codes.push_back(n.code);
  EXPECT_EQ(codes, (std::vector<int32_t>{-1, -2}));
}

}  // namespace
