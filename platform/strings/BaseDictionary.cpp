/*
 * Keeps string values under UTF-16 keys and answers host lookups with the dictionary's own value
 * objects.
 */
#include "platform/strings/BaseDictionary.h"

#include "platform/PlatformOps.h"

namespace lvp {

bool DictionaryRecord::Add(const std::u16string& key, std::unique_ptr<StringRecord> value) {
  // An existing entry stays as it is, and the refused value is destroyed with the parameter.
  return values_.try_emplace(key, std::move(value)).second;
}

const StringRecord* DictionaryRecord::Find(const std::u16string& key) const {
  auto found = values_.find(key);
  return found == values_.end() ? nullptr : found->second.get();
}

}  // namespace lvp

// Values belong to the dictionary: they are handed out without a reference.
lv::BaseObject lvp::HostDictionaryGetValue(lv::BaseDictionary dictionary, lv::BaseObject key) {
  const DictionaryRecord* record = BaseRecordOf<DictionaryRecord>(dictionary);
  const StringRecord* keyString = BaseRecordOf<StringRecord>(key);
  // A null handle and an object of another kind both give a null record, and so a null answer.
  if (!record || !keyString) return nullptr;
  const StringRecord* value = record->Find(keyString->Units());
  return value ? ObjectOf(const_cast<StringRecord*>(value)) : nullptr;
}
