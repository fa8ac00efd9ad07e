// The data handler of 'hndl' references: the reference holds one handle whose bytes are the
// data. The handle stays the caller's and may move between reads.
#pragma once

#include <string>

#include "platform/data/DataHandler.h"

namespace lvp {

class HandleDataHandler final : public DataHandler {
 protected:
  lv::OSErr Bind(lv::ByteCursor dataRef) override;
  lv::OSErr Open() override { return 0; }
  void Close() override {}
  lv::OSErr CurrentSize(int64_t* size) override;
  lv::OSErr ReadRange(void* buffer, int64_t offset, size_t size) override;
  std::string Name() const override { return {}; }

 private:
  lv::Handle data_ = nullptr;
};

}  // namespace lvp
