// The data references of a media, resolved against the file the build was given.
#include <gtest/gtest.h>

#include "tests/platform/resource/ResourceFixtures.h"

namespace {

using namespace restest;

// Checks how the data reference entries of a media are turned into references the movie can use,
// given the file the build started from. A test wraps entries in a Dinf inside a sound track,
// builds the movie, and compares type and bytes of what the media holds. Local paths come out as
// 'alis' references with a full path, other locations keep their type and text, and the build's
// note tells whether a reference leads outside the given file.
Box UrlEntry(const std::string& url, uint32_t flags = 0) {
  return Box("url ").Full(0, flags).Text(url).U8(0);
}
// The path is plain text closed by a zero byte. Flag 1 marks an entry as "the data is in this same
// file"; the default 0 means that the path counts.
Box AliasEntry(const std::string& path, uint32_t flags = 0) {
  return Box("alis").Full(0, flags).Text(path).U8(0);
}

// One entry and what it should become. The name also becomes part of the test's name, so it must
// be unique and use only letters, digits and underscores. outside is the expected note.
struct Resolution {
  const char* name;
  Box entry;
  lv::FourCC type;   // of the media's reference
  std::string text;  // its path, or its bytes up to their zero
  bool outside;
};

// References keep their text with the closing zero, so comparing against this also catches a lost
// terminator or extra bytes behind it.
Bytes Text0(const std::string& text) {
  Bytes b(text.begin(), text.end());
  b.push_back(0);
  return b;
}

// GoogleTest finds this through the namespace of Resolution and prints the case's name on failure;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const Resolution& c, std::ostream* os) {
  *os << c.name;
}

class DataReferences : public testing::TestWithParam<Resolution> {};

TEST_P(DataReferences, ResolveAgainstTheGivenFile) {
  const Resolution& r = GetParam();
  Box trak =
      Trak(Tkhd(1), Media("soun", 8000, Stbl(Stsd({SoundEntry("samr", 1, 8000)}), SmallTables()),
                          Dinf({r.entry})));
  lvp::MovieOwner movie = lvp::MakeMovie();
  Build result = BuildInto(movie.get(), Moov(Mvhd(600), {trak}));
  ASSERT_EQ(result.error, 0);
  // The note is set when the reference leads anywhere but the given file, and clear when it leads
  // back to it.
  EXPECT_EQ(result.note, r.outside ? 1 : 0);
  const auto& refs = movie->IndexedTrack(1)->Media()->DataReferences();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].type, r.type);
  EXPECT_EQ(refs[0].bytes, Text0(r.text));
}

// The given file lies in /media/clips, so "../audio/voice.amr" becomes "/media/audio/voice.amr".
// Paths are normalised before they are compared, which is why "/media/clips/../clips/phone.3gp"
// still counts as the same file. File URLs with no host or with localhost are local, and %20 is
// decoded to a space. A file URL naming another host cannot be a local path, so it stays a 'url '
// like the http one.
INSTANTIATE_TEST_SUITE_P(
    Entries, DataReferences,
    testing::Values(
        Resolution{"SelfContainedUrl", SelfReference(), "alis"_4cc, kMoviePath, false},
        Resolution{"SelfContainedAlias", Box("alis").Full(0, 1), "alis"_4cc, kMoviePath, false},
        Resolution{"FileUrlOfTheFile", UrlEntry("file:///media/clips/phone.3gp"), "alis"_4cc,
                   kMoviePath, false},
        Resolution{"LocalhostUrlOfTheFile", UrlEntry("file://localhost/media/clips/phone.3gp"),
                   "alis"_4cc, kMoviePath, false},
        Resolution{"RelativeNameOfTheFile", UrlEntry("./phone.3gp"), "alis"_4cc, kMoviePath, false},
        Resolution{"AliasOfTheFile", AliasEntry("/media/clips/../clips/phone.3gp"), "alis"_4cc,
                   kMoviePath, false},
        Resolution{"RelativeOtherFile", UrlEntry("../audio/voice.amr"), "alis"_4cc,
                   "/media/audio/voice.amr", true},
        Resolution{"EncodedFileUrl", UrlEntry("file:///data/my%20clip.mp4"), "alis"_4cc,
                   "/data/my clip.mp4", true},
        Resolution{"AliasOfAnotherFile", AliasEntry("/data/other.mov"), "alis"_4cc,
                   "/data/other.mov", true},
        Resolution{"RemoteUrl", UrlEntry("http://example.com/a.mp4"), "url "_4cc,
                   "http://example.com/a.mp4", true},
        Resolution{"FileOnAnotherHost", UrlEntry("file://server/share/a.mp4"), "url "_4cc,
                   "file://server/share/a.mp4", true},
        Resolution{"Urn", Box("urn ").Full(0, 0).Text("urn:x").U8(0), "urn "_4cc, "urn:x", true}),
    [](const testing::TestParamInfo<Resolution>& info) { return info.param.name; });

