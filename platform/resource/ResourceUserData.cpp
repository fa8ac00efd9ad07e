/*
 * Turns the children of a user data box into items of the host's record, in the order they lie.
 * AddUserData walks them and hands each to AddItem, which tries the payload as text records and
 * otherwise stores it as plain bytes, so a payload that is no text list is not an error. Items
 * added before a failure stay in the record.
 */
#include "platform/resource/ResourceUserData.h"

#include <algorithm>
#include <vector>

#include "host/HostErrors.h"

namespace lvp::resource {
namespace {

constexpr uint8_t kInternationalTextMark = 0xA9;

bool IsTextType(lv::FourCC type) {
  return uint8_t(type >> 24) == kInternationalTextMark;
}

struct TextRecord {
  int16_t language = 0;
  std::span<const uint8_t> text;
};

// The records of an item of texts, or false when the payload is not one.
bool ReadTextRecords(lv::ByteCursor body, std::vector<TextRecord>& records) {
  while (!body.AtEnd()) {
    uint16_t length = 0, code = 0;
    lv::ByteCursor text;
    // The length counts the text alone: 00 03 00 00 and three bytes of text make a record of
    // seven.
    if (!body.Read16(length) || !body.Read16(code) || !body.Sub(length, text)) return false;
    int16_t language = int16_t(code);
    bool repeated = std::any_of(records.begin(), records.end(),
                                [language](const TextRecord& r) { return r.language == language; });
    if (repeated) return false;
    records.push_back({language, {text.Current(), text.Remaining()}});
  }
  return true;
}

bool OnlyZeros(const lv::ByteCursor& rest) {
  return std::all_of(rest.Current(), rest.Current() + rest.Remaining(),
                     [](uint8_t b) { return b == 0; });
}

lv::OSErr AddItem(const ResourceBox& item, lv::UserDataRecord& userData) {
  std::vector<TextRecord> records;
  if (!IsTextType(item.type) || !ReadTextRecords(item.payload, records) || records.empty()) {
    userData.AddItem(item.type, {item.payload.Current(), item.payload.Remaining()});
    return lv::kNoErr;
  }
  // Taken once, before any text is set, so that every language goes to the same new item.
  size_t index = userData.CountOfType(item.type) + 1;
  for (const TextRecord& record : records) {
    if (lv::OSErr error = userData.SetText(item.type, index, record.language, record.text))
      return error;
  }
  return lv::kNoErr;
}

}  // namespace

lv::OSErr AddUserData(const ResourceBox& udta, lv::UserDataRecord& userData) {
  Children items(udta);
  ResourceBox item;
  for (;;) {
    const lv::ByteCursor& rest = items.Rest();
    // Tested before Next, which would take a short tail for a malformed child; an empty rest also
    // ends the walk here.
    if (rest.Remaining() < lv::kBoxHeaderSize && OnlyZeros(rest)) break;  // a classic terminator
    if (!items.Next(item)) break;
    if (lv::OSErr error = AddItem(item, userData)) return error;
  }
  return items.Error();
}

}  // namespace lvp::resource
