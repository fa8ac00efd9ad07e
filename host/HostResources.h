// Owners of host resources on the library side, so that every path releases what it made.
#pragma once

#include <memory>

#include "host/HostOperations.h"

namespace lv {

struct HandleReleaser {
  void operator()(char** h) const { HostReleaseHandle(h); }
};
struct BlockReleaser {
  void operator()(char* p) const { HostFreeBlock(p); }
};
struct ComponentCloser {
  void operator()(ComponentInstanceRecord* ci) const { HostCloseComponent(ci); }
};

using UniqueHandle = std::unique_ptr<char*, HandleReleaser>;
using UniqueBlock = std::unique_ptr<char, BlockReleaser>;
using UniqueComponent = std::unique_ptr<ComponentInstanceRecord, ComponentCloser>;

// Keeps a handle pinned while a pointer into it is held.
class PinnedHandle {
 public:
  explicit PinnedHandle(Handle h) : h_(h) {
    if (h_) HostPinHandle(h_);
  }
  ~PinnedHandle() {
    if (h_) HostUnpinHandle(h_);
  }
  PinnedHandle(const PinnedHandle&) = delete;
  PinnedHandle& operator=(const PinnedHandle&) = delete;

 private:
  Handle h_;
};

}  // namespace lv
