// The host operations on movies, tracks and media, as the importers call them.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/movie/Movie.h"
#include "tests/platform/movie/MovieTestHelpers.h"

namespace {

using namespace lv::fourcc_literals;
using movietest::BytesOf;
using movietest::HandleOf;
using Bytes = std::vector<uint8_t>;

// Drives the host operations on movies, tracks and media in the order an importer uses: create a
// track, give it a media, add samples with their description, then insert a range of that media
// into the track. The results are read back both through the host calls and from the objects
// behind the pointers. Samples either refer to bytes in a file or carry their bytes in memory, and
// the two kinds treat repeated descriptions differently. Most failures are checked by the returned
// code or the last movie error.
lv::SampleReferenceRecord Ref(uint32_t offset, uint32_t size, uint32_t duration, uint32_t count = 1,
                              int16_t flags = 0) {
  return {offset, size, duration, count, flags};
}

// The movie comes from the fixture base. Tests that use the track or media members call
// MakeSoundTrack first, because both are null until then.
class MovieOps : public testing::Test, protected movietest::MovieFixtureBase {
 protected:
  // A sound track as the speech importer makes one.
  void MakeSoundTrack() {
    track = lvp::HostCreateTrack(movie.get(), 0, 0, 0x100);
    ASSERT_NE(track, nullptr);
    // The path carries its terminating zero as data. The handle is local to this function, but the
    // path is read from the media later, so the media cannot depend on the handle staying alive.
    auto alias = HandleOf(std::string("/media/speech.amr") + '\0');
    media = lvp::HostCreateMedia(track, "soun"_4cc, 8000, alias.get(), "alis"_4cc);
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(lvp::HostLastMovieError(), 0);
  }
  lv::OSErr AddReferences(std::vector<lv::SampleReferenceRecord> refs, const Bytes& description,
                          lv::TimeValue* sampleTime = nullptr) {
    // Makes a new handle at each call, so two additions with equal descriptions never share one
    // and can match only by content.
    auto handle = HandleOf(description);
    return lvp::HostAddMediaSampleReferences(media, handle.get(), int32_t(refs.size()), refs.data(),
                                             sampleTime);
  }

