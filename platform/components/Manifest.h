// The registration data of a plug-in library, read from the manifest installed beside it.
#pragma once

#include <string>
#include <vector>

#include "platform/components/ComponentManager.h"

namespace lvp {

constexpr char kManifestFileName[] = "lvimporters.manifest";

struct ManifestComponent {
  std::string name;
  std::string entry;  // the dispatch entry's symbol
  lv::ComponentDescription description{};
  int32_t version = 0;
  int16_t mimeResource = 0;
};

struct Manifest {
  std::string library;      // path of the plug-in library, resolved against the manifest
  std::string startupHook;  // symbol of the start-up hook, empty for none
  std::vector<ManifestComponent> components;
  std::vector<std::pair<int16_t, std::vector<MimeEntry>>> mimeResources;
};

// Parses a manifest; false with a sentence in `message` when it is unreadable or malformed.
bool ReadManifest(const std::string& path, Manifest& manifest, std::string& message);

// A four-character code written as its four characters.
bool ParseFourCC(const std::string& text, lv::FourCC& code);

}  // namespace lvp
