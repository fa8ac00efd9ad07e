/*
 * Expands the command line's arguments into a flat list of inputs, in argument order. Standard
 * input is read whole into memory here, while files are only named and not opened. An argument
 * that gives nothing to import becomes a problem sentence, and the loop goes on with the next one.
 */
#include "tools/lvimport/Inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace lvimport {
namespace {

namespace fs = std::filesystem;

// False with errno set when the read fails.
bool ReadToEnd(int fd, std::vector<uint8_t>& bytes) {
  uint8_t buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      // A signal can interrupt a read before any byte arrives; that is no failure, so the read is
      // tried again.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

template <class Iterator>
std::error_code ListFiles(const fs::path& folder, std::vector<std::string>& files) {
  std::error_code error;
  for (Iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // A separate error code, so that an entry whose kind cannot be told is skipped without ending
    // the loop.
    std::error_code kindError;
    if (it->is_regular_file(kindError)) files.push_back(it->path().string());
  }
  return error;
}

}  // namespace

InputList ExpandInputs(const std::vector<std::string>& arguments, bool recursive,
                       int standardInput) {
  InputList list;
  bool inputRead = false;
  for (const std::string& argument : arguments) {
    if (argument == kStandardInput) {
      if (inputRead) {
        list.problems.push_back("-: standard input can be read only once");
        continue;
      }
      // Set before the read, so that a failed read, too, uses up the one chance.
      inputRead = true;
      std::vector<uint8_t> bytes;
      if (!ReadToEnd(standardInput, bytes)) {
        list.problems.push_back(std::string("-: standard input cannot be read: ") +
                                std::strerror(errno));
        continue;
      }
      list.inputs.push_back({argument, std::move(bytes)});
      continue;
    }
    std::error_code kindError;
    // A path that does not exist or cannot be examined is no folder either, and goes on as a file.
    if (!fs::is_directory(argument, kindError)) {
      list.inputs.push_back({argument, std::nullopt});
      continue;
    }
    std::vector<std::string> files;
    std::error_code error = recursive ? ListFiles<fs::recursive_directory_iterator>(argument, files)
                                      : ListFiles<fs::directory_iterator>(argument, files);
    // A listing that fails midway also drops the files it had found.
    if (error) {
      list.problems.push_back(argument + ": the folder cannot be read: " + error.message());
      continue;
    }
    if (files.empty())
      list.problems.push_back(argument + ": the folder holds no file to import" +
                              (recursive ? "" : " (-r reads its subfolders too)"));
    std::sort(files.begin(), files.end());
    for (std::string& file : files) list.inputs.push_back({std::move(file), std::nullopt});
  }
  return list;
}

}  // namespace lvimport