  lv::Track track = nullptr;
  lv::Media media = nullptr;
  // A sound description of format 'samr' as raw bytes, the default for tests that need any valid
  // description.
  Bytes amr = movietest::SoundDescriptionV1("samr"_4cc);
};

TEST_F(MovieOps, ASpeechImportBuildsATimedSoundTrack) {
  ASSERT_NE(lvp::HostGetMovieTimeBase(movie.get()), nullptr);
  MakeSoundTrack();
  lvp::HostSetTrackEnabled(track, true);
  EXPECT_EQ(lvp::HostSetMediaChunkHint(media, 3200), 0);

  // Preset to -1, a time no addition gives, so both calls have to write their result.
  lv::TimeValue first = -1, second = -1;
  ASSERT_EQ(
      AddReferences({Ref(6, 320, 1600), Ref(326, 320, 1600), Ref(646, 160, 800)}, amr, &first), 0);
  // The first three records last 1600 + 1600 + 800 = 4000 media units, so this sample starts at
  // 4000 and ends at 4320.
  ASSERT_EQ(AddReferences({Ref(806, 64, 320)}, amr, &second), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 4000);
  EXPECT_EQ(lvp::HostGetMediaDuration(media), 4320);
  // The media's samples do not play until a segment of them is in the track. 4320 units at 8000
  // per second make 4320 * 600 / 8000 = 324 movie units.
  ASSERT_EQ(lvp::HostInsertMediaSegment(track, 0, 0, lvp::HostGetMediaDuration(media), 0x10000), 0);
  EXPECT_EQ(lvp::HostGetTrackDuration(track), 324);  // 0.54 s at 600

  EXPECT_EQ(track->ID(), 1u);
  EXPECT_TRUE(track->Enabled());
  EXPECT_EQ(track->Volume(), 0x100);
  EXPECT_EQ(media->ChunkHint(), 3200);
  EXPECT_EQ(movie->Duration(), 324);
  ASSERT_EQ(media->DataReferences().size(), 1u);
  EXPECT_EQ(media->DataReferences()[0].type, "alis"_4cc);
  EXPECT_EQ(media->DataReferences()[0].AliasPath(), "/media/speech.amr");
  ASSERT_EQ(media->Descriptions().size(), 1u);
  EXPECT_EQ(media->Descriptions()[0].bytes, amr);
  EXPECT_EQ(media->Descriptions()[0].Format(), "samr"_4cc);

  std::vector<uint64_t> offsets;
  for (const lvp::Sample& s : media->AllSamples()) {
    offsets.push_back(s.dataOffset);
    // A flags value of 0 in the record means a sync sample.
    EXPECT_TRUE(s.sync);
    EXPECT_TRUE(s.bytes.empty());  // the samples stay in the file
  }
  EXPECT_EQ(offsets, (std::vector<uint64_t>{6, 326, 646, 806}));
}

TEST_F(MovieOps, ARecordOfSeveralSamplesMeansConsecutiveSamplesOfItsSize) {
  MakeSoundTrack();
  // One record stands for four samples of 13 bytes and 160 units each. They lie next to each other
  // from offset 100, which gives 100, 113, 126 and 139.
  ASSERT_EQ(AddReferences({Ref(100, 13, 160, 4, 1)}, amr), 0);
  ASSERT_EQ(media->Samples().Count(), 4u);
  std::vector<uint64_t> offsets;
  for (const lvp::Sample& s : media->AllSamples()) {
    offsets.push_back(s.dataOffset);
    EXPECT_EQ(s.size, 13u);
    EXPECT_EQ(s.duration, 160);
    EXPECT_FALSE(s.sync);  // flag 1
  }
  EXPECT_EQ(offsets, (std::vector<uint64_t>{100, 113, 126, 139}));
}

TEST_F(MovieOps, DescriptionsAreMatchedByTheirBytes) {
  MakeSoundTrack();
  Bytes other = movietest::SoundDescriptionV1("sawb"_4cc);
  ASSERT_EQ(AddReferences({Ref(0, 10, 10)}, amr), 0);
  ASSERT_EQ(AddReferences({Ref(10, 10, 10)}, Bytes(amr)), 0);  // another handle, same bytes
  ASSERT_EQ(AddReferences({Ref(20, 10, 10)}, other), 0);
  ASSERT_EQ(AddReferences({Ref(30, 10, 10)}, amr), 0);
  ASSERT_EQ(media->Descriptions().size(), 2u);
  std::vector<uint32_t> indices;
  for (const lvp::Sample& s : media->AllSamples()) indices.push_back(s.descriptionIndex);
  // Indices count from 1. The last addition goes back to 1 although another description was added
  // in between, so references search the whole list.
  EXPECT_EQ(indices, (std::vector<uint32_t>{1, 1, 2, 1}));
}

TEST_F(MovieOps, AFailedAdditionAddsNeitherSamplesNorDescription) {
  MakeSoundTrack();
  ASSERT_EQ(AddReferences({Ref(0, 10, 10)}, amr), 0);
  // The first record fits; with the second the media's decode time would pass 2^63.
  std::vector<lv::SampleReferenceRecord> refs(2, Ref(0, 10, 0xFFFFFFFFu, 0x7FFFFFFFu));
  // The new description is needed only by this failing call. Both counts below stay at 1, so
  // neither it nor the samples of the first record, which fits alone, may remain.
  EXPECT_EQ(AddReferences(refs, movietest::SoundDescriptionV1("sawb"_4cc)), lv::kParamErr);
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kParamErr);
  EXPECT_EQ(media->Samples().Count(), 1u);
  EXPECT_EQ(media->Descriptions().size(), 1u);
}

