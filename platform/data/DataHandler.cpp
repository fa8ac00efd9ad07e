/*
 * Guards the subclass hooks with a fixed order of calls: SetDataRef binds, OpenForRead opens, and
 * only then do sizes and reads pass. Local data and simulated downloads share this path, a
 * download adding only a limit on what has arrived and a wait before reading.
 */
#include "platform/data/DataHandler.h"

#include <limits>

#include "host/HostErrors.h"
#include "platform/faults/FaultPoints.h"
#include "platform/memory/Handles.h"

namespace lvp {
namespace {

bool ValidRange(int64_t offset, int64_t size) {
  return offset >= 0 && size >= 0 && size <= std::numeric_limits<int32_t>::max();
}

}  // namespace

lv::OSErr DataHandler::SetDataRef(lv::Handle dataRef) {
  // A bad handle is refused before anything changes, so the earlier binding survives. Once past
  // this, a failing Bind leaves the handler closed and unbound.
  if (!dataRef || !*dataRef) return lv::kParamErr;
  Close();
  open_ = false;
  download_.reset();
  bound_ = false;
  if (lv::OSErr error = Bind(lv::ByteCursor(*dataRef, size_t(HandleSize(dataRef))))) return error;
  bound_ = true;
  return 0;
}

lv::OSErr DataHandler::OpenForRead() {
  if (!bound_) return lv::kDataNoDataRef;
  if (open_) return 0;
  lv::OSErr error = Open();
  open_ = error == 0;
  return error;
}

lv::OSErr DataHandler::Size(int64_t* size) {
  *size = 0;
  if (!open_) return lv::kCantOpenHandler;  // not open for reading
  return CurrentSize(size);
}

lv::OSErr DataHandler::AvailableSize(int64_t* size) {
  if (lv::OSErr error = Size(size)) return error;
  if (download_) *size = download_->Arrived(*size);
  return 0;
}

lv::OSErr DataHandler::Read(void* buffer, int64_t offset, int64_t size) {
  if (!open_) return lv::kCantOpenHandler;  // not open for reading
  if (!buffer || !ValidRange(offset, size)) return lv::kParamErr;
  int64_t total = 0;
  if (lv::OSErr error = CurrentSize(&total)) return error;
  // Subtracting avoids overflow in offset + size. With 100 bytes, offset 90 and size 20 fail
  // because 20 exceeds 10.
  if (offset > total || size > total - offset) return lv::kEofErr;
  if (size == 0) return 0;
  if (download_) download_->WaitFor(offset + size);
  if (ReadFails()) return lv::kIoErr;
  return ReadRange(buffer, offset, size_t(size));
}

lv::OSErr DataHandler::Schedule(void* buffer, int64_t offset, int64_t size) {
  if (buffer) return Read(buffer, offset, size);
  if (!open_) return lv::kCantOpenHandler;  // not open for reading
  // Without a buffer only the range's form is checked, not the end of the data.
  return ValidRange(offset, size) ? 0 : lv::kParamErr;
}

lv::OSErr DataHandler::FileName(std::string* name) const {
  name->clear();
  if (!bound_) return lv::kDataNoDataRef;
  *name = Name();
  return 0;
}

}  // namespace lvp
