// The list of import messages that the host hands to a warning dialog. It stays the host's and
// is valid until the messages it holds are cleared.
#pragma once

#include <vector>

#include "host/HostTypes.h"
#include "platform/notices/Notices.h"

struct lv::ImportMessageListRecord {
  lv::ComponentInstance source = nullptr;  // null for the messages of every instance
  std::vector<lvp::Notice> messages;       // oldest first
};
