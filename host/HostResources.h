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
struct AtomContainerDisposer {
  void operator()(AtomContainerRecord* container) const { HostDisposeAtomContainer(container); }
};
// For paths that end early; a close whose result counts is HostFileClose(file.release()).
struct FileCloser {
  void operator()(FileRecord* file) const { HostFileClose(file); }
};

using UniqueHandle = std::unique_ptr<char*, HandleReleaser>;
using UniqueBlock = std::unique_ptr<char, BlockReleaser>;
using UniqueComponent = std::unique_ptr<ComponentInstanceRecord, ComponentCloser>;
using UniqueAtomContainer = std::unique_ptr<AtomContainerRecord, AtomContainerDisposer>;
using UniqueFile = std::unique_ptr<FileRecord, FileCloser>;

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
