/*
 * Answers look-ups from a mutex-guarded map of this run's values, and turns to the file only for a
 * name the map lacks.
 */
#include "platform/prefs/Preferences.h"

#include <map>
#include <mutex>

#include "platform/prefs/PreferencesFile.h"

namespace lvp {
namespace {

class RunPreferences {
 public:
  static RunPreferences& Instance() {
    // Never deleted, so preferences still work while other static objects are being destroyed.
    static RunPreferences* values = new RunPreferences();
    return *values;
  }
  void Set(const std::string& name, const std::string& value) {
    std::lock_guard guard(lock_);
    values_[name] = value;
  }
  std::optional<std::string> Find(const std::string& name) const {
    std::lock_guard guard(lock_);
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    // The copy is made under the lock, out of reach of a concurrent Set.
    return it->second;
  }

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::string> values_;
};

}  // namespace

void SetPreference(const std::string& name, const std::string& value) {
  RunPreferences::Instance().Set(name, value);
}

std::optional<std::string> FindPreference(const std::string& name) {
  // An empty string set for this run still counts as a value and hides the file's.
  if (auto value = RunPreferences::Instance().Find(name)) return value;
  return ReadPreferenceFile(PreferencesFilePath(), name);
}

}  // namespace lvp
