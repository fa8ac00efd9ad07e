#include "tools/lvimport/PreferenceNames.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace lvimport {
namespace {

// Every name the importers and the host look up: the fragment traces, the kept documents of
// embedded telops, the lenient import of tracks that cannot be translated, and the framework
// setting that the 3GPP importer's scan hands to its data handler (class/property).
constexpr std::string_view kKnownPreferences[] = {"EatFragLog", "EatFragLog_Detailed", "LogTSML",
                                                  "EatLenient", "qges/apra"};

}  // namespace

std::optional<std::string> UnknownPreferenceWarning(const std::string& name) {
  if (std::find(std::begin(kKnownPreferences), std::end(kKnownPreferences), name) !=
      std::end(kKnownPreferences))
    return std::nullopt;
  std::string warning = "--pref: no part of the program reads a preference named \"" + name +
                        "\"; the known names are";
  const char* separator = " ";
  for (std::string_view known : kKnownPreferences) {
    warning += separator;
    warning += known;
    separator = ", ";
  }
  return warning;
}

}  // namespace lvimport