TEST_F(MovieOps, EveryOperationSetsTheLastMovieError) {
  MakeSoundTrack();
  auto description = HandleOf(amr);
  lv::SampleReferenceRecord ref = Ref(0, 1, 1);
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // Besides null arguments, the cases cover a second media for a track that has one, a time scale
  // of 0, a negative record count and a negative insertion time.
  const Case failing[] = {
      {"time base of none", [] { lvp::HostGetMovieTimeBase(nullptr); }},
      {"context of none", [] { lvp::HostGetMovieDataHandlerContext(nullptr, 0); }},
      {"track in none", [] { lvp::HostCreateTrack(nullptr, 0, 0, 0); }},
      {"dispose none", [] { lvp::HostDisposeTrack(nullptr); }},
      {"enable none", [] { lvp::HostSetTrackEnabled(nullptr, true); }},
      {"duration of none", [] { lvp::HostGetTrackDuration(nullptr); }},
      {"insert into none", [] { lvp::HostInsertMediaSegment(nullptr, 0, 0, 1, 0x10000); }},
      {"media of none", [] { lvp::HostCreateMedia(nullptr, "soun"_4cc, 600, nullptr, 0); }},
      {"second media", [&] { lvp::HostCreateMedia(track, "soun"_4cc, 600, nullptr, 0); }},
      {"media scale 0",
       [&] {
         lvp::HostCreateMedia(lvp::HostCreateTrack(movie.get(), 0, 0, 0), "soun"_4cc, 0, nullptr,
                              0);
       }},
      {"media duration of none", [] { lvp::HostGetMediaDuration(nullptr); }},
      {"chunk hint of none", [] { lvp::HostSetMediaChunkHint(nullptr, 1); }},
      {"references to none",
       [&] { lvp::HostAddMediaSampleReferences(nullptr, description.get(), 1, &ref, nullptr); }},
      {"references without description",
       [&] { lvp::HostAddMediaSampleReferences(media, nullptr, 1, &ref, nullptr); }},
      {"references without records",
       [&] { lvp::HostAddMediaSampleReferences(media, description.get(), 1, nullptr, nullptr); }},
      {"negative reference count",
       [&] { lvp::HostAddMediaSampleReferences(media, description.get(), -1, &ref, nullptr); }},
      {"negative insertion time", [&] { lvp::HostInsertMediaSegment(track, -5, 0, 1, 0x10000); }},
  };
  for (const Case& c : failing) {
    // A successful call resets the error to 0. Without it, kParamErr from the previous case would
    // hide an operation that fails without setting the error.
    lvp::HostGetTrackDuration(track);
    ASSERT_EQ(lvp::HostLastMovieError(), 0);
    c.call();
    EXPECT_EQ(lvp::HostLastMovieError(), lv::kParamErr) << c.name;
  }
  // With a count of 0 the records are not needed, so null is accepted there.
  EXPECT_EQ(lvp::HostAddMediaSampleReferences(media, description.get(), 0, nullptr, nullptr), 0);
}

TEST_F(MovieOps, TheLastMovieErrorBelongsToTheThread) {
  lvp::HostGetTrackDuration(nullptr);
  // Preset to 1, so the 0 has to come from the other thread, which has made no failing call. The
  // error set on this thread is still there afterwards.
  lv::OSErr seen = 1;
  std::thread other([&] { seen = lvp::HostLastMovieError(); });
  other.join();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kParamErr);
}

