// The movie, its tracks and their media as the builder makes them from a host-form resource.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/movie/Movie.h"
#include "tests/platform/resource/ResourceFixtures.h"

namespace {

using namespace restest;

// Reads one field of a sample description in the machine's own byte order. The copy by memcpy
// allows offsets that are not aligned for T. Nothing checks the range here: offset + sizeof(T)
// must stay within bytes.
template <class T>
T NativeAt(const std::vector<uint8_t>& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// GoogleTest makes a new fixture object for each test, so tracks that one test adds cannot change
// the IDs or counts another expects.
class BuildMovie : public testing::Test {
 protected:
  lvp::MovieOwner movie = lvp::MakeMovie();
};

// The parameter is the version given to the movie, track and media headers alike. In version 1 the
// times and durations are 64 bits wide, which moves the fields behind them; the test expects the
// same values from both layouts.
struct HeaderVersion : BuildMovie, testing::WithParamInterface<uint8_t> {};

TEST_P(HeaderVersion, TakesTheMovieTrackAndMediaHeaders) {
  uint8_t v = GetParam();
  // Matrices are stored row by row in 16.16 fixed point, except for the last column, which is
  // 2.30: 0x20000 is 2.0 and 0x40000000 is 1.0. This one doubles both axes.
  constexpr uint32_t kScaled[9] = {0x20000, 0, 0, 0, 0x20000, 0, 0, 0, 0x40000000};
  TrackHeaderSpec video;
  // The IDs 3 and 7 differ from the tracks' positions 1 and 2, so taking one for the other would
  // show.
  video.id = 3;
  video.width = 176 << 16;
  video.height = 144 << 16;
  video.layer = -1;
  video.version = v;
  video.matrix = {0x10000, 0, 0, 0, 0x10000, 0, 10 << 16, 20 << 16, 0x40000000};
  TrackHeaderSpec sound;
  sound.id = 7;
  sound.flags = 0x6;  // in the movie and its preview, but not enabled
  sound.volume = 0x100;
  sound.version = v;
  Box videoMedia("mdia");
  Box minf("minf");
  minf.Child(Dinf()).Child(Stbl(Stsd({VideoEntry("mp4v", 176, 144)}), SmallTables()));
  videoMedia.Children({Mdhd(90000, 1536, 0, v), Hdlr("mhlr", "vide"), minf});
  Box soundMedia("mdia");
  Box soundInfo("minf");
  soundInfo.Child(Dinf()).Child(Stbl(Stsd({SoundEntry("samr", 1, 8000)}), SmallTables()));
  soundMedia.Children({Mdhd(8000, 1536, 12, v), Hdlr("mhlr", "soun"), soundInfo});

  Bytes resource =
      Moov(Mvhd(1000, v, kScaled), {Trak(Tkhd(video), videoMedia), Trak(Tkhd(sound), soundMedia)});
  // With 0x41 the movie comes out active. WithoutIntoFlagMakesANewMovie passes 0 and gets an
  // inactive one.
  Build result = BuildInto(movie.get(), resource, 0x41);
  ASSERT_EQ(result.error, 0);
  EXPECT_EQ(result.note, 0);
  EXPECT_TRUE(movie->Active());
  EXPECT_EQ(movie->Scale(), 1000);
  EXPECT_EQ(movie->Matrix().matrix[0][0], 0x20000);
  ASSERT_EQ(movie->TrackCount(), 2u);

  const lv::TrackRecord& v3 = *movie->IndexedTrack(1);
  EXPECT_EQ(v3.ID(), 3u);
  EXPECT_TRUE(v3.Enabled());
  EXPECT_EQ(v3.Width(), 176 << 16);
  EXPECT_EQ(v3.Height(), 144 << 16);
  EXPECT_EQ(v3.Layer(), -1);
  EXPECT_EQ(v3.Matrix().matrix[2][0], 10 << 16);
  EXPECT_EQ(v3.Matrix().matrix[2][1], 20 << 16);
  ASSERT_NE(v3.Media(), nullptr);
  EXPECT_EQ(v3.Media()->HandlerType(), "vide"_4cc);
  EXPECT_EQ(v3.Media()->Scale(), 90000);

  const lv::TrackRecord& s7 = *movie->IndexedTrack(2);
  EXPECT_EQ(s7.ID(), 7u);
  EXPECT_FALSE(s7.Enabled());
  EXPECT_EQ(s7.Volume(), 0x100);
  EXPECT_EQ(s7.Media()->HandlerType(), "soun"_4cc);
  EXPECT_EQ(s7.Media()->Scale(), 8000);
  EXPECT_EQ(s7.Media()->Language(), 12);

  // The video track moved by (10, 20) and then the whole movie scaled by 2.
  EXPECT_EQ(movie->Bounds().left, 20);
  EXPECT_EQ(movie->Bounds().top, 40);
  // The far corner is moved before it is scaled: (176 + 10) * 2 = 372 and (144 + 20) * 2 = 328.
  // Scaling first would give 362 and 308.
  EXPECT_EQ(movie->Bounds().right, 372);
  EXPECT_EQ(movie->Bounds().bottom, 328);
}

INSTANTIATE_TEST_SUITE_P(Versions, HeaderVersion, testing::Values(0, 1));

TEST_F(BuildMovie, EveryMediaKeepsTheGivenDataReference) {
  Bytes resource = Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia())});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  const auto& refs = movie->IndexedTrack(1)->Media()->DataReferences();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].type, "alis"_4cc);
  EXPECT_EQ(refs[0].AliasPath(), kMoviePath);
}

