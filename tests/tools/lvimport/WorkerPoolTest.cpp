// Worker processes: every task reported once, a task that ends its worker reported lost with
// how it ended, and no child process left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "tools/lvimport/WorkerPool.h"

namespace {

using lvimport::RunInWorkers;
using lvimport::TaskReport;

// Runs tasks through RunInWorkers and checks the reports that come back. RunAll gathers them in a
// map by task index and fails on a second report for the same index; the tests then compare the
// map's size with the task count, which shows that none is missing. They vary the number of
// workers, the amount of output and the way a worker ends, and several finish by checking that no
// child process remains.
std::map<size_t, TaskReport> RunAll(size_t count, size_t workers,
                                    const lvimport::WorkerTask& task) {
  std::map<size_t, TaskReport> reports;
  RunInWorkers(count, workers, task, [&](size_t index, TaskReport report) {
    EXPECT_FALSE(reports.count(index)) << "task " << index << " reported twice";
    reports[index] = std::move(report);
  });
  return reports;
}

// With WNOHANG, waitpid gives 0 while a child still runs and a process ID when it collects one
// that has ended; only -1 with ECHILD means there is none of either kind. It looks at all children
// of the test process, not just the pool's.
bool NoChildLeft() {
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(WorkerPool, EveryTaskReportsWhatItPrintedAndItsResult) {
  // One worker for all ten tasks, fewer workers than tasks, and more workers than tasks.
  for (size_t workers : {1u, 3u, 16u}) {
    std::map<size_t, TaskReport> reports =
        RunAll(10, workers, [](size_t index, std::FILE* out, std::FILE* err) {
          std::fprintf(out, "out %zu\n", index);
          // Only odd tasks write here, so text that strayed between the two streams or between
          // tasks would show.
          if (index % 2) std::fprintf(err, "err %zu\n", index);
          return int32_t(-int32_t(index));
        });
    ASSERT_EQ(reports.size(), 10u) << workers;
    for (const auto& [index, report] : reports) {
      EXPECT_FALSE(report.lost);
      EXPECT_EQ(report.result, -int32_t(index));
      EXPECT_EQ(report.out, "out " + std::to_string(index) + "\n");
      EXPECT_EQ(report.err, index % 2 ? "err " + std::to_string(index) + "\n" : "");
    }
    EXPECT_TRUE(NoChildLeft()) << workers;
  }
}

// Large output crosses the socket in many reads.
TEST(WorkerPool, LongOutputArrivesWhole) {
  // Each task prints 20 times 100000 characters, 2000000 bytes in all.
  const std::string line(100000, 'x');
  std::map<size_t, TaskReport> reports = RunAll(4, 2, [&](size_t, std::FILE* out, std::FILE*) {
    for (int i = 0; i < 20; ++i) std::fputs(line.c_str(), out);
    return 0;
  });
  ASSERT_EQ(reports.size(), 4u);
  for (const auto& [index, report] : reports) EXPECT_EQ(report.out.size(), 20 * line.size());
}

TEST(WorkerPool, ATaskThatEndsItsWorkerIsLostAndTheOthersGoOn) {
  std::map<size_t, TaskReport> reports =
      RunAll(12, 3, [](size_t index, std::FILE* out, std::FILE*) -> int32_t {
        // SIGKILL cannot be caught, so task 2 never reaches its fprintf; _exit likewise stops task
        // 7 before it prints. Both must therefore report empty output.
        if (index == 2) ::raise(SIGKILL);
        if (index == 7) ::_exit(5);
        std::fprintf(out, "%zu", index);
        return 0;
      });
  ASSERT_EQ(reports.size(), 12u);
  for (const auto& [index, report] : reports) {
    EXPECT_EQ(report.lost, index == 2 || index == 7) << index;
    EXPECT_EQ(report.out, report.lost ? "" : std::to_string(index));
  }
  EXPECT_EQ(reports[2].signal, SIGKILL);
  // A signal of 0 tells an exit from a kill, and exitStatus then holds the 5 given to _exit.
  EXPECT_EQ(reports[7].signal, 0);
  EXPECT_EQ(reports[7].exitStatus, 5);
  EXPECT_TRUE(NoChildLeft());
}

// Five tasks outnumber the two workers, so reports must keep coming after both first workers have
// died.
TEST(WorkerPool, EveryWorkerCrashingStillReportsEveryTask) {
  std::map<size_t, TaskReport> reports = RunAll(5, 2, [](size_t, std::FILE*, std::FILE*) {
    ::raise(SIGKILL);
    // Never reached; it gives the lambda its return type.
    return 0;
  });
  ASSERT_EQ(reports.size(), 5u);
  for (const auto& [index, report] : reports) EXPECT_TRUE(report.lost) << index;
  EXPECT_TRUE(NoChildLeft());
}

TEST(WorkerPool, NoTasksStartNoWorker) {
  std::map<size_t, TaskReport> reports = RunAll(0, 4, [](size_t, std::FILE*, std::FILE*) {
    ADD_FAILURE() << "a task ran";
    return 0;
  });
  EXPECT_TRUE(reports.empty());
}

}  // namespace
