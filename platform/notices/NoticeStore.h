// The host's record of posted notices. Importers count, read and clear the pending ones; the
// application takes all of them after an import.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/HostTypes.h"
#include "platform/notices/ImportMessageList.h"
#include "platform/notices/Notices.h"

namespace lvp {

class NoticeStore {
 public:
  static NoticeStore& Instance();

  void Post(lv::ComponentInstance source, int32_t code, int16_t severity,
            std::vector<std::string> texts);
  // Pending notices of one source, or of all when `source` is null.
  int32_t CountPending(lv::ComponentInstance source, int16_t severity) const;
  // The pending notices as a list that stays valid until they are cleared; asking again for
  // the same source refreshes the same list.
  lv::ImportMessageList PendingList(lv::ComponentInstance source);
  void ClearPending(lv::ComponentInstance source);

  std::vector<Notice> TakeAll();
  void Forget();

 private:
  struct Posted {
    lv::ComponentInstance source;
    Notice notice;
    bool pending;
  };
  static bool PendingFor(const Posted& posted, lv::ComponentInstance source) {
    return posted.pending && (!source || posted.source == source);
  }
  void DropOldestCleared();
  void DropLists(lv::ComponentInstance source);

  mutable std::mutex lock_;
  std::deque<Posted> posted_;
  size_t cleared_ = 0;
  std::vector<std::unique_ptr<lv::ImportMessageListRecord>> lists_;
};

}  // namespace lvp