// The fixed fields of video and sound descriptions turn into native order, while the extension
// boxes behind them stay byte for byte as the file has them. A text description is kept whole in
// file order.
TEST_F(BuildMovie, KeepsDescriptionsInTheHostsByteOrder) {
  Bytes avcC = Box("avcC").U8(1).U8(0x42).U8(0).U8(0x1E).Build();
  // The 12-byte 'avcC' box and four zero bytes make 16 bytes of extensions, so the whole
  // description is 86 + 16 = 102 bytes.
  Bytes extensions = lvtest::Concat({avcC, {0, 0, 0, 0}});
  Tables t = SmallTables();
  Box video = Trak(Tkhd(1, 320, 240),
                   Media("vide", 600, Stbl(Stsd({VideoEntry("avc1", 320, 240, extensions)}), t)));
  Bytes wave = Box("wave").Child(Box("frma").Code("samr")).Build();
  Box sound =
      Trak(Tkhd(2), Media("soun", 8000, Stbl(Stsd({SoundEntry("samr", 1, 8000, wave)}), t)));
  Box textEntry = Box("tx3g").Zeros(6).U16(1).U32(0x11223344);
  Box text = Trak(Tkhd(3), Media("text", 600, Stbl(Stsd({textEntry}), t)));
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {video, sound, text})).error, 0);

  const auto& v = movie->IndexedTrack(1)->Media()->Descriptions();
  ASSERT_EQ(v.size(), 1u);
  // Stops the test on a short description, before NativeAt reads at offsets up to 84.
  ASSERT_EQ(v[0].bytes.size(), 86 + extensions.size());
  EXPECT_EQ(NativeAt<uint32_t>(v[0].bytes, 0), 86 + extensions.size());
  EXPECT_EQ(v[0].Format(), "avc1"_4cc);
  // Width and height lie at 32 and 34 of the image description, and the colour table ID, -1 for
  // none, fills its last two bytes at 84.
  EXPECT_EQ(NativeAt<uint16_t>(v[0].bytes, 32), 320);
  EXPECT_EQ(NativeAt<uint16_t>(v[0].bytes, 34), 240);
  EXPECT_EQ(NativeAt<int16_t>(v[0].bytes, 84), -1);
  EXPECT_EQ(Bytes(v[0].bytes.begin() + 86, v[0].bytes.end()), extensions);  // as they were

  const auto& s = movie->IndexedTrack(2)->Media()->Descriptions();
  ASSERT_EQ(s.size(), 1u);
  // 36 fixed bytes and the 20 of 'wave' (its header and a 12-byte 'frma') make 56.
  EXPECT_EQ(NativeAt<uint32_t>(s[0].bytes, 0), 36 + wave.size());
  EXPECT_EQ(NativeAt<int16_t>(s[0].bytes, 24), 1);   // channels
  EXPECT_EQ(NativeAt<int16_t>(s[0].bytes, 28), -2);  // compression ID
  // The sample rate is unsigned 16.16 fixed point, hence the shift.
  EXPECT_EQ(NativeAt<uint32_t>(s[0].bytes, 32), 8000u << 16);
  EXPECT_EQ(Bytes(s[0].bytes.begin() + 36, s[0].bytes.end()), wave);

  const auto& x = movie->IndexedTrack(3)->Media()->Descriptions();
  ASSERT_EQ(x.size(), 1u);
  // Equality with the built box covers its size field as well, so not even that is swapped for
  // this format.
  EXPECT_EQ(x[0].bytes, textEntry.Build());
}

