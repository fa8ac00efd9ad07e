// The notices that components post while they import: warnings and import messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PlatformApi.h"

namespace lvp {

struct Notice {
  int32_t code;
  int16_t severity;  // 1 information, 2 warning, 3 error
  std::vector<std::string> texts;
};

// Every notice posted since the last take or clear, oldest first. A notice that the importer
// itself cleared (it needed no attention of the user) is still taken: the application decides
// what to show. Nothing stays pending afterwards.
LVP_API std::vector<Notice> TakeNotices();

// Forgets every notice, pending or not.
LVP_API void ClearNotices();

}  // namespace lvp
