#include "tests/tools/lvimport/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "tests/support/TempDir.h"

extern char** environ;

namespace lvtest {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A pseudo-terminal: the child writes to its far end, the test reads the near one.
class Terminal {
 public:
  Terminal() {
    near_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (near_ < 0 || grantpt(near_) != 0 || unlockpt(near_) != 0) return;
    if (const char* name = ptsname(near_)) farName_ = name;
    // Held open here too, so that the near end does not read as closed before the child has
    // opened the far one, nor after it has gone.
    far_ = open(farName_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Terminal() {
    if (far_ >= 0) close(far_);
    if (near_ >= 0) close(near_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Ready() const { return far_ >= 0; }
  const std::string& FarName() const { return farName_; }

  // Takes what has been written so far, waiting up to `timeoutMs` for the first of it.
  void Drain(std::string& into, int timeoutMs) {
    pollfd ready{near_, POLLIN, 0};
    char buffer[4096];
    while (poll(&ready, 1, timeoutMs) > 0 && (ready.revents & POLLIN)) {
      ssize_t n = read(near_, buffer, sizeof buffer);
      if (n <= 0) break;
      into.append(buffer, size_t(n));
      timeoutMs = 0;
    }
  }

 private:
  int near_ = -1;
  int far_ = -1;
  std::string farName_;
};

// The far end of a pipe for the child's standard input, and the near end that feeds it.
struct InputPipe {
  int near = -1;
  int far = -1;
  ~InputPipe() {
    if (near >= 0) close(near);
    if (far >= 0) close(far);
  }
};

// Standard output and error go to files, so that neither pipe can fill up and stall the child;
// a terminal is read while the child runs, for the same reason.
ProgramResult Run(const std::vector<std::string>& arguments, ErrorOutput errorOutput,
                  const std::vector<uint8_t>* input) {
  TempDir folder;
  std::string outPath = folder.File("out");
  std::string errPath = folder.File("err");
  std::optional<Terminal> terminal;
  if (errorOutput == ErrorOutput::kTerminal) {
    terminal.emplace();
    if (!terminal->Ready()) return {-1, "", "no pseudo-terminal"};
    errPath = terminal->FarName();
  }
  InputPipe pipe;
  if (input) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return {-1, "", "no pipe"};
    pipe.far = ends[0];
    pipe.near = ends[1];
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                   terminal ? O_RDWR | O_NOCTTY : O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (input) posix_spawn_file_actions_adddup2(&actions, pipe.far, 0);
  std::vector<std::string> words = {LVIMPORT_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ProgramResult result;
  int spawned = posix_spawn(&pid, LVIMPORT_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.err = "cannot start " LVIMPORT_PROGRAM;
    return result;
  }
  if (input) {
    close(std::exchange(pipe.far, -1));
    // A child that stops reading early makes the write fail, not this process end.
    signal(SIGPIPE, SIG_IGN);
    for (size_t written = 0; written < input->size();) {
      ssize_t n = write(pipe.near, input->data() + written, input->size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += size_t(n);
    }
    close(std::exchange(pipe.near, -1));
  }
  int status = 0;
  for (pid_t done = 0; done != pid;) {
    done = waitpid(pid, &status, terminal ? WNOHANG : 0);
    if (done < 0 && errno != EINTR) break;
    if (terminal) terminal->Drain(result.err, done == pid ? 0 : 20);
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadAll(outPath);
  if (!terminal) result.err = ReadAll(errPath);
  return result;
}

}  // namespace

ProgramResult RunLvimport(const std::vector<std::string>& arguments, ErrorOutput errorOutput) {
  return Run(arguments, errorOutput, nullptr);
}

ProgramResult RunLvimportWithInput(const std::vector<std::string>& arguments,
                                   const std::vector<uint8_t>& input) {
  return Run(arguments, ErrorOutput::kFile, &input);
}

}  // namespace lvtest