TEST_F(MovieOps, TracksHaveUniqueIDsAndGoWithTheirReferences) {
  lv::Track a = lvp::HostCreateTrack(movie.get(), 0, 0, 0);
  lv::Track b = lvp::HostCreateTrack(movie.get(), 0, 0, 0);
  lv::Track c = lvp::HostCreateTrack(movie.get(), 0x00B00000, 0x00900000, 0);
  // The returned 1 is the position of the new reference among those of its type, counted from 1.
  ASSERT_EQ(c->AddReference("dpnd"_4cc, *b), 1u);
  EXPECT_EQ(lvp::HostCountTrackReferences(c, "dpnd"_4cc), 1);
  EXPECT_EQ(lvp::HostCountTrackReferences(c, "hint"_4cc), 0);
  // Removing b also removes c's reference to it, which would otherwise point to a track that is
  // gone.
  lvp::HostDisposeTrack(b);
  EXPECT_EQ(lvp::HostLastMovieError(), 0);
  EXPECT_EQ(lvp::HostCountTrackReferences(c, "dpnd"_4cc), 0);
  lv::Track d = lvp::HostCreateTrack(movie.get(), 0, 0, 0);

  EXPECT_EQ(lvp::HostGetTrackCount(movie.get()), 3);
  // Positions count from 1 and close up after a removal, while IDs stay: c is now second but is
  // still found by ID 3. Position 4 is past the end, gives null and sets the error.
  EXPECT_EQ(lvp::HostGetIndexedTrack(movie.get(), 1), a);
  EXPECT_EQ(lvp::HostGetIndexedTrack(movie.get(), 2), c);
  EXPECT_EQ(lvp::HostGetIndexedTrack(movie.get(), 3), d);
  EXPECT_EQ(lvp::HostGetIndexedTrack(movie.get(), 4), nullptr);
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kParamErr);
  EXPECT_EQ(lvp::HostGetTrackID(d), 4u);  // the ID of the track that went is not given again
  EXPECT_EQ(lvp::HostGetTrackByID(movie.get(), 3), c);
  EXPECT_EQ(lvp::HostGetTrackByID(movie.get(), 2), nullptr);
  EXPECT_EQ(lvp::HostGetTrackMovie(c), movie.get());
  EXPECT_EQ(c->Width(), 0x00B00000);
  EXPECT_EQ(c->Height(), 0x00900000);
}

TEST_F(MovieOps, TrackSettingsGoInAndComeOut) {
  MakeSoundTrack();
  EXPECT_EQ(lvp::HostGetTrackMedia(track), media);
  EXPECT_EQ(lvp::HostGetMediaHandlerType(media), "soun"_4cc);
  EXPECT_EQ(lvp::HostGetMediaTimeScale(media), 8000);
  EXPECT_EQ(lvp::HostGetMovieTimeScale(movie.get()), 600);

  // The four values are stored and returned as given, including the start of -1.
  lvp::HostSetTrackLoadSettings(track, -1, 600, 1, 8);
  lv::TimeValue start = 0, duration = 0;
  int32_t flags = 0, hints = 0;
  lvp::HostGetTrackLoadSettings(track, &start, &duration, &flags, &hints);
  EXPECT_EQ((std::vector<int32_t>{start, duration, flags, hints}),
            (std::vector<int32_t>{-1, 600, 1, 8}));

  lv::MatrixRecord m{};
  lvp::HostGetTrackMatrix(track, &m);
  // A new track already has the identity matrix, so the zeros preset in m must have been
  // overwritten.
  EXPECT_TRUE(lvp::IsIdentity(m));
  m.matrix[2][0] = 0x00140000;  // 20 pixels across
  lvp::HostSetTrackMatrix(track, &m);
  lv::MatrixRecord back{};
  lvp::HostGetTrackMatrix(track, &back);
  EXPECT_EQ(back.matrix[2][0], 0x00140000);
  lvp::HostSetTrackLayer(track, -1);
  EXPECT_EQ(track->Layer(), -1);

  lvp::HostSetMediaLanguage(media, 11);
  EXPECT_EQ(media->Language(), 11);
}

