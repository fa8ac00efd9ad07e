/*
 * Imports each input, prints its output and counts its outcome, either in this process or in
 * workers. With workers, reports may come back in another order than the inputs; InOrder holds the
 * early ones until their turn, so that printing and counting follow input order. An input whose
 * worker ended without a result is turned into a named failure and takes its turn like the rest.
 */
#include "tools/lvimport/Batch.h"

#include <algorithm>
#include <utility>

#include "host/HostErrors.h"
#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/FailureReport.h"
#include "tools/lvimport/WorkerPool.h"

namespace lvimport {
namespace {

// A failure without a code of the system: the worker that imported the input ended. The input
// is reported with kInternalErr and counted under this name.
struct LostFailure {
  std::string name;
  std::string sentence;
};

// A signal is looked at first, as it means a crash; without one, a negative exit status means that
// no worker ran.
LostFailure DescribeLost(const TaskReport& report) {
  if (report.signal)
    return {"importerCrashed",
            "the importer crashed (signal " + std::to_string(report.signal) + ")"};
  if (report.exitStatus >= 0)
    return {"workerEnded", "the worker process ended without a result (exit status " +
                               std::to_string(report.exitStatus) + ")"};
  return {"workerNotStarted", "no worker process could be started"};
}

void Count(BatchTally& tally, int32_t result) {
  ++tally.files;
  if (result == 0)
    ++tally.imported;
  else
    ++tally.failures[std::string(DescribeResult(result).name)];
}

// The size is passed, so a zero byte does not cut the text; the flush keeps stdout and stderr in
// step where both go to one place.
void Write(const std::string& text, std::FILE* to) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

// Writes each input's report as soon as those of the inputs before it are written.
class InOrder {
 public:
  InOrder(const std::vector<Input>& inputs, InputImporter& importer, BatchTally& tally)
      : inputs_(inputs), importer_(importer), tally_(tally) {}

  // Each index must be reported once, as a missing one would hold back those after it. If reports
  // arrive as 1, 0, 2, the first waits, the second releases 0 and 1, and 2 is written at once.
  void Done(size_t index, TaskReport report) {
    pending_.emplace(index, std::move(report));
    // The map is sorted by index, so its first entry is the only one that can be next; a gap stops
    // the loop.
    for (auto it = pending_.begin(); it != pending_.end() && it->first == next_; ++next_) {
      WriteOne(inputs_[it->first], it->second);
      it = pending_.erase(it);
    }
  }

 private:
  void WriteOne(const Input& input, const TaskReport& report) {
    if (!report.lost) {
      Write(report.out, stdout);
      Write(report.err, stderr);
      Count(tally_, report.result);
      return;
    }
    LostFailure failure = DescribeLost(report);
    importer_.PrintLost(input, lv::kInternalErr, stdout);
    std::fflush(stdout);
    ReportFailure(stderr, input.name, failure.name, lv::kInternalErr, failure.sentence);
    // Counted here and not through Count, which would file it under the name of kInternalErr.
    ++tally_.files;
    ++tally_.failures[failure.name];
  }

  const std::vector<Input>& inputs_;
  InputImporter& importer_;
  BatchTally& tally_;
  std::map<size_t, TaskReport> pending_;
  // The lowest index not yet written; pending_ holds none below it.
  size_t next_ = 0;
};

}  // namespace

BatchTally ImportBatch(const std::vector<Input>& inputs, size_t jobs, InputImporter& importer) {
  BatchTally tally;
  if (jobs == 0) {
    for (const Input& input : inputs) Count(tally, importer.Import(input, stdout, stderr));
    return tally;
  }
  InOrder writer(inputs, importer, tally);
  RunInWorkers(
      inputs.size(), jobs,
      [&](size_t index, std::FILE* out, std::FILE* err) {
        return importer.Import(inputs[index], out, err);
      },
      [&](size_t index, TaskReport report) { writer.Done(index, std::move(report)); });
  return tally;
}

std::string SummaryLine(const BatchTally& tally) {
  size_t failed = tally.files - tally.imported;
  std::string line = std::to_string(tally.files) + (tally.files == 1 ? " file: " : " files: ") +
                     std::to_string(tally.imported) + " imported, " + std::to_string(failed) +
                     " failed";
  if (tally.failures.empty()) return line;
  std::vector<std::pair<std::string, size_t>> byCount(tally.failures.begin(), tally.failures.end());
  // Stable, so that equal counts keep the map's order by name.
  std::stable_sort(byCount.begin(), byCount.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  const char* separator = " (";
  for (const auto& [name, count] : byCount) {
    line += separator + std::to_string(count) + ' ' + name;
    separator = ", ";
  }
  return line + ')';
}

}  // namespace lvimport
