// The notices that components post while they import: warnings and import messages.
#pragma once

#include <vector>

#include "platform/PlatformApi.h"
#include "platform/components/ImportService.h"

namespace lvp {

// Every notice posted since the last take or clear, oldest first. A notice that the importer
// itself cleared (it needed no attention of the user) is still taken: the application decides
// what to show. Nothing stays pending afterwards.
LVP_API std::vector<Notice> TakeNotices();

// Forgets every notice, pending or not.
LVP_API void ClearNotices();

}  // namespace lvp
