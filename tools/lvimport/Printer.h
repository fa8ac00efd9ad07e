// The two ways the command line shows what it found: a tree for people, JSON lines for tools.
#pragma once

#include <cstdio>
#include <memory>

#include "tools/lvimport/ComponentList.h"
#include "tools/lvimport/MovieWalk.h"

namespace lvimport {

class Printer : public MovieSink {
 public:
  virtual void Component(const ComponentFacts& component) = 0;
};

// One JSON object per file or component, one per line, streamed as the walk goes.
std::unique_ptr<Printer> MakeJsonPrinter(std::FILE* out);
// An indented tree.
std::unique_ptr<Printer> MakeTreePrinter(std::FILE* out);
// A line per file and a line per track: its kind, codec, stream facts, duration and language.
std::unique_ptr<Printer> MakeSummaryPrinter(std::FILE* out);

}  // namespace lvimport
