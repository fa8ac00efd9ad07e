/*
 * Builds a user path from the first environment variable that gives a usable value, treating an
 * empty variable as unset.
 */
#include "platform/base/UserFolders.h"

#include <cstdlib>

namespace lvp {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string UserPath(const UserLocation& location) {
  if (const char* path = NonEmptyEnv(location.overrideVariable)) return path;
  // A relative base is passed over, so HOME is tried next.
  if (const char* base = NonEmptyEnv(location.xdgVariable); base && *base == '/')
    return std::string(base) + "/" + location.relativePath;
  if (const char* home = NonEmptyEnv("HOME"))
    return std::string(home) + "/" + location.homeDefault + "/" + location.relativePath;
  return {};
}

}  // namespace lvp