TEST_F(MovieOps, EditsThroughTheOperations) {
  MakeSoundTrack();
  // Three samples of 8000 units make 24000 media units, which are 1800 movie units.
  ASSERT_EQ(AddReferences({Ref(0, 320, 8000, 3)}, amr), 0);  // 3 s of speech
  // The track was empty, so starting at 300 puts a gap of 300 in front, and the track lasts 300 +
  // 1800 = 2100. That gap is what the track offset reports.
  ASSERT_EQ(lvp::HostInsertMediaSegment(track, 300, 0, 24000, 0x10000), 0);
  EXPECT_EQ(lvp::HostGetTrackOffset(track), 300);
  EXPECT_EQ(lvp::HostGetTrackDuration(track), 2100);
  EXPECT_TRUE(lvp::HostTrackRangeOccupied(track, 2, 600, 0));
  // 2100 is the end of the track, where no media plays.
  EXPECT_FALSE(lvp::HostTrackRangeOccupied(track, 2, 2100, 0));
  // Removing just the gap moves the media to 0 and leaves its 1800 units whole.
  ASSERT_EQ(lvp::HostRemoveTrackRange(track, 0, 300), 0);
  EXPECT_EQ(lvp::HostGetTrackOffset(track), 0);
  EXPECT_EQ(lvp::HostGetTrackDuration(track), 1800);
  EXPECT_EQ(lvp::HostRemoveTrackRange(track, -1, 10), lv::kParamErr);

  lv::Track longer = lvp::HostCreateTrack(movie.get(), 0, 0, 0);
  // This track has no media, but a media time of -1 asks for an empty segment and needs none. With
  // the gap before it the track lasts 5001, and the movie takes the duration of its longest track.
  ASSERT_EQ(lvp::HostInsertMediaSegment(longer, 5000, -1, 1, 0x10000), 0);
  EXPECT_EQ(lvp::HostGetMovieDuration(movie.get()), 5001);
}

TEST_F(MovieOps, MediaMadeInMemoryKeepTheirSampleBytes) {
  lv::Track text = lvp::HostCreateTrack(movie.get(), 0x00A00000, 0x00300000, 0);
  lv::Media m = lvp::HostCreateMedia(text, "text"_4cc, 600, nullptr, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->DataReferences().empty());
  // Editing is opened once and closed once; a second finish with no editing open is an error.
  ASSERT_EQ(lvp::HostStartMediaEditing(m), 0);
  auto description = HandleOf(std::string("text description"));
  // Two bytes of padding come before two texts, each with a two-byte length: 2 + 7 + 5 = 14 bytes.
  // The size is passed because the data has zeros in it. The literal is split before "abc" because
  // those letters would otherwise be read as part of the hex escape.
  auto data =
      HandleOf(std::string("..\x00\x05hello\x00\x03"
                           "abc",
                           14));
  lv::TimeValue t1 = -1, t2 = -1;
  // Offset 2 and size 7 take the length and "hello" without the padding. The next call takes the 5
  // bytes from offset 9, and its flag of 1 makes that sample not a sync sample.
  ASSERT_EQ(lvp::HostAppendMediaSample(m, data.get(), 2, 7, 600, description.get(), 1, 0, &t1), 0);
  ASSERT_EQ(lvp::HostAppendMediaSample(m, data.get(), 9, 5, 300, description.get(), 1, 1, &t2), 0);
  // Offset 10 plus 5 bytes is 15, one more than the handle holds.
  EXPECT_EQ(lvp::HostAppendMediaSample(m, data.get(), 10, 5, 300, description.get(), 1, 0, nullptr),
            lv::kParamErr);  // past the end of the data
  EXPECT_EQ(lvp::HostAppendMediaSample(m, data.get(), 2, 7, 300, description.get(), 2, 0, nullptr),
            lv::kParamErr);  // 7 bytes do not make two equal samples
  ASSERT_EQ(lvp::HostFinishMediaEditing(m), 0);
  EXPECT_EQ(lvp::HostFinishMediaEditing(m), lv::kParamErr);
  EXPECT_EQ(t1, 0);
  EXPECT_EQ(t2, 600);

  std::vector<std::string> texts;
  std::vector<bool> sync;
  for (const lvp::Sample& s : m->AllSamples()) {
    EXPECT_TRUE(s.inMemory);
    texts.emplace_back(s.bytes.begin(), s.bytes.end());
    sync.push_back(s.sync);
  }
  // Just two texts come back, so the two refused calls added no sample.
  EXPECT_EQ(texts, (std::vector<std::string>{std::string("\x00\x05hello", 7), std::string("\x00\x03"
                                                                                          "abc",
                                                                                          5)}));
  EXPECT_EQ(sync, (std::vector<bool>{true, false}));
  EXPECT_EQ(m->Descriptions().size(), 1u);
}

