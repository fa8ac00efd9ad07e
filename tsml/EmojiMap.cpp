/*
 * Expands a list of compact runs into two sorted tables at compile time, one per direction, and
 * looks codes up in them by binary search. Both tables come from the same runs, so an edit there
 * changes both directions together. The static assertions check the entry count, the ordering, the
 * two key ranges and that each table undoes the other, so an inconsistent run stops the build
 * instead of garbling text.
 */
#include "tsml/EmojiMap.h"

#include <algorithm>

namespace lv {
namespace {

// Consecutive Shift-JIS codes that stand for consecutive private-use code points.
struct EmojiRun {
  uint16_t firstShiftJIS;
  uint16_t firstUnicode;
  uint16_t count;
};

// A run has to end where the trail bytes break off: 0xF440 with 63 codes ends at 0xF47E, and the
// next run starts at 0xF480 because 0x7F is not a Shift-JIS trail byte.
constexpr EmojiRun kEmojiRuns[] = {
    {0xF340, 0xE5CD, 19}, {0xF353, 0xEA80, 44}, {0xF380, 0xEAAC, 79}, {0xF3CF, 0xEB0E, 46},
    {0xF440, 0xEB3C, 63}, {0xF480, 0xEB7B, 14}, {0xF640, 0xE468, 63}, {0xF680, 0xE4A7, 125},
    {0xF740, 0xE524, 63}, {0xF780, 0xE563, 82}, {0xF7D2, 0xEAFB, 19}, {0xF7E5, 0xE5B5, 24},
};

constexpr uint32_t CountOfRuns() {
  uint32_t count = 0;
  for (const EmojiRun& run : kEmojiRuns) count += run.count;
  return count;
}
static_assert(CountOfRuns() == kEmojiCount);

constexpr bool KeyBefore(const EmojiMapEntry& a, const EmojiMapEntry& b) {
  return a.key < b.key;
}

constexpr EmojiMapTable SortedTable(std::array<EmojiMapEntry, kEmojiCount> entries) {
  // The bounds are read from the two ends, so they hold only after this sort. The runs are listed
  // in Shift-JIS order; keyed by Unicode they would begin at 0xE5CD, not at the lowest key 0xE468.
  std::sort(entries.begin(), entries.end(), KeyBefore);
  return {entries.front().key, entries.back().key, kEmojiCount, entries};
}

constexpr EmojiMapTable TableOfRuns(bool keyedByShiftJIS) {
  std::array<EmojiMapEntry, kEmojiCount> entries{};
  size_t next = 0;
  for (const EmojiRun& run : kEmojiRuns) {
    for (uint16_t i = 0; i < run.count; ++i) {
      uint16_t shiftJIS = uint16_t(run.firstShiftJIS + i);
      uint16_t unicode = uint16_t(run.firstUnicode + i);
      entries[next++] =
          keyedByShiftJIS ? EmojiMapEntry{shiftJIS, unicode} : EmojiMapEntry{unicode, shiftJIS};
    }
  }
  return SortedTable(entries);
}

constexpr uint16_t FindEmoji(const EmojiMapTable& table, uint16_t code) {
  if (code < table.lowestKey || code > table.highestKey) return 0;
  auto end = table.entries.begin() + std::min(table.entryCount, kEmojiCount);
  auto found = std::lower_bound(table.entries.begin(), end, EmojiMapEntry{code, 0}, KeyBefore);
  // Zero can stand for a miss because no run contains code 0. Looking up 0xF341 finds the second
  // entry and gives 0xE5CE.
  return found != end && found->key == code ? found->value : 0;
}

// Strictly increasing keys: sorted, and no code maps twice.
constexpr bool KeysIncrease(const EmojiMapTable& table) {
  for (uint32_t i = 1; i < table.entryCount; ++i)
    if (table.entries[i - 1].key >= table.entries[i].key) return false;
  return true;
}

constexpr bool Inverts(const EmojiMapTable& table, const EmojiMapTable& inverse) {
  if (table.entryCount != inverse.entryCount) return false;
  for (uint32_t i = 0; i < table.entryCount; ++i)
    if (FindEmoji(inverse, table.entries[i].value) != table.entries[i].key) return false;
  return true;
}

}  // namespace

// The extern declarations in the header give these constants external linkage, which constexpr
// alone would not.
constexpr EmojiMapTable kShiftJISToUnicodeEmoji = TableOfRuns(true);
constexpr EmojiMapTable kUnicodeToShiftJISEmoji = TableOfRuns(false);

static_assert(KeysIncrease(kShiftJISToUnicodeEmoji) && KeysIncrease(kUnicodeToShiftJISEmoji));
static_assert(Inverts(kShiftJISToUnicodeEmoji, kUnicodeToShiftJISEmoji) &&
              Inverts(kUnicodeToShiftJISEmoji, kShiftJISToUnicodeEmoji));
static_assert(kShiftJISToUnicodeEmoji.lowestKey == 0xF340 &&
              kShiftJISToUnicodeEmoji.highestKey == 0xF7FC);
static_assert(kUnicodeToShiftJISEmoji.lowestKey == 0xE468 &&
              kUnicodeToShiftJISEmoji.highestKey == 0xEB88);

uint16_t TSML_LookupEmoji(const EmojiMapTable& table, uint16_t code) {
  return FindEmoji(table, code);
}

}  // namespace lv
