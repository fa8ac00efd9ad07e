// User data of a movie or a track: items by type, in the order they were added. An item holds
// its bytes, or texts in several languages (one text per language).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

struct UserDataText {
  int16_t language = 0;
  std::vector<uint8_t> text;
};

struct UserDataItem {
  lv::FourCC type = 0;
  std::vector<uint8_t> data;
  std::vector<UserDataText> texts;
};

}  // namespace lvp

struct LVP_API lv::UserDataRecord {
  const std::vector<lvp::UserDataItem>& Items() const { return items_; }
  size_t CountOfType(lv::FourCC type) const;
  // The `index`-th item of a type (from 1), or null.
  const lvp::UserDataItem* Find(lv::FourCC type, size_t index) const;

  // Adds an item of bytes after the others of its type.
  void AddItem(lv::FourCC type, std::span<const uint8_t> data);
  // Sets the text of one language in the `index`-th item of a type, replacing an earlier text
  // in that language; an index one past the last item of the type adds an item. -50 for other
  // indices.
  [[nodiscard]] lv::OSErr SetText(lv::FourCC type, size_t index, int16_t language,
                                  std::span<const uint8_t> text);
  // Removes the `index`-th item of a type; -50 when there is none.
  [[nodiscard]] lv::OSErr Remove(lv::FourCC type, size_t index);

 private:
  std::vector<lvp::UserDataItem> items_;
};