// A sample in memory reuses the media's last description when it is the same, and otherwise adds
// one, even when an earlier description had its bytes.
TEST_F(MovieOps, AppendedSamplesReuseOnlyTheLastDescription) {
  lv::Track text = lvp::HostCreateTrack(movie.get(), 0, 0, 0);
  lv::Media m = lvp::HostCreateMedia(text, "text"_4cc, 600, nullptr, 0);
  ASSERT_NE(m, nullptr);
  auto a = HandleOf(std::string("description A"));
  auto b = HandleOf(std::string("description B"));
  auto data = HandleOf(std::string("\x00\x01x", 3));
  // The fourth sample uses A again, but the last description by then is B, so A is added a second
  // time as number 3.
  for (lv::Handle d : {a.get(), a.get(), b.get(), a.get()})
    ASSERT_EQ(lvp::HostAppendMediaSample(m, data.get(), 0, 3, 100, d, 1, 0, nullptr), 0);
  std::vector<uint32_t> indices;
  for (const lvp::Sample& s : m->AllSamples()) indices.push_back(s.descriptionIndex);
  EXPECT_EQ(indices, (std::vector<uint32_t>{1, 1, 2, 3}));
  EXPECT_EQ(m->Descriptions().size(), 3u);
}

TEST_F(MovieOps, DisplayTimesFollowCompositionOffsets) {
  MakeSoundTrack();
  // The first run is one sample decoded at 0 and shown 200 later. The second is two samples
  // decoded at 100 and 200 and shown 100 earlier.
  lvp::SampleRun runs[] = {{0, 10, 100, 200, 0, 1, 1, false}, {10, 10, 100, -100, 1, 1, 2, false}};
  ASSERT_EQ(media->AppendReferences(amr, runs), 0);
  // Display times 200, 0 and 100: shown from 0 until the first sample ends at 300.
  EXPECT_EQ(lvp::HostGetMediaDisplayStartTime(media), 0);
  EXPECT_EQ(lvp::HostGetMediaDisplayEndTime(media), 300);
  // Three samples of 100 units each; the decode duration does not depend on the display offsets.
  EXPECT_EQ(lvp::HostGetMediaDecodeDuration(media), 300);
}

TEST_F(MovieOps, TheTimeScaleOfAMediaIsFixedOnceItHasSamples) {
  MakeSoundTrack();
  // Allowed while the media is empty. Once there are samples, their durations are counted in this
  // scale, so a change would alter how long they last.
  lvp::HostSetMediaTimeScale(media, 16000);
  EXPECT_EQ(lvp::HostLastMovieError(), 0);
  ASSERT_EQ(AddReferences({Ref(0, 10, 10)}, amr), 0);
  lvp::HostSetMediaTimeScale(media, 8000);
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kParamErr);
  EXPECT_EQ(media->Scale(), 16000);
}

TEST_F(MovieOps, SampleDescriptionsAreCopiedOutInTheirOwnByteOrder) {
  MakeSoundTrack();
  ASSERT_EQ(AddReferences({Ref(0, 10, 10)}, amr), 0);
  // Starts empty, so the call has to resize the handle to fit the description.
  auto out = HandleOf(Bytes{});
  lvp::HostGetMediaSampleDescription(media, 1, out.get());
  EXPECT_EQ(lvp::HostLastMovieError(), 0);
  EXPECT_EQ(BytesOf(out.get()), amr);
  // Descriptions count from 1 and the media has one, so 2 is out of range.
  lvp::HostGetMediaSampleDescription(media, 2, out.get());
  EXPECT_EQ(lvp::HostLastMovieError(), lv::kParamErr);
}

