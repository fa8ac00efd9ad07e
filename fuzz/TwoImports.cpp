#include "fuzz/TwoImports.h"

#include <map>
#include <string>

#include "fuzz/FuzzSupport.h"

namespace lvfuzz {
namespace {

constexpr int32_t kWantsIdle = 0x20;
constexpr int kMostIdleCalls = 64;

struct Import {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::ComponentResult result = 0;
};

// Selector 16, then idle calls while the importer asks for them.
void ImportInto(const Importer& importer, const ImporterUnderTest& spec, const MemoryData& data,
                Import& out) {
  int32_t flags = 0;
  out.result = importer.ImportFromDataRef(data.ref(), out.movie.get(), spec.inFlags, &flags);
  if (out.result == 0 && (flags & kWantsIdle))
    out.result = importer.IdleUntilComplete(kMostIdleCalls);
  UseMovie(*out.movie);
}

MovieSummary FreshSummary(const ImporterUnderTest& spec) {
  MemoryData good(SourceFile(spec.goodFile));
  Import fresh;
  {
    Importer importer(spec.subtype, spec.manufacturer);
    ImportInto(importer, spec, good, fresh);
  }
  Require(fresh.result == 0, "a fresh instance imports the good file", fresh.result);
  return Summarise(*fresh.movie);
}

}  // namespace

void ImportTwice(const ImporterUnderTest& spec, std::span<const uint8_t> input) {
  static std::map<std::string, MovieSummary> fresh;
  auto known = fresh.find(spec.goodFile);
  if (known == fresh.end()) known = fresh.emplace(spec.goodFile, FreshSummary(spec)).first;
  const MovieSummary& expected = known->second;
  // The data and the movies outlive the instance, which may keep a data handler on the data
  // and a fragment import of the movie until it closes.
  MemoryData data(input);
  MemoryData good(SourceFile(spec.goodFile));
  Import first;
  Import second;
  {
    Importer importer(spec.subtype, spec.manufacturer);
    ImportInto(importer, spec, data, first);
    ImportInto(importer, spec, good, second);
  }
  Require(second.result == 0, "the instance imports the good file next", second.result);
  Require(Summarise(*second.movie) == expected,
          "the good file gives the movie a fresh instance gives");
  ForgetNotices();
}

}  // namespace lvfuzz
