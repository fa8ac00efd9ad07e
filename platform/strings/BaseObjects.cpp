/*
 * Counts references down and deletes an object with its last; a null object is ignored.
 */
#include "platform/strings/BaseObjects.h"

#include "platform/PlatformOps.h"

namespace lvp {

void BaseObjectRecord::Release() {
  if (permanent_) return;
  // fetch_sub answers the count before the subtraction, so 1 marks the last reference.
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

}  // namespace lvp

void lvp::HostReleaseObject(lv::BaseObject object) {
  if (BaseObjectRecord* record = BaseRecordOf<BaseObjectRecord>(object)) record->Release();
}
