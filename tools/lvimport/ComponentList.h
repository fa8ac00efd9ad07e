// What the command line tells about each registered component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/HostTypes.h"

namespace lvimport {

struct ComponentFacts {
  std::string name;
  lv::ComponentDescription description{};
  int32_t version = 0;
  std::vector<std::string> mimeTypes;
  std::vector<std::string> extensions;  // each once, in the order of the MIME list
  std::vector<int16_t> selectors;       // ascending
};

// One entry per registered plug-in component and subtype, in registration order.
std::vector<ComponentFacts> ListComponents();

}  // namespace lvimport
