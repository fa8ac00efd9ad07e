// The host's own form round-trips: every real file that imports, written as .mov, imports again
// to the movie that was written, field by field and every description byte, and that movie
// written again gives the same file byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/FourCCs.h"
#include "fuzz/MovieComparison.h"
#include "platform/components/ComponentManager.h"
#include "platform/export/MovieExport.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Files in those folders that are no movie or whose formats no importer reads yet.
const std::vector<std::string> kPassedOver = {"README.md", "amr_wb.3gp", "h263_amr_wb.3gp",
                                              "mp4v_opus.mp4"};

std::vector<fs::path> RealFiles() {
  std::vector<fs::path> files;
  const fs::path fixtures = fs::path(LV_SOURCE_DIR) / "tests/data";
  for (const fs::path& folder : {fs::path(LV_SHARED_MEDIA_DIR), fixtures / "3gpp",
                                 fixtures / "fragmented", fixtures / "mov"}) {
    std::error_code absent;  // the shared media may not be here
    for (const auto& entry : fs::directory_iterator(folder, absent)) {
      std::string name = entry.path().filename().string();
      if (std::find(kPassedOver.begin(), kPassedOver.end(), name) == kPassedOver.end())
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

lvp::ImportOutcome Import(const std::string& path) {
  lvp::ImportRequest request;
  request.path = path;
  return lvp::ImportFile(request);
}

lv::OSErr Write(const lv::MovieRecord& movie, const std::string& path) {
  lvp::ExportRequest request;
  request.path = path;
  return lvp::ExportMovie(movie, request).result;
}

class HostFormRoundTrip : public testing::TestWithParam<fs::path> {
 protected:
  static void SetUpTestSuite() {
    std::string message;
    ASSERT_EQ(lvp::RegisterManifest(lvp::DefaultManifestPath(), &message), 0) << message;
  }
};

TEST_P(HostFormRoundTrip, TheWrittenFileImportsToTheMovieWritten) {
  lvp::ImportOutcome source = Import(GetParam().string());
  ASSERT_EQ(source.result, 0);
  lvtest::TempDir folder;
  std::string first = folder.File("first.mov");
  ASSERT_EQ(Write(*source.movie, first), 0);
  lvp::ImportOutcome back = Import(first);
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(lvfuzz::FirstDifference(*source.movie, *back.movie, {.everyField = true}), "");

  std::string second = folder.File("second.mov");
  ASSERT_EQ(Write(*back.movie, second), 0);
  EXPECT_TRUE(lvtest::FileContents(first) == lvtest::FileContents(second))
      << "the movie read back writes another file";
}

std::string CaseName(const testing::TestParamInfo<fs::path>& info) {
  std::string name =
      info.param.parent_path().filename().string() + "_" + info.param.filename().string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(RealFiles, HostFormRoundTrip, testing::ValuesIn(RealFiles()), CaseName);

// What no real file here has: load settings, a host language without an ISO code, a layer, a
// turned matrix, a reference, texts in two languages and an item of bytes. (Texts are kept as
// such only under the international text types, those of a leading 0xA9: the form tells them
// from bytes by nothing else.)
TEST_F(HostFormRoundTrip, WhatTheHostHoldsBeyondTheFilesComesBack) {
  using namespace lv::fourcc_literals;
  lvp::MovieOwner movie = lvp::MakeMovie();
  const std::vector<uint8_t> description = {0, 0, 0, 16, 't', 'x', '3', 'g',
                                            0, 0, 0, 0,  0,   0,   0,   1};
  const std::vector<uint8_t> samples = {0, 2, 'h', 'i', 0, 2, 'h', 'o'};
  lv::MatrixRecord turned = {{{0, 0x10000, 0}, {-0x10000, 0, 0}, {0x600000, 0, 0x40000000}}};
  for (int i = 0; i < 2; ++i) {
    lv::TrackRecord& track = movie->NewTrack(0x600000, 0x400000, 0x80);
    lv::MediaRecord* media = nullptr;
    ASSERT_EQ(track.CreateMedia(lv::handler::kText, 1000, media), 0);
    media->SetLanguage(int16_t(94 + i));
    ASSERT_EQ(media->AppendSampleBytes(description, samples, 2, 500, 0), 0);
    ASSERT_EQ(track.InsertMediaSegment(0, 0, media->DecodeDuration(), lvp::kNormalRate), 0);
    track.SetLayer(int16_t(-1 - i));
    track.SetMatrix(turned);
    track.SetLoad({-1, 600, 1, 0x100});
  }
  movie->IndexedTrack(2)->AddReference("chap"_4cc, *movie->IndexedTrack(1));
  const std::vector<uint8_t> hello = {'h', 'e', 'l', 'l', 'o'};
  ASSERT_EQ(movie->UserData().SetText(0xA96E616Du, 1, 0, hello), 0);  // '©nam'
  ASSERT_EQ(movie->UserData().SetText(0xA96E616Du, 1, 14, hello), 0);
  movie->IndexedTrack(1)->UserData().AddItem("name"_4cc, hello);

  lvtest::TempDir folder;
  ASSERT_EQ(Write(*movie, folder.File("made.mov")), 0);
  lvp::ImportOutcome back = Import(folder.File("made.mov"));
  ASSERT_EQ(back.result, 0);
  EXPECT_EQ(lvfuzz::FirstDifference(*movie, *back.movie, {.everyField = true}), "");
}

}  // namespace
