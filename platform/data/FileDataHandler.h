// The data handler of 'alis' references: the reference holds the zero-terminated UTF-8 path of
// a file, which is read through its own descriptor.
#pragma once

#include <string>

#include "platform/data/DataHandler.h"
#include "platform/data/UniqueFd.h"

namespace lvp {

class FileDataHandler final : public DataHandler {
 protected:
  lv::OSErr Bind(lv::ByteCursor dataRef) override;
  lv::OSErr Open() override;
  void Close() override { fd_.Reset(); }
  lv::OSErr CurrentSize(int64_t* size) override;
  lv::OSErr ReadRange(void* buffer, int64_t offset, size_t size) override;
  std::string Name() const override;

 private:
  std::string path_;
  UniqueFd fd_;
};

}  // namespace lvp
