/*
 * Stores user data items of every type in one vector and addresses them by type and an index from
 * 1 that counts only items of that type. FindIn does the search for reading, setting text and
 * removing, so all three agree on what an index means. Removing an item lowers the index of the
 * later ones of its type.
 */
#include "platform/movie/UserData.h"

#include <algorithm>

#include "host/HostErrors.h"

namespace {

// The `index`-th item of a type (from 1), or the end.
template <class Items>
auto FindIn(Items& items, lv::FourCC type, size_t index) {
  if (index == 0) return items.end();
  auto it = items.begin();
  for (; it != items.end() && index > 0; ++it) {
    // Only a match lowers the index: in the order A, B, A, index 2 of type A stops at the third
    // item.
    if (it->type == type && --index == 0) break;
  }
  return index == 0 ? it : items.end();
}

}  // namespace

size_t lv::UserDataRecord::CountOfType(lv::FourCC type) const {
  return size_t(std::count_if(items_.begin(), items_.end(),
                              [type](const lvp::UserDataItem& item) { return item.type == type; }));
}

const lvp::UserDataItem* lv::UserDataRecord::Find(lv::FourCC type, size_t index) const {
  auto it = FindIn(items_, type, index);
  return it == items_.end() ? nullptr : &*it;
}

void lv::UserDataRecord::AddItem(lv::FourCC type, std::span<const uint8_t> data) {
  items_.push_back({type, {data.begin(), data.end()}, {}});
}

lv::OSErr lv::UserDataRecord::SetText(lv::FourCC type, size_t index, int16_t language,
                                      std::span<const uint8_t> text) {
  auto item = FindIn(items_, type, index);
  if (item == items_.end()) {
    // With two items of the type, index 3 adds one, while 0 and 4 are refused, so indices never
    // have gaps.
    if (index != CountOfType(type) + 1) return lv::kParamErr;
    items_.push_back({type, {}, {{language, {text.begin(), text.end()}}}});
    return lv::kNoErr;
  }
  auto& texts = item->texts;
  auto same = std::find_if(texts.begin(), texts.end(), [language](const lvp::UserDataText& t) {
    return t.language == language;
  });
  if (same != texts.end())
    same->text.assign(text.begin(), text.end());
  else
    texts.push_back({language, {text.begin(), text.end()}});
  return lv::kNoErr;
}

lv::OSErr lv::UserDataRecord::Remove(lv::FourCC type, size_t index) {
  auto item = FindIn(items_, type, index);
  if (item == items_.end()) return lv::kParamErr;
  items_.erase(item);
  return lv::kNoErr;
}
