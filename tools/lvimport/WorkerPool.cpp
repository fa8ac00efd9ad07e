#include "tools/lvimport/WorkerPool.h"

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/data/UniqueFd.h"

namespace lvimport {
namespace {

// What a worker sends for each task: this, then the bytes of `out`, then those of `err`. A
// task's index goes the other way as one uint64_t.
struct FrameHeader {
  uint64_t index;
  int64_t result;
  uint64_t outSize;
  uint64_t errSize;
};

// MSG_NOSIGNAL: a peer that has died is an error here, not a SIGPIPE.
bool SendAll(int fd, const void* data, size_t size) {
  auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= size_t(n);
  }
  return true;
}

bool ReceiveAll(int fd, void* data, size_t size) {
  auto* bytes = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::read(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= size_t(n);
  }
  return true;
}

// A stream that gathers what is written to it in memory.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* Get() const { return file_; }
  // Closes the stream; what it gathered.
  std::string Take() {
    std::fclose(file_);
    file_ = nullptr;
    return data_ ? std::string(data_, size_) : std::string();
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* file_;
};

bool ServeOne(int fd, uint64_t index, const WorkerTask& task) {
  MemoryStream out, err;
  if (!out.Get() || !err.Get()) return false;
  FrameHeader header{index, task(size_t(index), out.Get(), err.Get()), 0, 0};
  std::string printed = out.Take(), errors = err.Take();
  header.outSize = printed.size();
  header.errSize = errors.size();
  return SendAll(fd, &header, sizeof header) && SendAll(fd, printed.data(), printed.size()) &&
         SendAll(fd, errors.data(), errors.size());
}

// The worker's whole life: tasks until this process closes its end. It leaves by _exit, so
// that nothing of this process's copy (its buffers, its static objects) is run down twice.
[[noreturn]] void Serve(int fd, const WorkerTask& task) {
  int status = 0;
  try {
    for (uint64_t index = 0; status == 0 && ReceiveAll(fd, &index, sizeof index);)
      if (!ServeOne(fd, index, task)) status = 1;
  } catch (...) {
    status = 1;
  }
  ::_exit(status);
}

class Worker {
 public:
  Worker(pid_t pid, lvp::UniqueFd socket) : pid_(pid), socket_(std::move(socket)) {}
  // Closing its end lets the worker leave; it is then reaped.
  ~Worker() {
    socket_.Reset();
    Reap();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  int Fd() const { return socket_.Get(); }
  std::optional<size_t> task;

  // A failed send shows as the end of the worker at the next read.
  void Give(size_t index) {
    task = index;
    uint64_t word = index;
    (void)SendAll(socket_.Get(), &word, sizeof word);
  }

  // Takes what has arrived; false when the worker has gone.
  bool Receive() {
    char buffer[1 << 16];
    ssize_t n = 0;
    do n = ::read(socket_.Get(), buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    received_.append(buffer, size_t(n));
    return true;
  }

  // The report of the task given, once all of it has arrived.
  std::optional<TaskReport> TakeReport() {
    FrameHeader header;
    if (received_.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, received_.data(), sizeof header);
    size_t size = sizeof header + header.outSize + header.errSize;
    if (received_.size() < size) return std::nullopt;
    TaskReport report;
    report.result = int32_t(header.result);
    report.out = received_.substr(sizeof header, header.outSize);
    report.err = received_.substr(sizeof header + header.outSize, header.errSize);
    received_.erase(0, size);
    task.reset();
    return report;
  }

  // The report of a task whose worker has gone.
  TaskReport Lost() {
    socket_.Reset();
    Reap();
    TaskReport report;
    report.lost = true;
    if (WIFSIGNALED(status_)) report.signal = WTERMSIG(status_);
    if (WIFEXITED(status_)) report.exitStatus = WEXITSTATUS(status_);
    return report;
  }

 private:
  void Reap() {
    if (pid_ <= 0) return;
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  pid_t pid_;
  lvp::UniqueFd socket_;
  std::string received_;
  int status_ = 0;
};

using Pool = std::vector<std::unique_ptr<Worker>>;

// Null when no process could be made.
std::unique_ptr<Worker> StartWorker(const WorkerTask& task, const Pool& pool) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  lvp::UniqueFd near(ends[0]), far(ends[1]);
  // Buffered output would otherwise be written once by each process.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return nullptr;
  if (pid == 0) {
    // The other workers' ends stay open only in this process, so that each worker sees its
    // end closed when this process closes it.
    near.Reset();
    for (const auto& other : pool) ::close(other->Fd());
    Serve(far.Get(), task);
  }
  return std::make_unique<Worker>(pid, std::move(near));
}

}  // namespace

void RunInWorkers(size_t count, size_t workers, const WorkerTask& task, const TaskDone& done) {
  Pool pool;
  size_t next = 0;
  auto giveNext = [&](Worker& worker) {
    if (next < count) worker.Give(next++);
  };
  auto startOne = [&] {
    std::unique_ptr<Worker> worker = StartWorker(task, pool);
    if (!worker) return false;
    giveNext(*worker);
    pool.push_back(std::move(worker));
    return true;
  };
  while (pool.size() < std::min(workers, count) && startOne()) {
  }
  while (!pool.empty()) {
    std::vector<pollfd> ready;
    for (const auto& worker : pool) ready.push_back({worker->Fd(), POLLIN, 0});
    if (::poll(ready.data(), ready.size(), -1) < 0) {
      if (errno == EINTR) continue;
      for (const auto& worker : pool)
        if (worker->task) done(*worker->task, worker->Lost());
      pool.clear();
      break;
    }
    for (size_t i = pool.size(); i-- > 0;) {
      if (ready[i].revents == 0) continue;
      Worker& worker = *pool[i];
      bool open = worker.Receive();
      for (;;) {
        std::optional<size_t> index = worker.task;
        std::optional<TaskReport> report = worker.TakeReport();
        if (!report) break;
        done(*index, std::move(*report));
        giveNext(worker);
      }
      if (open && worker.task) continue;
      if (worker.task) done(*worker.task, worker.Lost());
      pool.erase(pool.begin() + ptrdiff_t(i));
      if (!open && next < count) startOne();
    }
  }
  // What is left when no worker could be started.
  TaskReport notStarted;
  notStarted.lost = true;
  for (; next < count; ++next) done(next, notStarted);
}

}  // namespace lvimport