// Every table is given runs that end at different samples, so a lookup that steps one table by
// another's runs gives a wrong row.
TEST_F(BuildMovie, SamplesFollowTheTables) {
  Tables t;
  t.stts = {{2, 100}, {3, 50}};
  // Runs of (sample count, offset): sample 1 gets 0, samples 2 and 3 get 200, samples 4 and 5 get
  // 100.
  t.ctts = {{1, 0}, {2, 200}, {2, 100}};
  t.stss = {1, 4};
  t.sizes = {10, 20, 30, 40, 50};
  // Entries are (first chunk, samples per chunk, description). Chunk 1 holds samples 1 to 3 and
  // chunk 2 holds samples 4 and 5, which use the second description.
  t.stsc = {{1, 3, 1}, {2, 2, 2}};
  t.chunkOffsets = {4096, 100000};
  // depends on others, is depended on, no redundancy; then leading and independent
  t.sdtp = Bytes{0x14, 0x14, 0x14, 0xE8, 0x28};
  Box stsd = Stsd({VideoEntry("mp4v", 8, 8), VideoEntry("s263", 8, 8)});
  ASSERT_EQ(
      BuildInto(movie.get(), Moov(Mvhd(600), {Trak(Tkhd(1), Media("vide", 600, Stbl(stsd, t)))}))
          .error,
      0);
  // Each row has offset, size, decode time, duration, composition offset, flags and description.
  // Offsets add up the sizes within a chunk (4096, 4106, 4126) and start again at the next chunk.
  // The low bit of the flags marks a sample that 'stss' does not list. The top byte is the 'sdtp'
  // byte without its two highest bits, so 0xE8 of sample 4 becomes 0x28.
  ExpectSamples(*movie->IndexedTrack(1)->Media(), {
                                                      {4096, 10, 0, 100, 0, 0x14000000, 1},
                                                      {4106, 20, 100, 100, 200, 0x14000001, 1},
                                                      {4126, 30, 200, 50, 200, 0x14000001, 1},
                                                      {100000, 40, 250, 50, 100, 0x28000000, 2},
                                                      {100040, 50, 300, 50, 100, 0x28000001, 2},
                                                  });
}

TEST_F(BuildMovie, VersionOneCompositionOffsetsAreSigned) {
  Tables t = SmallTables();
  // The file stores -512 as 0xFFFFFE00. Read as unsigned it would be 4294966784.
  t.ctts = {{1, 1024}, {2, uint32_t(-512)}};
  t.cttsVersion = 1;
  Box trak = Trak(Tkhd(1), Media("vide", 600, Stbl(Stsd({VideoEntry("mp4v", 8, 8)}), t)));
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {trak})).error, 0);
  const lvp::SampleTable& table = movie->IndexedTrack(1)->Media()->Samples();
  EXPECT_EQ(table.At(1).compositionOffset, 1024);
  EXPECT_EQ(table.At(2).compositionOffset, -512);
  EXPECT_EQ(table.At(3).compositionOffset, -512);
}

TEST_F(BuildMovie, VersionZeroCompositionOffsetsAreUnsigned) {
  Tables t = SmallTables();
  // The smallest value whose sign bit is set: it must come out as 2147483648, so the table has to
  // keep offsets in more than 32 signed bits.
  t.ctts = {{3, 0x80000000u}};
  Box trak = Trak(Tkhd(1), Media("vide", 600, Stbl(Stsd({VideoEntry("mp4v", 8, 8)}), t)));
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {trak})).error, 0);
  EXPECT_EQ(movie->IndexedTrack(1)->Media()->Samples().At(2).compositionOffset, 0x80000000ll);
}

