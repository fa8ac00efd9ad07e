// Tasks run by worker processes forked from this one, so that a task that crashes its process
// costs only itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace lvimport {

// What a task printed and its result code; or, for a task whose worker ended without
// reporting it, how the worker ended.
struct TaskReport {
  int32_t result = 0;
  std::string out;
  std::string err;
  bool lost = false;
  int signal = 0;       // of a lost task: the signal that ended the worker, or 0
  int exitStatus = -1;  // of a lost task: the worker's exit status, or -1 (never started)
};

// Runs in a worker: the task of that index, printing to the two streams; its result code.
using WorkerTask = std::function<int32_t(size_t index, std::FILE* out, std::FILE* err)>;
// Runs in this process, once per task, in the order the tasks finish.
using TaskDone = std::function<void(size_t index, TaskReport report)>;

// Runs tasks 0..count-1 on up to `workers` processes at once, each worker taking the next task
// when it has reported one. A worker that dies is reaped and its task reported lost; a new
// worker takes over the tasks left. Every worker has been reaped when it returns.
void RunInWorkers(size_t count, size_t workers, const WorkerTask& task, const TaskDone& done);

}  // namespace lvimport
