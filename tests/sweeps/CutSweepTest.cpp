// Every fixture cut short at many lengths imports without fault: each cut gives a movie that can
// be read whole or an error of the system's own, and the instance that imported all the cuts
// still imports the whole file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/FileContents.h"
#include "tests/sweeps/SweepFixtures.h"
#include "tests/sweeps/SweepImporter.h"

namespace lvtest {
namespace {

// Every length up to this is cut, and beyond it lengths around the file's structure.
constexpr size_t kEveryLengthBound = 1024;
constexpr size_t kEvenCuts = 32;

class CutSweep : public testing::TestWithParam<SweepFixture> {};

TEST_P(CutSweep, EveryCutImportsOrFailsByName) {
  Bytes file = FileBytes(PathOf(GetParam()));
  ASSERT_FALSE(file.empty()) << PathOf(GetParam()) << " is missing";
  SweepImporter importer(GetParam().importer);
  ASSERT_EQ(importer.OpenError(), 0);
  std::vector<size_t> places = GetParam().layout->places(file);
  for (size_t length : CutLengths(file.size(), kEveryLengthBound, places, kEvenCuts)) {
    Bytes cut(file.begin(), file.begin() + ptrdiff_t(length));
    ExpectNamedCodeOrReadableMovie(importer.Import(cut), "cut to " + std::to_string(length));
    if (HasFailure()) return;
  }
  ExpectImportsLikeNewInstance(importer, GetParam().importer, file, GetParam().intactResult);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CutSweep, testing::ValuesIn(AllSweepFixtures()),
                         SweepTestName<testing::TestParamInfo<SweepFixture>>);

}  // namespace
}  // namespace lvtest