TEST_F(MovieOps, MovieSettingsGoInAndComeOut) {
  lv::Rect box{};
  lvp::HostGetMovieBounds(movie.get(), &box);
  EXPECT_EQ((std::vector<int16_t>{box.top, box.left, box.bottom, box.right}),
            (std::vector<int16_t>{0, 0, 0, 0}));
  // The order is top, left, bottom, right, so this is 144 high and 176 wide.
  lv::Rect set{0, 0, 144, 176};
  lvp::HostSetMovieBounds(movie.get(), &set);
  lvp::HostGetMovieBounds(movie.get(), &box);
  EXPECT_EQ(box.bottom, 144);
  EXPECT_EQ(box.right, 176);

  lv::MatrixRecord m{};
  lvp::HostGetMovieMatrix(movie.get(), &m);
  EXPECT_TRUE(lvp::IsIdentity(m));
  EXPECT_FALSE(lvp::HostGetMovieActive(movie.get()));
  movie->SetActive(true);
  EXPECT_TRUE(lvp::HostGetMovieActive(movie.get()));
  // The call gives the address of the movie's own user data and not of a copy, so changes through
  // it reach the movie.
  EXPECT_EQ(lvp::HostGetMovieUserData(movie.get()), &movie->UserData());

  int value = 0;
  // The movie keeps the bare pointer under the given index, and an index that was never set gives
  // null.
  movie->SetDataHandlerContext(0, &value);
  EXPECT_EQ(lvp::HostGetMovieDataHandlerContext(movie.get(), 0), &value);
  EXPECT_EQ(lvp::HostGetMovieDataHandlerContext(movie.get(), 1), nullptr);

  int32_t nope = -9464;
  // The value is stored as its four bytes in memory order under the pair of class and name, so the
  // check compares bytes and not numbers.
  ASSERT_EQ(lvp::HostSetMovieProperty(movie.get(), "moov"_4cc, "nope"_4cc, 4, &nope), 0);
  const Bytes& stored = movie->Properties().at({"moov"_4cc, "nope"_4cc});
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(std::memcmp(stored.data(), &nope, 4), 0);
  EXPECT_EQ(lvp::HostSetMovieProperty(movie.get(), "moov"_4cc, "nope"_4cc, 4, nullptr),
            lv::kParamErr);
  ASSERT_EQ(lvp::HostSetMovieSwitch("dbcs"_4cc, movie.get(), true), 0);
  EXPECT_TRUE(movie->Switches().at("dbcs"_4cc));
}

TEST_F(MovieOps, TheDefaultDataReferenceIsACopyOrNone) {
  // Both outputs start with made-up values. A movie without a default reference has to reset them
  // to null and 0 and still report success.
  lv::Handle ref = reinterpret_cast<lv::Handle>(1);
  lv::FourCC type = 1;
  ASSERT_EQ(lvp::HostGetMovieDefaultDataRef(movie.get(), &ref, &type), 0);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(type, 0u);

  movie->SetDefaultDataReference(lvp::DataReference{"alis"_4cc, {'/', 'x', 0}});
  // The caller gets a new handle with a copy of the bytes and has to dispose of it.
  ASSERT_EQ(lvp::HostGetMovieDefaultDataRef(movie.get(), &ref, &type), 0);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(type, "alis"_4cc);
  EXPECT_EQ(BytesOf(ref), (Bytes{'/', 'x', 0}));
  lvp::DisposeHandle(ref);
}

TEST_F(MovieOps, ChangingTheMovieTimeScaleRescalesTheEdits) {
  MakeSoundTrack();
  ASSERT_EQ(AddReferences({Ref(0, 10, 8000)}, amr), 0);
  ASSERT_EQ(lvp::HostInsertMediaSegment(track, 600, 0, 8000, 0x10000), 0);
  // The gap and the media are one second each, 600 units apiece in the old scale. At 1000 units
  // per second the offset becomes 1000 and the whole track 2000.
  ASSERT_EQ(movie->SetScale(1000), 0);
  EXPECT_EQ(lvp::HostGetTrackDuration(track), 2000);
  EXPECT_EQ(lvp::HostGetTrackOffset(track), 1000);
}

}  // namespace
