// Dictionaries of the base services: string keys, compared by content, to string values.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/strings/BaseObjects.h"
#include "platform/strings/BaseStrings.h"

namespace lvp {

class DictionaryRecord : public BaseObjectRecord {
 public:
  // A permanent dictionary belongs to the object that holds it and ignores releases.
  explicit DictionaryRecord(bool permanent) : BaseObjectRecord(permanent) {}

  // False when the key is there already; the dictionary is then unchanged.
  bool Add(const std::u16string& key, std::unique_ptr<StringRecord> value);
  // Null when the key is absent.
  const StringRecord* Find(const std::u16string& key) const;

 private:
  std::unordered_map<std::u16string, std::unique_ptr<StringRecord>> values_;
};

}  // namespace lvp