// Sample descriptions refer to these entries by position, so an outside entry must not be moved
// behind the self reference or dropped.
TEST(DataReferenceList, KeepsTheEntriesInOrder) {
  Box dinf = Dinf({UrlEntry("http://example.com/a.mp4"), SelfReference()});
  Box trak = Trak(
      Tkhd(1), Media("soun", 8000, Stbl(Stsd({SoundEntry("samr", 1, 8000)}), SmallTables()), dinf));
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {trak})).error, 0);
  const auto& refs = movie->IndexedTrack(1)->Media()->DataReferences();
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].type, "url "_4cc);
  EXPECT_EQ(refs[1].AliasPath(), kMoviePath);
}

// The 'minf' here has only a sample table. The media still ends up with one reference, to the
// given file, so its samples can be found.
TEST(DataReferenceList, WithoutDataInformationTheMediaHasTheGivenReference) {
  Box minf = Box("minf").Child(Stbl(Stsd({SoundEntry("samr", 1, 8000)}), SmallTables()));
  Box mdia = Box("mdia").Children({Mdhd(8000), Hdlr("mhlr", "soun"), minf});
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(BuildInto(movie.get(), Moov(Mvhd(600), {Trak(Tkhd(1), mdia)})).error, 0);
  const auto& refs = movie->IndexedTrack(1)->Media()->DataReferences();
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].AliasPath(), kMoviePath);
}

// The build is given data in memory and not a file, so there is no folder to resolve "voice.amr"
// against.
TEST(DataReferenceList, ARelativeNameWithoutAFileToStartFromIsKept) {
  Box trak =
      Trak(Tkhd(1), Media("soun", 8000, Stbl(Stsd({SoundEntry("samr", 1, 8000)}), SmallTables()),
                          Dinf({UrlEntry("voice.amr")})));
  ByteSource source{Moov(Mvhd(600), {trak})};
  Bytes data = {1, 2, 3};
  auto dataHandle = lvtest::OwnedHandle(lvp::NewHandleFromBytes(data.data(), 3));
  char* inner = *dataHandle;
  // The new handle holds only the address of the bytes, not a copy, so dataHandle has to stay
  // alive until the build is done.
  auto hndl = lvtest::OwnedHandle(lvp::NewHandleFromBytes(&inner, sizeof inner));
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::Movie m = movie.get();
  lv::Boolean note = 0;
  ASSERT_EQ(lvp::HostBuildMovieFromResource(&m, 0x40, &note, &ByteSource::Read, &source, hndl.get(),
                                            "hndl"_4cc),
            0);
  // The name could not be matched to the given data, so it counts as leading outside.
  EXPECT_EQ(note, 1);
  const auto& refs = movie->IndexedTrack(1)->Media()->DataReferences();
  ASSERT_EQ(refs.size(), 1u);
  // Kept as a 'url ' with the text as written, and not turned into an 'alis' with a path that was
  // made up.
  EXPECT_EQ(refs[0].type, "url "_4cc);
  EXPECT_EQ(refs[0].bytes, Text0("voice.amr"));
}

}  // namespace
