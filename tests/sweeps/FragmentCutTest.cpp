// A fragmented file cut inside one of its fragments keeps every complete fragment before it:
// each track of the cut file's movie begins with all the samples that the whole file's movie
// has from the fragments before the cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/movie/Media.h"
#include "platform/movie/Movie.h"
#include "tests/support/FileContents.h"
#include "tests/sweeps/SweepFixtures.h"
#include "tests/sweeps/SweepImporter.h"

namespace lvtest {
namespace {

std::vector<lvp::Sample> SamplesOf(const lv::TrackRecord& track) {
  std::vector<lvp::Sample> samples;
  if (track.Media())
    for (const lvp::Sample& s : track.Media()->AllSamples()) samples.push_back(s);
  return samples;
}

bool SameSample(const lvp::Sample& a, const lvp::Sample& b) {
  return a.dataOffset == b.dataOffset && a.size == b.size && a.decodeTime == b.decodeTime &&
         a.duration == b.duration && a.compositionOffset == b.compositionOffset &&
         a.flags == b.flags && a.descriptionIndex == b.descriptionIndex && a.sync == b.sync;
}

// Cuts inside the fragment from `start` to `end`: at its start, in its 'moof' header and
// payload, where its 'moof' ends, and in its media data.
std::vector<size_t> CutsInside(size_t start, size_t moofEnd, size_t end) {
  std::vector<size_t> cuts = {start,   start + 1,           start + 8, (start + moofEnd) / 2,
                              moofEnd, (moofEnd + end) / 2, end - 1};
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

// Each track of `cut` begins with the samples of the same track of `whole` whose data lie
// before `fragmentStart`.
void ExpectFragmentsBeforeKept(const lv::MovieRecord& cut, const lv::MovieRecord& whole,
                               size_t fragmentStart, const std::string& what) {
  ASSERT_EQ(cut.TrackCount(), whole.TrackCount()) << what;
  for (size_t i = 1; i <= whole.TrackCount(); ++i) {
    std::vector<lvp::Sample> want = SamplesOf(*whole.IndexedTrack(i));
    std::vector<lvp::Sample> got = SamplesOf(*cut.IndexedTrack(i));
    size_t before = size_t(std::count_if(want.begin(), want.end(), [&](const lvp::Sample& s) {
      return s.dataOffset + s.size <= fragmentStart;
    }));
    ASSERT_GE(got.size(), before) << what << ", track " << i;
    for (size_t n = 0; n < before; ++n)
      ASSERT_TRUE(SameSample(got[n], want[n])) << what << ", track " << i << ", sample " << n + 1;
  }
}

class FragmentCut : public testing::TestWithParam<SweepFixture> {};

TEST_P(FragmentCut, KeepsEveryCompleteFragmentBeforeTheCut) {
  Bytes file = FileBytes(PathOf(GetParam()));
  ASSERT_FALSE(file.empty()) << PathOf(GetParam()) << " is missing";
  std::vector<BoxSpan> moofs = TopLevel(BoxesOf(file), "moof");
  ASSERT_GE(moofs.size(), 2u) << "the file has too few fragments to cut between them";
  SweepImporter importer(GetParam().importer);
  lvp::ImportOutcome whole = importer.Import(file);
  ASSERT_EQ(whole.result, 0);
  for (size_t n = 0; n < moofs.size(); ++n) {
    size_t end = n + 1 < moofs.size() ? moofs[n + 1].offset : file.size();
    for (size_t length : CutsInside(moofs[n].offset, moofs[n].End(), end)) {
      std::string what = "fragment " + std::to_string(n + 1) + " cut to " +
                         std::to_string(length - moofs[n].offset) + " bytes";
      lvp::ImportOutcome cut = importer.Import(Bytes(file.begin(), file.begin() + length));
      ASSERT_EQ(cut.result, 0) << what;
      ASSERT_NO_FATAL_FAILURE(
          ExpectFragmentsBeforeKept(*cut.movie, *whole.movie, moofs[n].offset, what));
    }
  }
  ExpectImportsLikeNewInstance(importer, GetParam().importer, file, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FragmentCut, testing::ValuesIn(FragmentedSweepFixtures()),
                         SweepTestName<testing::TestParamInfo<SweepFixture>>);

}  // namespace
}  // namespace lvtest
