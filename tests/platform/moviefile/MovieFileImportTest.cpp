// The import of movie files in the host's form through the import service, as an application
// imports them: compressed movie boxes, media data in other files, and the notices of what
// cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/NoticeCodes.h"
#include "platform/components/ComponentManager.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "platform/moviefile/MovieFileImport.h"
#include "tests/platform/moviefile/MovieFileFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using lvtest::Box;
using lvtest::Bytes;
namespace fs = std::filesystem;

lvp::ImportOutcome Import(const std::string& path) {
  lvp::ImportRequest request;
  request.path = path;
  return lvp::ImportFile(request);
}

// The offset of the first box of this type in the file, as its header starts.
uint64_t OffsetOf(const Bytes& file, const std::string& type) {
  auto at = std::search(file.begin(), file.end(), type.begin(), type.end());
  EXPECT_NE(at, file.end()) << type;
  return uint64_t(at - file.begin()) - 4;
}

struct SampleFacts {
  uint64_t offset;
  uint32_t size;
  int64_t duration;
  bool operator==(const SampleFacts&) const = default;
};

std::vector<SampleFacts> SamplesOf(const lv::MediaRecord& media) {
  std::vector<SampleFacts> samples;
  for (const lvp::Sample& s : media.AllSamples())
    samples.push_back({s.dataOffset, s.size, s.duration});
  return samples;
}

TEST(MovieFileImport, ACompressedMovieBoxImportsAsTheMovieBoxItHolds) {
  lvtest::TempDir folder;
  const Bytes moov = movtest::SoundMovie();
  lvp::ImportOutcome plain = Import(folder.Write("plain.mov", movtest::SoundFile(moov)));
  lvp::ImportOutcome packed =
      Import(folder.Write("packed.mov", movtest::SoundFile(movtest::Compressed(moov))));
  ASSERT_EQ(plain.result, 0);
  ASSERT_EQ(packed.result, 0);
  ASSERT_NE(packed.component, nullptr);
  EXPECT_EQ(packed.component->name, "MovieFileReader");
  EXPECT_TRUE(packed.notices.empty());
  ASSERT_EQ(packed.movie->TrackCount(), 1u);
  const lv::MediaRecord& media = *packed.movie->IndexedTrack(1)->Media();
  const lv::MediaRecord& expected = *plain.movie->IndexedTrack(1)->Media();
  EXPECT_EQ(SamplesOf(media), SamplesOf(expected));
  EXPECT_EQ(SamplesOf(media),
            (std::vector<SampleFacts>{{1000, 100, 512}, {1100, 200, 512}, {5000, 300, 512}}));
  ASSERT_EQ(media.Descriptions().size(), 1u);
  EXPECT_EQ(media.Descriptions()[0].bytes, expected.Descriptions()[0].bytes);
  EXPECT_EQ(packed.movie->Scale(), 600);
}

struct Malformed {
  std::string name;
  Bytes moov;
  std::string path;    // of the box that stopped the import
  std::string reason;  // its name
  std::string at;      // the box of the file whose offset the notice gives
};

TEST(MovieFileImport, NamesTheBoxThatStopsItAtItsOffsetInTheFile) {
  using namespace restest;
  const Bytes badEdits =
      Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia(), {Elst({{1000, 0, 0x10000}}, 2)})});
  const Malformed cases[] = {
      {"an edit list of the movie box", badEdits, "moov/trak[1]/edts/elst", "wrongVersion", "elst"},
      {"a compressed movie box of another compression", movtest::Compressed(badEdits, "lzss"),
       "moov/cmov/dcom", "badValue", "dcom"},
      // Offsets within inflated bytes have no place in the file: the compressed box's is given.
      {"an edit list of a compressed movie box", movtest::Compressed(badEdits),
       "moov/trak[1]/edts/elst", "wrongVersion", "moov"},
  };
  lvtest::TempDir folder;
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = movtest::SoundFile(c.moov);
    lvp::ImportOutcome outcome = Import(folder.Write("bad.mov", file));
    EXPECT_EQ(outcome.result, lv::kInvalidMovieResource);
    EXPECT_EQ(outcome.movie->TrackCount(), 0u);
    ASSERT_EQ(outcome.notices.size(), 1u);
    const lvp::Notice& notice = outcome.notices[0];
    EXPECT_EQ(notice.code, lv::kMalformedBox);
    EXPECT_EQ(notice.severity, lv::kSeverityWarning);
    ASSERT_EQ(notice.texts.size(), 4u);
    EXPECT_EQ(notice.texts[0], c.path);
    // The file's movie box comes after 6000 bytes of other boxes.
    uint64_t at = c.at == "moov" ? 6000 : OffsetOf(file, c.at);
    EXPECT_EQ(notice.texts[1], std::to_string(at));
    EXPECT_EQ(notice.texts[2], c.reason);
  }
}

