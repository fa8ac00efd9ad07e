// A data handler of the host: reads the bytes that a data reference names. The host operations
// reach it through its component instance; each kind of reference has its own subclass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"
#include "platform/components/ComponentManager.h"
#include "platform/data/SimulatedDownload.h"

namespace lvp {

struct TimeHints {
  int32_t flags = 0;
  int32_t bandwidthPriority = 0;
  lv::TimeScale scale = 0;
  lv::TimeValue minTime = 0;
  lv::TimeValue maxTime = 0;
};

class DataHandler : public InternalComponent {
 public:
  // Takes a copy of what the reference says; the caller keeps its handle. Whatever was open
  // is closed.
  lv::OSErr SetDataRef(lv::Handle dataRef);
  lv::OSErr OpenForRead();
  bool IsOpenForRead() const { return open_; }

  void SetTimeHints(const TimeHints& hints) { hints_ = hints; }
  const TimeHints& Hints() const { return hints_; }

  // The number of bytes there are now; data that is still being written grows between calls.
  // A download counts whole from its start.
  lv::OSErr Size(int64_t* size);
  // The number of leading bytes that can be read without waiting: all of local data; of a
  // download, those that have arrived.
  lv::OSErr AvailableSize(int64_t* size);
  // Reads exactly `size` bytes at `offset`, or nothing. A range of a download that has not all
  // arrived is waited for, as a network file's reader waits.
  lv::OSErr Read(void* buffer, int64_t offset, int64_t size);
  // With a buffer the range is read now; without one it is a hint: local data need none, and a
  // download fetches the whole file anyway.
  lv::OSErr Schedule(void* buffer, int64_t offset, int64_t size);
  // The name of the file, empty for data without one.
  lv::OSErr FileName(std::string* name) const;

 protected:
  virtual lv::OSErr Bind(lv::ByteCursor dataRef) = 0;
  virtual lv::OSErr Open() = 0;
  virtual void Close() = 0;
  virtual lv::OSErr CurrentSize(int64_t* size) = 0;
  // The range is known to lie within the current size.
  virtual lv::OSErr ReadRange(void* buffer, int64_t offset, size_t size) = 0;
  virtual std::string Name() const = 0;

  // The data opened now arrive at the process's simulated download rate, when there is one.
  void BeginDownload() { download_ = SimulatedDownload::Begin(); }

 private:
  bool bound_ = false;
  bool open_ = false;
  TimeHints hints_;
  std::optional<SimulatedDownload> download_;
};

}  // namespace lvp
