// Running the independent programs that tests and benchmarks compare with (ffprobe, ffmpeg):
// finding them on the PATH, quoting their arguments for the shell, taking their output, and
// reading ffprobe's compact output.
#pragma once

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace lvtest {

inline std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

inline std::string ShellQuoted(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CommandResult {
  bool ran = false;     // the shell could be started
  int exitStatus = -1;  // the command's exit status; -1 when it did not exit normally
  std::string output;   // what it wrote to its standard output
};

// Runs a shell command line and takes all it writes.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
  if (!pipe) return result;
  result.ran = true;
  char buffer[65536];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
    result.output.append(buffer, n);
  int status = ::pclose(pipe.release());
  if (status != -1 && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

// One section line of ffprobe's compact output: "packet|size=13|pos=6" and the like. Parts
// without '=' (nested section names) are left out.
struct ProbeLine {
  std::string section;
  std::map<std::string, std::string> fields;
};

inline ProbeLine ParseProbeLine(const std::string& line) {
  ProbeLine parsed;
  std::stringstream parts(line);
  std::getline(parts, parsed.section, '|');
  for (std::string field; std::getline(parts, field, '|');) {
    size_t equals = field.find('=');
    if (equals != std::string::npos)
      parsed.fields[field.substr(0, equals)] = field.substr(equals + 1);
  }
  return parsed;
}

}  // namespace lvtest