TEST(MovieFileImport, AFileWithoutAMovieBoxHasNoMovie) {
  lvtest::TempDir folder;
  Bytes file = lvtest::Concat({movtest::FileType(), Box("mdat").Zeros(64).Build()});
  lvp::ImportOutcome outcome = Import(folder.Write("empty.mov", file));
  EXPECT_EQ(outcome.result, lv::kNoMovieFound);
  ASSERT_NE(outcome.component, nullptr);
  EXPECT_EQ(outcome.component->name, "MovieFileReader");
}

// A movie of two sound tracks: the first's samples in the movie's own file, the second's in the
// file that `reference` names.
Bytes TwoFileMovie(const Box& reference) {
  using namespace restest;
  Box elsewhere = Media("soun", 8000, Stbl(Stsd({SoundEntry("samr", 1, 8000)}), SmallTables()),
                        Dinf({reference}));
  return Moov(Mvhd(600), {Trak(Tkhd(1), SoundMedia()), Trak(Tkhd(2), elsewhere)});
}

Box Alias(const std::string& path) {
  return Box("alis").Full(0, 0).Text(path).U8(0);
}
Box Url(const std::string& location) {
  return Box("url ").Full(0, 0).Text(location).U8(0);
}

struct Elsewhere {
  std::string name;
  Box reference;
};

TEST(MovieFileImport, FindsMediaDataInAnotherFileFromTheMoviesFolder) {
  lvtest::TempDir folder;
  fs::create_directories(folder.File("media"));
  const std::string data = folder.File("media/speech.dat");
  const Elsewhere cases[] = {
      {"a relative path", Alias("media/speech.dat")},
      {"a relative URL", Url("media/speech.dat")},
      {"a file URL", Url("file://" + data)},
  };
  for (const Elsewhere& c : cases) {
    SCOPED_TRACE(c.name);
    std::string movie = folder.Write("clip.mov", movtest::SoundFile(TwoFileMovie(c.reference)));
    // There, the data are found; missing, the track stays without them and a notice says so.
    for (bool present : {true, false}) {
      SCOPED_TRACE(present ? "present" : "missing");
      if (present) {
        folder.Write("media/speech.dat", Bytes(6000, 0));
      } else {
        fs::remove(data);
      }
      lvp::ImportOutcome outcome = Import(movie);
      ASSERT_EQ(outcome.result, 0);
      ASSERT_EQ(outcome.movie->TrackCount(), 2u);
      const lv::TrackRecord& track = *outcome.movie->TrackByID(2);
      const lv::MediaRecord& media = *track.Media();
      ASSERT_EQ(media.DataReferences().size(), 1u);
      EXPECT_EQ(media.DataReferences()[0].AliasPath(), fs::path(data).lexically_normal().string());
      EXPECT_EQ(media.Samples().Count(), 3u);
      EXPECT_EQ(outcome.movie->TrackByID(1)->Media()->DataReferences()[0].AliasPath(), movie);
      if (present) {
        EXPECT_TRUE(outcome.notices.empty());
        continue;
      }
      ASSERT_EQ(outcome.notices.size(), 1u);
      EXPECT_EQ(outcome.notices[0].code, lv::kMediaDataMissing);
      EXPECT_EQ(outcome.notices[0].severity, lv::kSeverityWarning);
      EXPECT_EQ(outcome.notices[0].texts, (std::vector<std::string>{"2", data}));
    }
  }
}

}  // namespace
