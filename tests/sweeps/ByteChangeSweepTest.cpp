// Every fixture with one byte changed where its parsers read first (box sizes and types and the
// fields that open each box's payload, AMR frame headers, TeXML markup) imports without fault:
// a movie that can be read whole or an error of the system's own, and the instance still
// imports the intact file afterwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FileContents.h"
#include "tests/sweeps/SweepFixtures.h"
#include "tests/sweeps/SweepImporter.h"

namespace lvtest {
namespace {

class ByteChangeSweep : public testing::TestWithParam<SweepFixture> {};

TEST_P(ByteChangeSweep, EveryChangedByteImportsOrFailsByName) {
  Bytes file = FileBytes(PathOf(GetParam()));
  ASSERT_FALSE(file.empty()) << PathOf(GetParam()) << " is missing";
  SweepImporter importer(GetParam().importer);
  ASSERT_EQ(importer.OpenError(), 0);
  Bytes changed(file.begin(), file.begin() + ptrdiff_t(GetParam().layout->changedCopyLength(file)));
  for (ByteChange change : ChangesAt(file, GetParam().layout->structureBytes(file))) {
    changed[change.offset] = change.value;
    ExpectNamedCodeOrReadableMovie(
        importer.Import(changed),
        "byte " + std::to_string(change.offset) + " set to " + std::to_string(change.value));
    changed[change.offset] = file[change.offset];
    if (HasFailure()) return;
  }
  ExpectImportsLikeNewInstance(importer, GetParam().importer, file, GetParam().intactResult);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ByteChangeSweep, testing::ValuesIn(AllSweepFixtures()),
                         SweepTestName<testing::TestParamInfo<SweepFixture>>);

}  // namespace
}  // namespace lvtest
