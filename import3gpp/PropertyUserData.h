// The property box of the 'kddi' and 'amc ' families: its title, author, rights, memo and
// version items become texts of the movie's user data under the host's annotation types.
#pragma once

#include <array>
#include <cstdint>

#include "host/HostTypes.h"

namespace lv {

struct TranslationRecord {
  FourCC fromType;     // item type in the property box
  uint32_t reserved;   // always 0
  FourCC toType;       // user-data type given to the host
  FourCC container;    // 'udta' or 'comn'; not consulted by the import
  uint16_t itemFlags;  // kItemIsNumber: a 32-bit number; bit 0 is not consulted
  uint16_t maxLength;  // carried in the table; not consulted by the import
};
constexpr uint16_t kItemIsNumber = 2;

constexpr uint32_t kSetTranslates = 2;  // any other set kind does nothing
struct TranslationSet {
  uint32_t setKind;
  uint32_t recordCount;
  const TranslationRecord* records;
};

// The sets by brand index (from 1, as FindBrandIndex counts).
constexpr int kTranslationSetCount = 8;
extern const std::array<TranslationSet, kTranslationSetCount> kTranslationSets;

// The set at a 1-based index; an index outside 1 to count selects the first set.
const TranslationSet* PickTranslationSet(const TranslationSet* sets, int count, int brandIndex);

// The first record of the set for the item type, or null.
const TranslationRecord* FindTranslation(const TranslationSet* set, FourCC itemType);

// Adds the translated items of the property box (the whole uuid box) to the movie's user data,
// in Japanese. An error of converting a text, making a handle or adding the text ends the walk
// and is returned; what was added before stays. A malformed item ends the walk quietly.
OSErr TranslatePropertyBox(const TranslationSet* set, Movie movie, Handle propertyBox);

}  // namespace lv
