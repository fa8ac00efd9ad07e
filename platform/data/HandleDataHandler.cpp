#include "platform/data/HandleDataHandler.h"

#include <cstring>

#include "host/HostErrors.h"
#include "platform/memory/Handles.h"

namespace lvp {

lv::OSErr HandleDataHandler::Bind(lv::ByteCursor dataRef) {
  data_ = nullptr;
  lv::Handle data = nullptr;
  if (!dataRef.ReadBytes(&data, sizeof data) || !data) return lv::kParamErr;
  data_ = data;
  return 0;
}

lv::OSErr HandleDataHandler::CurrentSize(int64_t* size) {
  *size = HandleSize(data_);
  return 0;
}

// The data pointer is taken afresh: the handle may have moved since the last read. The
// destination may lie in the same handle.
lv::OSErr HandleDataHandler::ReadRange(void* buffer, int64_t offset, size_t size) {
  std::memmove(buffer, *data_ + offset, size);
  return 0;
}

}  // namespace lvp
