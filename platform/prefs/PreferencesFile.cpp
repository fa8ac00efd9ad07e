/*
 * Loads the whole file, within a size limit, and parses it into a map at each look-up, so no state
 * is kept between calls.
 */
#include "platform/prefs/PreferencesFile.h"

#include <fstream>

#include "platform/base/UserFolders.h"

namespace lvp {
namespace {

// The carriage return is here so that lines ending in CR LF parse like the others.
constexpr std::string_view kBlanks = " \t\r";
// No preferences file is this large; a path such as /dev/zero must not be read without end.
constexpr size_t kMaxFileSize = 1 << 20;

std::string_view Trim(std::string_view s) {
  size_t first = s.find_first_not_of(kBlanks);
  // Without this, substr would throw for a string of blanks only.
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::string PreferencesFilePath() {
  return UserPath({"LV_PREFERENCES", "XDG_CONFIG_HOME", ".config", "lumivista/preferences"});
}

std::map<std::string, std::string> ParsePreferences(std::string_view text) {
  std::map<std::string, std::string> values;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // The last line may lack a newline; npos + 1 would wrap to 0 and parse the same text forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    size_t equals = line.find('=');
    if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
    std::string_view name = Trim(line.substr(0, equals));
    // Only the first '=' splits, so "a = b=c" gives a the value "b=c".
    if (!name.empty()) values[std::string(name)] = std::string(Trim(line.substr(equals + 1)));
  }
  return values;
}

std::optional<std::string> ReadPreferenceFile(const std::string& path, const std::string& name) {
  if (path.empty()) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // One byte above the limit, so that a file too large shows itself in gcount.
  std::string text(kMaxFileSize + 1, '\0');
  file.read(text.data(), std::streamsize(text.size()));
  if (size_t(file.gcount()) > kMaxFileSize) return std::nullopt;
  text.resize(size_t(file.gcount()));
  auto values = ParsePreferences(text);
  auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

}  // namespace lvp
