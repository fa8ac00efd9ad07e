/*
 * Turns the items of a property box into user-data texts by table lookup. TranslatePropertyBox
 * pins the box and hands its bytes to WalkItems, which looks up each item's type in the chosen
 * set, has ItemText make a text handle and adds that to the movie under the record's target type.
 * Items without a record are passed over. Only sets of kind kSetTranslates get as far as the walk,
 * so the records of the other sets have no effect here.
 */
#include "import3gpp/PropertyUserData.h"

#include <algorithm>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "import3gpp/DecimalText.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint32_t kFirstItemOffset = 28;  // after the header, extended type and 4 unread bytes
constexpr TextEncoding kPropertyTextEncoding = 0x0420;  // Japanese, code page 932
constexpr TextEncoding kHostJapanese = 1;
constexpr int16_t kJapanese = 11;

constexpr TranslationRecord kCopyrightOnly[] = {
    {box::kCprt, 0, box::kCprt, "comn"_4cc, 0, 0},
};
constexpr TranslationRecord kMobileMp4[] = {
    {box::kCprt, 0, box::kCprt, "comn"_4cc, 0, 0},
    {box::kAuth, 0, box::kAuth, "comn"_4cc, 0, 0},
    {box::kTitl, 0, "name"_4cc, "comn"_4cc, 0, 0},
    {box::kDscp, 0, "desc"_4cc, "comn"_4cc, 0, 0},
};
constexpr TranslationRecord kOperatorProperties[] = {
    {"rght"_4cc, 0, 0xA9637079, box::kUdta, 1, 80},     // '©cpy'
    {box::kAthr, 0, 0xA9617574, box::kUdta, 1, 80},     // '©aut'
    {box::kTitl, 0, 0xA96E616D, box::kUdta, 1, 200},    // '©nam'
    {"memo"_4cc, 0, 0xA9646573, box::kUdta, 1, 40000},  // '©des'
    {"vrsn"_4cc, 0, 0xA9737772, box::kUdta, 3, 4},      // '©swr'
};

template <size_t N>
constexpr TranslationSet Set(uint32_t kind, const TranslationRecord (&records)[N]) {
  return {kind, uint32_t(N), records};
}

// Trailing zero bytes pad a text; in code page 932 a zero byte is never part of a character.
uint32_t LengthWithoutPadding(ByteCursor text) {
  uint32_t length = uint32_t(text.Size());
  uint8_t byte = 0;
  while (length > 0 && text.Seek(length - 1) && text.Peek8(byte) && byte == 0) --length;
  return length;
}

OSErr ItemText(const TranslationRecord& record, ByteCursor payload, UniqueHandle* text) {
  // The flags are a bit mask: 3 & 2 is nonzero, so 'vrsn' is read as a number, while 1 & 2 is 0
  // and the item is converted as text.
  if (record.itemFlags & kItemIsNumber) {
    uint32_t number = 0;
    if (payload.Size() != 4 || !payload.Read32(number)) return 0;
    return DecimalText(int32_t(number), text);
  }
  Handle converted = nullptr;
  uint32_t length = LengthWithoutPadding(payload);
  OSErr error = HostConvertText(kPropertyTextEncoding, kHostJapanese, payload.Current(),
                                int32_t(length), &converted);
  if (error) {
    HostReleaseHandle(converted);
    return error;
  }
  text->reset(converted);
  return converted ? 0 : kMemFullErr;
}

OSErr WalkItems(const TranslationSet* set, UserData userData, ByteCursor box) {
  uint32_t boxSize = 0;
  if (!box.Read32(boxSize)) return 0;
  // A declared size is trusted only as far as the bytes go.
  size_t end = std::min<size_t>(boxSize, box.Size());
  ByteCursor items;
  // With 100 bytes declared and 60 present, end is 60 and the items take 32 bytes. An end of 28 or
  // less must leave here, since the unsigned subtraction would otherwise wrap or leave no items.
  if (end <= kFirstItemOffset || !box.Seek(kFirstItemOffset) ||
      !box.Sub(end - kFirstItemOffset, items)) {
    return 0;
  }
  // Items are walked while more than a header remains; a malformed one ends the walk.
  Box item;
  while (items.Remaining() > kBoxHeaderSize && NextBox(items, kCompactBoxes, item)) {
    const TranslationRecord* record = FindTranslation(set, item.type);
    if (!record) continue;
    UniqueHandle text;
    if (OSErr error = ItemText(*record, item.payload, &text)) return error;
    // A number that cannot be read has no text to add.
    if (!text) continue;
    if (OSErr error = HostAddUserDataText(userData, text.get(), record->toType, 1, kJapanese))
      return error;
  }
  return 0;
}

}  // namespace

// The order is significant: a row is found by brand index alone, so index 5 selects the fifth row,
// the operator properties. A new row must keep step with the brand list that FindBrandIndex
// searches.
const std::array<TranslationSet, kTranslationSetCount> kTranslationSets = {
    Set(0, kCopyrightOnly),                    // '3gp5'
    Set(0, kCopyrightOnly),                    // '3g2a'
    Set(0, kCopyrightOnly),                    // '3gpf'
    Set(0, kMobileMp4),                        // 'mmp4'
    Set(kSetTranslates, kOperatorProperties),  // 'kddi'
    Set(kSetTranslates, kOperatorProperties),  // 'amc '
    Set(0, kCopyrightOnly),                    // 'ruzE'
    Set(0, kCopyrightOnly),                    // '3gp6'
};

const TranslationSet* PickTranslationSet(const TranslationSet* sets, int count, int brandIndex) {
  // Index 0 or 9 becomes 1, whose set has kind 0, so a brand outside the table translates nothing.
  if (brandIndex < 1 || brandIndex > count) brandIndex = 1;
  return &sets[brandIndex - 1];
}

const TranslationRecord* FindTranslation(const TranslationSet* set, FourCC itemType) {
  for (uint32_t i = 0; i < set->recordCount; ++i)
    if (set->records[i].fromType == itemType) return &set->records[i];
  return nullptr;
}

OSErr TranslatePropertyBox(const TranslationSet* set, Movie movie, Handle propertyBox) {
  if (!set || set->setKind != kSetTranslates || !propertyBox) return 0;
  UserData userData = HostGetMovieUserData(movie);
  // The cursor made below holds a plain pointer into the handle, so the box must stay pinned for
  // the whole walk, during which texts are allocated.
  PinnedHandle pinned(propertyBox);
  int32_t length = HostHandleLength(propertyBox);
  if (length <= 0) return 0;
  return WalkItems(set, userData, ByteCursor(*propertyBox, size_t(length)));
}

}  // namespace lv
