// The cues of a text track, at the movie times its edits give, and the subtitle files they make.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/export/MovieExport.h"
#include "platform/export/SubtitleText.h"
#include "platform/export/TextCues.h"
#include "platform/movie/Movie.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;
using Bytes = std::vector<uint8_t>;
using lvp::TextCue;

// A 16-bit big-endian length, then the text: "ok" becomes 0, 2, 'o', 'k', and empty text becomes
// two zero bytes. The length keeps only the low 16 bits, so text must stay under 65536 bytes.
Bytes Sample(const Bytes& text) {
  Bytes sample(2 + text.size());
  sample[0] = uint8_t(text.size() >> 8);
  sample[1] = uint8_t(text.size());
  std::copy(text.begin(), text.end(), sample.begin() + 2);
  return sample;
}
Bytes Sample(const std::string& text) {
  return Sample(Bytes(text.begin(), text.end()));
}

TEST(TextOfSample, IsUtf8WhateverTheSampleHoldsWithItsLineBreaks) {
  // The UTF-16 cases start with a byte order mark that must not reach the text, and their 0xE000
  // takes three bytes in UTF-8. A stray 0xFF comes out as U+FFFD, EF BF BD. A line break at the
  // very end is dropped, not kept as an empty line.
  const struct {
    const char* what;
    Bytes sample;
    std::string text;
  } cases[] = {
      {"UTF-8", Sample("caf\xC3\xA9"), "caf\xC3\xA9"},
      {"UTF-16 big-endian", Sample(Bytes{0xFE, 0xFF, 0, 'h', 0, 'i', 0xE0, 0x00}),
       "hi\xEE\x80\x80"},
      {"UTF-16 little-endian", Sample(Bytes{0xFF, 0xFE, 'o', 0, 'k', 0}), "ok"},
      {"line breaks of every kind", Sample("one\r\ntwo\rthree\nfour\n"), "one\ntwo\nthree\nfour"},
      {"a byte that starts no character",
       Sample("a\xFF"
              "b"),
       "a\xEF\xBF\xBD"
       "b"},
      {"no text", Sample(""), ""},
      {"a length past the sample", Bytes{0, 9, 'a'}, ""},
      {"modifier boxes after the text",
       [] {
         // The length prefix still says 6 after the box is appended, so the 8 bytes of the box lie
         // in the sample but outside its text.
         Bytes s = Sample("styled");
         Bytes box = {0, 0, 0, 8, 's', 't', 'y', 'l'};
         s.insert(s.end(), box.begin(), box.end());
         return s;
       }(),
       "styled"},
  };
  for (const auto& c : cases) EXPECT_EQ(lvp::TextOfSample(c.sample), c.text) << c.what;
}

// The movie owns the track and media; the two raw pointers are set in SetUp and are valid only
// while the movie lives.
class TextTrack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(movie);
    track = &movie->NewTrack(0, 0, 0);
    ASSERT_EQ(track->CreateMedia("text"_4cc, 600, media), lv::kNoErr);
  }
  // Durations count in the media's 600 units a second, and each sample starts where the one before
  // it ended.
  void Add(const std::string& text, int64_t duration) {
    const Bytes description = {0, 0, 0, 16, 't', 'x', '3', 'g', 0, 0, 0, 0, 0, 0, 0, 1};
    Bytes sample = Sample(text);
    ASSERT_EQ(media->AppendSampleBytes(description, sample, 1, duration, 0), lv::kNoErr);
  }
  // A function that returns a value cannot use ASSERT, so a failed read is recorded and the cues
  // gathered so far are still compared.
  std::vector<TextCue> Cues() {
    std::vector<TextCue> cues;
    EXPECT_EQ(lvp::ReadTextCues(*track, cues), lv::kNoErr);
    return cues;
  }

  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::TrackRecord* track = nullptr;
  lv::MediaRecord* media = nullptr;
};