TEST_F(BuildMovie, TakesSixtyFourBitChunkOffsets) {
  Tables t = SmallTables();
  t.co64 = true;
  // Neither offset fits in 32 bits; cut to that width, the first would become 0. Sample 2 follows
  // the 100 bytes of sample 1, so the sum must be made in 64 bits too.
  t.chunkOffsets = {0x100000000ull, 0x2FFFFFF00ull};
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(t))})).error, 0);
  const lvp::SampleTable& table = movie->IndexedTrack(1)->Media()->Samples();
  EXPECT_EQ(table.At(1).dataOffset, 0x100000000ull);
  EXPECT_EQ(table.At(2).dataOffset, 0x100000000ull + 100);
  EXPECT_EQ(table.At(3).dataOffset, 0x2FFFFFF00ull);
}

// The parameter is the width in bits of each field in the compact sample size table.
struct CompactSizes : BuildMovie, testing::WithParamInterface<uint8_t> {};

TEST_P(CompactSizes, ReadEveryFieldSize) {
  Tables t;
  t.compactBits = GetParam();
  // No size is above 15, the most that 4 bits hold. The count is odd, so at 4 bits the last byte
  // is only half used. The empty fourth sample takes no room: the offsets run 64, 65, 80, 87, 87.
  t.sizes = {1, 15, 7, 0, 9};
  t.stts = {{5, 1}};
  t.stsc = {{1, 5, 1}};
  t.chunkOffsets = {64};
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(t))})).error, 0);
  const lvp::SampleTable& table = movie->IndexedTrack(1)->Media()->Samples();
  ASSERT_EQ(table.Count(), 5u);
  uint64_t offset = 64;
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(table.At(i + 1).size, t.sizes[i]);
    EXPECT_EQ(table.At(i + 1).dataOffset, offset);
    offset += t.sizes[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Bits, CompactSizes, testing::Values(4, 8, 16));

TEST_F(BuildMovie, AConstantSizeCoversEverySample) {
  Tables t;
  // One size stands for all samples and no list of sizes is stored, so the number of samples has
  // to come from constantCount.
  t.constantSize = 32;
  t.constantCount = 6;
  t.stts = {{6, 160}};
  t.stsc = {{1, 4, 1}, {2, 2, 1}};
  t.chunkOffsets = {48, 1000};
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(t))})).error, 0);
  const lvp::SampleTable& table = movie->IndexedTrack(1)->Media()->Samples();
  ASSERT_EQ(table.Count(), 6u);
  // Sample 4 is the last of the first chunk, behind three samples of 32 bytes: 48 + 96 = 144.
  // Sample 5 starts again at the second chunk's offset.
  EXPECT_EQ(table.At(4).dataOffset, 48u + 96);
  EXPECT_EQ(table.At(5).dataOffset, 1000u);
  EXPECT_EQ(table.At(6).dataOffset, 1032u);
  EXPECT_EQ(table.DecodeDuration(), 960);
  // One run for the first chunk and one for the second: nothing kept per sample.
  EXPECT_EQ(table.Chunks().ChunkCount(), 2u);
}

TEST_F(BuildMovie, PassesOverTruks) {
  // A track the translation hid, even a malformed one, is not looked into.
  Box hidden("truk");
  // The 'mdia' holds four bytes, too few for the header of a child box, so it could not be read as
  // a track's media.
  hidden.Child(Tkhd(2)).Child(Box("mdia").U32(1));
  Bytes resource =
      Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia()), hidden, Trak(Tkhd(3), SoundMedia())});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  ASSERT_EQ(movie->TrackCount(), 2u);
  // Positions have no gap where the hidden track was: the resource's track 3 is the second track.
  EXPECT_EQ(movie->IndexedTrack(1)->ID(), 1u);
  EXPECT_EQ(movie->IndexedTrack(2)->ID(), 3u);
}

