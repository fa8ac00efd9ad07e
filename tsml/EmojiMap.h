// The carriers' pictographs: Shift-JIS codes F340-F7FC and the private-use code points
// U+E468-U+EB88 they stand for, as two sorted tables that are each other's inverse.
#pragma once

#include <array>
#include <cstdint>

namespace lv {

struct EmojiMapEntry {
  uint16_t key;
  uint16_t value;
};

inline constexpr uint32_t kEmojiCount = 641;

struct EmojiMapTable {
  uint16_t lowestKey;
  uint16_t highestKey;
  uint32_t entryCount;
  std::array<EmojiMapEntry, kEmojiCount> entries;  // sorted by key
};

extern const EmojiMapTable kShiftJISToUnicodeEmoji;
extern const EmojiMapTable kUnicodeToShiftJISEmoji;

// The mapped code, or 0 when the table does not hold the code.
uint16_t TSML_LookupEmoji(const EmojiMapTable& table, uint16_t code);

}  // namespace lv
