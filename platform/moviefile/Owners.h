// What the reader opens or makes, closed or disposed of when it goes.
#pragma once

#include <memory>
#include <type_traits>

#include "host/HostTypes.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"

namespace lvp::moviefile {

struct InstanceCloser {
  void operator()(lv::ComponentInstance instance) const { HostCloseComponent(instance); }
};
using OwnedInstance = std::unique_ptr<std::remove_pointer_t<lv::ComponentInstance>, InstanceCloser>;

struct HandleDisposer {
  void operator()(lv::Handle handle) const { DisposeHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<lv::Handle>, HandleDisposer>;

}  // namespace lvp::moviefile