TEST_F(BuildMovie, ResolvesTrackReferencesOnceEveryTrackIsThere) {
  // Track 1 names track 5, which comes later in the resource, so the reference cannot be resolved
  // while track 1 is being built.
  Box tref = Box("tref").Child(Box("dpnd").U32(5).U32(9)).Child(Box("hint").U32(5));
  Box hidden("truk");
  hidden.Child(Tkhd(9));
  Bytes resource =
      Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(), {tref}), hidden, Trak(Tkhd(5), SoundMedia())});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  const lv::TrackRecord& first = *movie->TrackByID(1);
  // Track 9 was passed over, so its reference has nothing to name.
  EXPECT_EQ(first.References().at("dpnd"_4cc), std::vector<uint32_t>{5});
  EXPECT_EQ(first.References().at("hint"_4cc), std::vector<uint32_t>{5});
  // References are kept on the track that makes them, and the track they name gets none in return.
  EXPECT_EQ(movie->TrackByID(5)->References().size(), 0u);
}

// Only the ID that clashes is changed. The new one must avoid the movie's IDs and also those of
// resource tracks not yet built: 2 looks free when track 1 arrives, but the resource's second
// track needs it, so 4 is the first that will do.
TEST_F(BuildMovie, IdsTakenByTracksTheMovieHadGetOnesTheResourceDoesNotUse) {
  movie->NewTrackWithID(1, 0, 0, 0);
  Box tref = Box("tref").Child(Box("dpnd").U32(1));
  Bytes resource =
      Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia()), Trak(Tkhd(2), SoundMedia(), {tref}),
                       Trak(Tkhd(3), SoundMedia())});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);
  ASSERT_EQ(movie->TrackCount(), 4u);
  // Position 1 is the track the movie had before; the resource's three tracks follow in their own
  // order at 2 to 4.
  uint32_t renamed = movie->IndexedTrack(2)->ID();
  EXPECT_EQ(renamed, 4u);
  EXPECT_EQ(movie->IndexedTrack(3)->ID(), 2u);
  EXPECT_EQ(movie->IndexedTrack(4)->ID(), 3u);
  // The reference names the resource's track 1, which is now track 4.
  EXPECT_EQ(movie->IndexedTrack(3)->References().at("dpnd"_4cc), std::vector<uint32_t>{renamed});
}

TEST_F(BuildMovie, KeepsUserDataOfMovieAndTrack) {
  // Items whose type starts with the byte 0xA9 hold text records: a 16-bit length, a 16-bit
  // language, then the text. This item has two, in languages 0 and 2.
  Box name("\xA9nam");
  name.U16(5).U16(0).Text("Hello").U16(7).U16(2).Text("Bonjour");
  // The type is split into two literals because a hex escape takes in every hex digit that
  // follows: in one literal the 'a' would become part of the escape. The 'n' of the name above is
  // no hex digit, so that one can stay whole.
  Box author(
      "\xA9"
      "aut");
  author.U16(2).U16(14).Text("Yo");
  Box other = Box("kywd").U32(0xDEADBEEF);
  Box broken(
      "\xA9"
      "des");
  broken.U16(9).U16(0).Text("short");  // its record passes the item's end: kept as bytes
  Box movieData = Box("udta").Children({other, name, broken});
  movieData.U32(0);  // the classic terminator
  Box trackData = Box("udta").Child(author);
  Bytes resource = Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(), {trackData}), movieData});
  ASSERT_EQ(BuildInto(movie.get(), resource).error, 0);

  const lv::UserDataRecord& data = movie->UserData();
  // The four zero bytes at the end must not count as an item. The item with the broken record does
  // count.
  ASSERT_EQ(data.Items().size(), 3u);
  const lvp::UserDataItem* kywd = data.Find("kywd"_4cc, 1);
  ASSERT_NE(kywd, nullptr);
  // The type does not start with 0xA9, so the payload is kept as raw bytes in file order.
  EXPECT_EQ(kywd->data, (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
  const lvp::UserDataItem* title = data.Find(0xA96E616Du, 1);  // ©nam
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->texts.size(), 2u);
  EXPECT_EQ(title->texts[0].language, 0);
  EXPECT_EQ(std::string(title->texts[0].text.begin(), title->texts[0].text.end()), "Hello");
  EXPECT_EQ(title->texts[1].language, 2);
  EXPECT_EQ(std::string(title->texts[1].text.begin(), title->texts[1].text.end()), "Bonjour");
  const lvp::UserDataItem* description = data.Find(0xA9646573u, 1);  // ©des
  ASSERT_NE(description, nullptr);
  EXPECT_TRUE(description->texts.empty());
  // Length, language and the five letters, 2 + 2 + 5 bytes: the whole payload is kept, not just
  // the text.
  EXPECT_EQ(description->data.size(), 9u);

  const lvp::UserDataItem* trackAuthor = movie->IndexedTrack(1)->UserData().Find(0xA9617574u, 1);
  ASSERT_NE(trackAuthor, nullptr);
  ASSERT_EQ(trackAuthor->texts.size(), 1u);
  EXPECT_EQ(trackAuthor->texts[0].language, 14);
}

