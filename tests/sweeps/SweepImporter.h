// One importer instance that a sweep reuses for every damaged copy of a fixture, as a host
// reuses an instance for its next import, and what each import must leave.
#pragma once

#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/importing/ImportService.h"
#include "tests/support/ComponentHarness.h"

namespace lvtest {

using Bytes = std::vector<uint8_t>;

class SweepImporter {
 public:
  explicit SweepImporter(lv::FourCC subtype);
  SweepImporter(const SweepImporter&) = delete;
  SweepImporter& operator=(const SweepImporter&) = delete;

  lv::OSErr OpenError() const { return instance_.OpenError(); }

  // Imports the bytes from a 'hndl' data reference into a new movie, with idle calls until the
  // importer has nothing pending; the notices it posted are dropped.
  lvp::ImportOutcome Import(const Bytes& bytes) const;

 private:
  Instance instance_;
};

// The instance, after its imports of damaged copies, imports the intact file as a new instance
// does: with the result expected and the same tracks and samples.
void ExpectImportsLikeNewInstance(const SweepImporter& used, lv::FourCC subtype, const Bytes& file,
                                  lv::ComponentResult expected);

// Result 0 and a movie that the command line can walk and print whole, or a failure with a code
// of the system's own; `what` names the damaged copy in a failure's message.
void ExpectNamedCodeOrReadableMovie(const lvp::ImportOutcome& imported, const std::string& what);

}  // namespace lvtest
