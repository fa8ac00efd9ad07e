/*
 * Looks for sample files folder by folder and stops at the first folder that has some, noting each
 * folder it tried. Folders placed relative to the running program come before the one fixed at
 * build time. A folder that is missing or cannot be read counts as empty, so the search goes on.
 */
#include "tools/lvimport/BundledSamples.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace lvimport {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> kNotSamples = {".sh", ".md", ".txt", ".py"};

bool IsSample(const fs::directory_entry& entry) {
  std::error_code error;
  if (!entry.is_regular_file(error)) return false;
  std::string name = entry.path().filename().string();
  std::string extension = entry.path().extension().string();
  return !name.starts_with(".") &&
         std::find(kNotSamples.begin(), kNotSamples.end(), extension) == kNotSamples.end();
}

std::vector<std::string> SamplesIn(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // An error ends the loop but keeps the files found before it; opening and advancing report
  // through the error code instead of throwing.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (IsSample(*it)) files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<fs::path> Candidates() {
  std::vector<fs::path> folders;
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, the program's own place is unknown and only the source folder is
  // tried.
  if (!error) {
    folders.push_back((program.parent_path() / LV_INSTALLED_SAMPLES).lexically_normal());
    folders.push_back(program.parent_path() / "samples");
  }
  folders.push_back(LV_SOURCE_SAMPLES);
  return folders;
}

}  // namespace

BundledSamples FindBundledSamples() {
  BundledSamples found;
  for (const fs::path& folder : Candidates()) {
    found.looked.push_back(folder.string());
    found.files = SamplesIn(folder);
    if (!found.files.empty()) {
      found.folder = folder.string();
      break;
    }
  }
  return found;
}

}  // namespace lvimport