TEST_F(BuildMovie, KeepsLoadSettings) {
  // Four 32-bit fields in the order start time, duration, flags, hints. The start time is signed,
  // so all bits set must come back as -1.
  Box load = Box("load").U32(uint32_t(-1)).U32(600).U32(1).U32(0x100);
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(), {load})})).error,
            0);
  const lvp::LoadSettings& settings = movie->IndexedTrack(1)->Load();
  EXPECT_EQ(settings.startTime, -1);
  EXPECT_EQ(settings.duration, 600);
  EXPECT_EQ(settings.flags, 1);
  EXPECT_EQ(settings.hints, 0x100);
}

TEST_F(BuildMovie, WithoutIntoFlagMakesANewMovie) {
  Bytes resource = Moov(Mvhd(1000), {Trak(Tkhd(1), SoundMedia())});
  ByteSource source{resource};
  auto alias = AliasOf(kMoviePath);
  lv::Movie given = movie.get();
  // The call takes its movie through this pointer and gives the result back through it. It starts
  // as the fixture's movie, so a changed pointer and an empty fixture movie together show that
  // nothing was built into the one given.
  lv::Movie result = given;
  ASSERT_EQ(lvp::HostBuildMovieFromResource(&result, 0, nullptr, &ByteSource::Read, &source,
                                            alias.get(), "alis"_4cc),
            0);
  // The new movie is not the fixture's, so it gets an owner of its own.
  lvp::MovieOwner made(result);
  ASSERT_NE(result, given);
  EXPECT_EQ(given->TrackCount(), 0u);
  EXPECT_EQ(made->TrackCount(), 1u);
  EXPECT_EQ(made->Scale(), 1000);
  EXPECT_FALSE(made->Active());
}

// Each call spoils one argument of an otherwise good set: no place for the movie, a null movie in
// that place, no read function, no alias, and a flag bit 0x2 beside 0x40. A failure therefore
// points to a single check.
TEST_F(BuildMovie, RejectsMissingArgumentsAndUnknownFlags) {
  Bytes resource = Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia())});
  ByteSource source{resource};
  auto alias = AliasOf(kMoviePath);
  lv::Movie m = movie.get();
  lv::Movie none = nullptr;
  auto read = &ByteSource::Read;
  lv::FourCC alis = "alis"_4cc;
  EXPECT_EQ(
      lvp::HostBuildMovieFromResource(nullptr, 0x40, nullptr, read, &source, alias.get(), alis),
      -50);
  EXPECT_EQ(lvp::HostBuildMovieFromResource(&none, 0x40, nullptr, read, &source, alias.get(), alis),
            -50);
  EXPECT_EQ(lvp::HostBuildMovieFromResource(&m, 0x40, nullptr, nullptr, &source, alias.get(), alis),
            -50);
  EXPECT_EQ(lvp::HostBuildMovieFromResource(&m, 0x40, nullptr, read, &source, nullptr, alis), -50);
  EXPECT_EQ(lvp::HostBuildMovieFromResource(&m, 0x42, nullptr, read, &source, alias.get(), alis),
            -50);
  // The error is also kept for a later query, here the one from the last call.
  EXPECT_EQ(lvp::HostLastMovieError(), -50);
  EXPECT_EQ(movie->TrackCount(), 0u);
  // The arguments are checked before the resource is touched: the read function was not called,
  // and the movie has no tracks.
  EXPECT_TRUE(source.reads.empty());
}

}  // namespace
