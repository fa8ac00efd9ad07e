// The data handler operations on an open data handler instance.
#include <cstring>
#include <limits>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/components/Registry.h"
#include "platform/data/DataHandler.h"
#include "platform/memory/Handles.h"

namespace lvp {
namespace {

// The handler behind an instance, or null when the instance is none of the host's data
// handlers (or no instance at all). A reader asks for the same instance call after call, so the
// last one found on the thread is kept while no instance was closed since.
DataHandler* HandlerOf(lv::DataHandler dh) {
  struct Found {
    lv::DataHandler instance = nullptr;
    DataHandler* handler = nullptr;
    uint64_t removals = 0;
  };
  thread_local Found last;
  Registry& registry = Registry::Instance();
  uint64_t removals = registry.Removals();
  if (dh && dh == last.instance && removals == last.removals) return last.handler;
  DataHandler* handler = registry.IsInstance(dh) ? InternalOf<DataHandler>(dh) : nullptr;
  if (handler) last = {dh, handler, removals};
  return handler;
}

template <class Op>
lv::OSErr WithHandler(lv::DataHandler dh, Op op) {
  DataHandler* handler = HandlerOf(dh);
  return handler ? op(*handler) : lv::kBadComponentInstance;  // not a data handler
}

using SizeQuery = lv::OSErr (DataHandler::*)(int64_t*);

template <class T>
lv::OSErr SizeAs(lv::DataHandler dh, SizeQuery query, T* size) {
  if (!size) return lv::kParamErr;
  *size = 0;
  return WithHandler(dh, [&](DataHandler& h) -> lv::OSErr {
    int64_t now = 0;
    if (lv::OSErr error = (h.*query)(&now)) return error;
    if (now > std::numeric_limits<T>::max()) return lv::kOffsetTooLargeErr;  // needs 64 bits
    *size = T(now);
    return 0;
  });
}

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostDataSetDataRef(lv::DataHandler dh, lv::Handle dataRef) {
  return WithHandler(dh, [&](DataHandler& h) { return h.SetDataRef(dataRef); });
}

lv::OSErr lvp::HostDataSetTimeHints(lv::DataHandler dh, int32_t flags, int32_t bandwidthPriority,
                                    lv::TimeScale scale, lv::TimeValue minTime,
                                    lv::TimeValue maxTime) {
  return WithHandler(dh, [&](DataHandler& h) -> lv::OSErr {
    h.SetTimeHints({flags, bandwidthPriority, scale, minTime, maxTime});
    return 0;
  });
}

lv::OSErr lvp::HostDataOpenForRead(lv::DataHandler dh) {
  return WithHandler(dh, [](DataHandler& h) { return h.OpenForRead(); });
}

lv::ComponentResult lvp::HostDataRead(lv::DataHandler dh, void* buffer, uint32_t offset,
                                      uint32_t size) {
  return WithHandler(dh, [&](DataHandler& h) { return h.Read(buffer, offset, size); });
}

lv::ComponentResult lvp::HostDataRead64(lv::DataHandler dh, void* buffer, const int64_t* offset,
                                        uint32_t size) {
  if (!offset) return lv::kParamErr;
  return WithHandler(dh, [&](DataHandler& h) { return h.Read(buffer, *offset, size); });
}

lv::ComponentResult lvp::HostDataGetFileSize(lv::DataHandler dh, int32_t* size) {
  return SizeAs(dh, &DataHandler::Size, size);
}

lv::ComponentResult lvp::HostDataGetFileSize64(lv::DataHandler dh, int64_t* size) {
  return SizeAs(dh, &DataHandler::Size, size);
}

lv::ComponentResult lvp::HostDataGetAvailableSize(lv::DataHandler dh, int32_t* size) {
  return SizeAs(dh, &DataHandler::AvailableSize, size);
}

lv::ComponentResult lvp::HostDataGetAvailableSize64(lv::DataHandler dh, int64_t* size) {
  return SizeAs(dh, &DataHandler::AvailableSize, size);
}

// The name is written zero-terminated; one that does not fit leaves an empty name and fails.
lv::ComponentResult lvp::HostDataGetFileName(lv::DataHandler dh, char* name, int32_t capacity) {
  if (!name || capacity <= 0) return lv::kParamErr;
  name[0] = 0;
  return WithHandler(dh, [&](DataHandler& h) -> lv::OSErr {
    std::string fileName;
    if (lv::OSErr error = h.FileName(&fileName)) return error;
    if (fileName.size() >= size_t(capacity)) return lv::kParamErr;
    std::memcpy(name, fileName.c_str(), fileName.size() + 1);
    return 0;
  });
}

lv::ComponentResult lvp::HostDataGetData(lv::DataHandler dh, lv::Handle handle,
                                         int32_t handleOffset, int32_t fileOffset, int32_t size) {
  if (!handle) return lv::kNilHandleErr;
  if (handleOffset < 0 || size < 0 || int64_t(handleOffset) + size > HandleSize(handle))
    return lv::kParamErr;
  return WithHandler(
      dh, [&](DataHandler& h) { return h.Read(*handle + handleOffset, fileOffset, size); });
}

lv::ComponentResult lvp::HostDataScheduleRange(lv::DataHandler dh, char* buffer, int32_t offset,
                                               int32_t size, int32_t) {
  return WithHandler(dh, [&](DataHandler& h) { return h.Schedule(buffer, offset, size); });
}

lv::ComponentResult lvp::HostDataScheduleRange64(lv::DataHandler dh, char* buffer,
                                                 const int64_t* offset, int32_t size, int32_t) {
  if (!offset) return lv::kParamErr;
  return WithHandler(dh, [&](DataHandler& h) { return h.Schedule(buffer, *offset, size); });
}

// Scheduled reads complete when they are scheduled, and a download moves on by itself: there is
// no work left.
lv::ComponentResult lvp::HostDataTask(lv::DataHandler dh) {
  return WithHandler(dh, [](DataHandler&) -> lv::OSErr { return 0; });
}
