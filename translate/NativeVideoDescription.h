// A big-endian video description held in native order for the host's extension calls, and put
// back in big-endian order when the scope ends (or earlier, by Finish, to see the error).
#pragma once

#include "host/HostOperations.h"

namespace lv {

class NativeVideoDescription {
 public:
  explicit NativeVideoDescription(Handle description)
      : description_(description), error_(HostVideoDescToNative(description)) {}
  ~NativeVideoDescription() { (void)Finish(); }
  NativeVideoDescription(const NativeVideoDescription&) = delete;
  NativeVideoDescription& operator=(const NativeVideoDescription&) = delete;

  // The conversion's error; the description is unchanged when it failed.
  OSErr Error() const { return error_; }

  OSErr Finish() {
    if (error_ || finished_) return 0;
    finished_ = true;
    return HostVideoDescToBig(description_);
  }

 private:
  Handle description_;
  OSErr error_;
  bool finished_ = false;
};

}  // namespace lv
