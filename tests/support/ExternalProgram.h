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
#include <vector>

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

// The fields ffprobe gives of each stream of the file for its -show_entries argument
// ("stream=codec_name,width:stream_tags=timecode" gives "codec_name", "width" and
// "tag:timecode"), in stream order; none when ffprobe fails.
using StreamFields = std::map<std::string, std::string>;
inline std::optional<std::vector<StreamFields>> ProbeStreamFields(
    const std::filesystem::path& ffprobe, const std::filesystem::path& file,
    const std::string& entries) {
  CommandResult probe =
      RunCommand(ShellQuoted(ffprobe.string()) + " -v error -show_entries " + ShellQuoted(entries) +
                 " -of compact " + ShellQuoted(file.string()));
  if (probe.exitStatus != 0) return std::nullopt;
  std::vector<StreamFields> streams;
  std::stringstream lines(probe.output);
  for (std::string line; std::getline(lines, line);) {
    ProbeLine parsed = ParseProbeLine(line);
    if (parsed.section == "stream") streams.push_back(parsed.fields);
  }
  return streams;
}

}  // namespace lvtest
