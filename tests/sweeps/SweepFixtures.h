// The fixtures that the sweeps damage, the importer of each, and the places in each that its
// parsers read first: box headers in movie files, frame headers in AMR files, markup in TeXML.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "tests/support/FileTestName.h"
#include "tests/support/RealFileSource.h"
#include "tests/sweeps/FixtureLayout.h"

namespace lvtest {

// How to find a kind of file's structure: the offsets where it begins and ends, which cuts go
// around, and the bytes that the importer reads first to find it, which are changed.
// For fragmented files both are found in the first fragments only, and the copies with a byte
// changed hold only those: later fragments are read by the same code.
struct Layout {
  std::vector<size_t> (*places)(const Bytes& file);
  std::vector<size_t> (*structureBytes)(const Bytes& file);
  size_t (*changedCopyLength)(const Bytes& file);
};
extern const Layout kBoxLayout;     // ISO base media boxes
extern const Layout kAmrLayout;     // the magic and the first frame headers of AMR speech
extern const Layout kMarkupLayout;  // the markup characters of an XML document

struct SweepFixture {
  Source source;
  const char* folder;  // under tests/data, for a fixture
  const char* name;
  lv::FourCC importer;
  const Layout* layout;
  lv::ComponentResult intactResult = 0;  // of an import of the whole file
};

const std::vector<SweepFixture>& AllSweepFixtures();
// The fragmented movie files among them.
std::vector<SweepFixture> FragmentedSweepFixtures();

std::filesystem::path PathOf(const SweepFixture& fixture);

inline void PrintTo(const SweepFixture& fixture, std::ostream* os) {
  *os << fixture.name;
}

template <class Info>
std::string SweepTestName(const Info& info) {
  return FileTestName(info.param.name);
}

}  // namespace lvtest
