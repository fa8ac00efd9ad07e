// What a printer writes for an import's outcome, walked as lvimport walks it: the tests of the
// printers build movies in memory and read what each printer makes of them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/importing/ImportService.h"
#include "tools/lvimport/Printer.h"

namespace lvtest {

using MakePrinter = std::unique_ptr<lvimport::Printer> (*)(std::FILE*);

inline std::string Printed(MakePrinter make, const lvp::ImportOutcome& outcome, bool listSamples) {
  std::FILE* out = std::tmpfile();
  if (!out) return "";
  {
    std::unique_ptr<lvimport::Printer> printer = make(out);
    lvimport::WalkImport("made.here", outcome, {listSamples}, *printer);
  }
  std::string text;
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) text += char(c);
  std::fclose(out);
  return text;
}

}  // namespace lvtest
