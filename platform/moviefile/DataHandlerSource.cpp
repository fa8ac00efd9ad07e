/*
 * Adapts a host data handler to the box reader's source interface, looking the handler up again on
 * each call and failing with kBadComponentType when the lookup gives null.
 */
#include "platform/moviefile/DataHandlerSource.h"

#include <limits>

#include "host/HostErrors.h"
#include "platform/data/DataHandler.h"

namespace lvp::moviefile {

int DataHandlerSource::Read(uint64_t offset, void* into, size_t size) {
  DataHandler* data = InternalOf<DataHandler>(handler_);
  if (!data) return lv::kBadComponentType;
  constexpr uint64_t kLargest = uint64_t(std::numeric_limits<int64_t>::max());
  // Subtracting from the limit keeps the check from wrapping, and the casts below from going
  // negative.
  if (offset > kLargest || size > kLargest - offset) return lv::kEofErr;
  return data->Read(into, int64_t(offset), int64_t(size));
}

lv::OSErr DataHandlerSource::Size(uint64_t& size) const {
  size = 0;
  DataHandler* data = InternalOf<DataHandler>(handler_);
  if (!data) return lv::kBadComponentType;
  int64_t bytes = 0;
  if (lv::OSErr error = data->Size(&bytes)) return error;
  size = uint64_t(bytes);
  return lv::kNoErr;
}

}  // namespace lvp::moviefile