TEST_F(TextTrack, CuesFollowTheEditsAndLeaveOutSamplesWithoutText) {
  // In media time the samples cover 0 to 600, 600 to 750, 750 to 900 and 900 to 1800.
  Add("first", 600);
  Add("", 150);
  Add("\n\t\t ", 150);
  Add("second\nline", 900);
  // A second of nothing, then the media from 0.5 s on at the normal rate.
  ASSERT_EQ(track->AppendEdit(600, -1, lvp::kNormalRate), lv::kNoErr);
  // This edit plays media 300 to 1800 from movie time 1000 ms. "first" has 300 units left, so it
  // ends at 1500 ms; "second" starts 600 units into the edit, at 2000 ms, and lasts 900 units, to
  // 3500 ms.
  ASSERT_EQ(track->AppendEdit(1500, 300, lvp::kNormalRate), lv::kNoErr);
  std::vector<TextCue> expected = {{1000, 1500, "first"}, {2000, 3500, "second\nline"}};
  EXPECT_EQ(Cues(), expected);
}

TEST_F(TextTrack, ASampleShownTwiceIsTwoCuesAndRatesScaleTheTimes) {
  Add("again", 600);
  ASSERT_EQ(track->AppendEdit(600, 0, lvp::kNormalRate), lv::kNoErr);
  // At double rate 300 movie units use up 600 media units, so the whole sample passes in 500 ms.
  ASSERT_EQ(track->AppendEdit(300, 0, 2 * lvp::kNormalRate), lv::kNoErr);  // twice as fast
  std::vector<TextCue> expected = {{0, 1000, "again"}, {1000, 1500, "again"}};
  EXPECT_EQ(Cues(), expected);
}

// The subtitle forms take 3GPP timed text and the host's own text media, whose samples have the
// same shape, and no other format of a text track.
TEST(SubtitleForms, TakeTimedTextAndTheHostsText) {
  const struct {
    lv::FourCC format;
    lv::OSErr result;
  } cases[] = {
      {"tx3g"_4cc, lv::kNoErr}, {"text"_4cc, lv::kNoErr}, {"tmcd"_4cc, lv::kFormCannotHoldTrack}};
  for (const auto& c : cases) {
    lvp::MovieOwner movie = lvp::MakeMovie();
    lv::MediaRecord* media = nullptr;
    // The media type is 'text' in each case, so only the format in the sample description can
    // decide the result.
    ASSERT_EQ(movie->NewTrack(0, 0, 0).CreateMedia("text"_4cc, 600, media), lv::kNoErr);
    Bytes description = {0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Writes the format big-endian into bytes 4 to 7, the type field of the description.
    for (int i = 0; i < 4; ++i) description[4 + i] = uint8_t(c.format >> (24 - 8 * i));
    ASSERT_EQ(media->AppendSampleBytes(description, Sample("words"), 1, 600, 0), lv::kNoErr);
    lvtest::TempDir folder;
    lvp::ExportRequest request;
    request.path = folder.File("out.srt");
    EXPECT_EQ(lvp::ExportMovie(*movie, request).result, c.result) << c.format;
    // A nonzero result means the export was refused, and then no subtitle text may be found at the
    // path.
    std::string expected = c.result ? "" : "1\n00:00:00,000 --> 00:00:01,000\nwords\n\n";
    EXPECT_EQ(lvtest::FileContents(request.path), expected) << c.format;
  }
}

// A blank line would end a cue: lines of nothing but blanks are left out, before, between and
// after the text's lines.
TEST(SubtitleFile, SubRipAndWebVttLayOutTheSameCues) {
  // 3723004 ms is 1 h, 2 min, 3 s and 4 ms.
  const std::vector<TextCue> cues = {{0, 1500, "Hello"},
                                     {3723004, 3724000, "\n \t\na < b & c\n\n  \nnext\n "}};
  EXPECT_EQ(lvp::SubtitleFile(lvp::SubtitleStyle::kSubRip, cues),
            "1\n00:00:00,000 --> 00:00:01,500\nHello\n\n"
            "2\n01:02:03,004 --> 01:02:04,000\na < b & c\nnext\n\n");
  // WebVTT differs in its header, the point before the milliseconds, the absence of cue numbers
  // and the escaping of & and <.
  EXPECT_EQ(lvp::SubtitleFile(lvp::SubtitleStyle::kWebVtt, cues),
            "WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nHello\n\n"
            "01:02:03.004 --> 01:02:04.000\na &lt; b &amp; c\nnext\n\n");
  EXPECT_EQ(lvp::SubtitleFile(lvp::SubtitleStyle::kWebVtt, {}), "WEBVTT\n\n");
}

}  // namespace
