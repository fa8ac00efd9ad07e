/*
 * Keeps posted notices in order behind one lock and tracks which are still pending. Clearing only
 * unmarks a notice, so TakeAll can still deliver it unless the limit has pushed it out. cleared_
 * has to match the number of unmarked entries in posted_, and the two Drop helpers rely on their
 * caller holding lock_. The store owns the lists it hands out, one for each source asked for.
 */
#include "platform/notices/NoticeStore.h"

#include <algorithm>

namespace lvp {
namespace {

// Cleared notices are kept for the application up to this many; a host that never takes them
// does not grow without end.
constexpr size_t kMaxClearedKept = 65536;

}  // namespace

NoticeStore& NoticeStore::Instance() {
  // The store is never deleted, so it stays usable while other static objects are destroyed at
  // exit.
  static NoticeStore* store = new NoticeStore();
  return *store;
}

void NoticeStore::Post(lv::ComponentInstance source, int32_t code, int16_t severity,
                       std::vector<std::string> texts) {
  std::lock_guard guard(lock_);
  posted_.push_back({source, Notice{code, severity, std::move(texts)}, true});
}

int32_t NoticeStore::CountPending(lv::ComponentInstance source, int16_t severity) const {
  std::lock_guard guard(lock_);
  return int32_t(std::count_if(posted_.begin(), posted_.end(), [&](const Posted& p) {
    return PendingFor(p, source) && p.notice.severity == severity;
  }));
}

lv::ImportMessageList NoticeStore::PendingList(lv::ComponentInstance source) {
  std::lock_guard guard(lock_);
  auto it = std::find_if(lists_.begin(), lists_.end(),
                         [&](const auto& list) { return list->source == source; });
  if (it == lists_.end()) {
    // Each record has its own allocation, so pointers already handed out survive when lists_ grows
    // or shifts.
    lists_.push_back(std::make_unique<lv::ImportMessageListRecord>());
    it = std::prev(lists_.end());
    (*it)->source = source;
  }
  lv::ImportMessageListRecord& list = **it;
  // The record is refilled in place, so a caller holding it from an earlier request sees the new
  // contents too.
  list.messages.clear();
  for (const Posted& p : posted_)
    if (PendingFor(p, source)) list.messages.push_back(p.notice);
  return &list;
}

void NoticeStore::ClearPending(lv::ComponentInstance source) {
  std::lock_guard guard(lock_);
  for (Posted& p : posted_) {
    // Notices cleared earlier are skipped here, which keeps cleared_ from counting them twice.
    if (!PendingFor(p, source)) continue;
    p.pending = false;
    ++cleared_;
  }
  DropOldestCleared();
  DropLists(source);
}

std::vector<Notice> NoticeStore::TakeAll() {
  std::lock_guard guard(lock_);
  std::vector<Notice> all;
  all.reserve(posted_.size());
  for (Posted& p : posted_) all.push_back(std::move(p.notice));
  posted_.clear();
  cleared_ = 0;
  lists_.clear();
  return all;
}

void NoticeStore::Forget() {
  std::lock_guard guard(lock_);
  posted_.clear();
  cleared_ = 0;
  lists_.clear();
}

void NoticeStore::DropOldestCleared() {
  // Pending notices are stepped over whatever their age: with 65538 cleared, the two oldest
  // cleared ones go and the loop stops.
  for (auto it = posted_.begin(); cleared_ > kMaxClearedKept && it != posted_.end();) {
    if (it->pending) {
      ++it;
      continue;
    }
    it = posted_.erase(it);
    --cleared_;
  }
}

// A list of every instance holds the messages of each one, so it goes with any clearing.
void NoticeStore::DropLists(lv::ComponentInstance source) {
  std::erase_if(
      lists_, [&](const auto& list) { return !source || !list->source || list->source == source; });
}

std::vector<Notice> TakeNotices() {
  return NoticeStore::Instance().TakeAll();
}
void ClearNotices() {
  NoticeStore::Instance().Forget();
}

}  // namespace lvp
