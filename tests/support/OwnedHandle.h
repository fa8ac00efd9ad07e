// A handle of the host's memory that a test owns: disposed of when the test lets it go.
#pragma once

#include <memory>

#include "platform/memory/Handles.h"

namespace lvtest {

struct HandleDisposer {
  void operator()(char** h) const { lvp::DisposeHandle(h); }
};
using OwnedHandle = std::unique_ptr<char*, HandleDisposer>;

}  // namespace lvtest
