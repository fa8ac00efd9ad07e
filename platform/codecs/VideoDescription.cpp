/*
 * Finds where the parts of a video sample description lie, swaps its numeric fields between byte
 * orders and lists its extension boxes. ReadVideoDescriptionLayout comes first: it checks the size
 * field and the colour table, and the other two functions rely on the bounds it returns without
 * checking them again. The layout must be read in the order the bytes have at that moment, before
 * any swap.
 */
#include "platform/codecs/VideoDescription.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/VideoEntryFields.h"

namespace lvp {
namespace {

struct Field {
  uint8_t offset;
  uint8_t width;
};

// The numbers of the fixed part. The reserved bytes and the compressor name are bytes, not
// numbers.
constexpr Field kFixedFields[] = {
    {lv::kVideoEntrySize, 4},
    {lv::kVideoEntryFormat, 4},
    {lv::kVideoEntryDataRefIndex, 2},
    {lv::kVideoEntryVersion, 2},
    {lv::kVideoEntryRevisionLevel, 2},
    {lv::kVideoEntryVendor, 4},
    {lv::kVideoEntryTemporalQuality, 4},
    {lv::kVideoEntrySpatialQuality, 4},
    {lv::kVideoEntryWidth, 2},
    {lv::kVideoEntryHeight, 2},
    {lv::kVideoEntryHorizontalResolution, 4},
    {lv::kVideoEntryVerticalResolution, 4},
    {lv::kVideoEntryDataSize, 4},
    {lv::kVideoEntryFrameCount, 2},
    {lv::kVideoEntryDepth, 2},
    {lv::kVideoEntryColourTableId, 2},
};
// After the fixed part: seed (32), flags (16), entry count minus one (16), then entries of four
// 16-bit values.
constexpr Field kColourTableHeader[] = {{lv::kVideoEntryFixedSize, 4},
                                        {lv::kVideoEntryFixedSize + 4, 2},
                                        {lv::kVideoEntryFixedSize + 6, 2}};
constexpr size_t kColourTableEntries = lv::kVideoEntryFixedSize + 8;
constexpr size_t kColourEntrySize = 8;
// Extension boxes take only the 32-bit form.
constexpr lv::BoxSizeRule kExtensionBoxes = lv::kCompactBoxes;

// T must be two or four bytes wide, as whatever is not two is read as 32 bits.
template <class T>
bool ReadField(lv::ByteCursor& cursor, FieldOrder order, T& value) {
  if (order == FieldOrder::kNative) return cursor.ReadBytes(&value, sizeof value);
  if constexpr (sizeof(T) == 2)
    return cursor.Read16(value);
  else
    return cursor.Read32(value);
}

// Reversing is its own inverse, so the same call serves both directions; on a big-endian machine
// it does nothing.
void Swap(std::span<uint8_t> bytes, size_t offset, size_t width) {
  if constexpr (std::endian::native == std::endian::little)
    std::reverse(bytes.begin() + offset, bytes.begin() + offset + width);
}

}  // namespace

bool ReadVideoDescriptionLayout(std::span<const uint8_t> bytes, FieldOrder order,
                                VideoDescriptionLayout* layout) {
  lv::ByteCursor cursor(bytes);
  uint32_t size = 0;
  uint16_t tableId = 0;
  if (!ReadField(cursor, order, size) || size < lv::kVideoEntryFixedSize || size > bytes.size())
    return false;
  if (!cursor.Seek(lv::kVideoEntryColourTableId) || !ReadField(cursor, order, tableId))
    return false;
  size_t start = lv::kVideoEntryFixedSize;
  if (tableId == 0) {
    uint16_t lastEntry = 0;
    // The count may be read from past `size` when more bytes follow, but the start is then at
    // least 86 + 8 + 8 = 102, so the check below refuses it.
    if (!cursor.Seek(kColourTableHeader[2].offset) || !ReadField(cursor, order, lastEntry))
      return false;
    // The field holds the count minus one: 255 means 256 entries, which puts the extensions at 86
    // + 8 + 8 * 256 = 2142.
    start = kColourTableEntries + kColourEntrySize * (size_t(lastEntry) + 1);
    if (start > size) return false;
  }
  layout->size = size;
  layout->extensionsStart = start;
  return true;
}

void SwapVideoDescriptionFields(std::span<uint8_t> bytes, const VideoDescriptionLayout& layout) {
  for (Field f : kFixedFields) Swap(bytes, f.offset, f.width);
  if (layout.extensionsStart == lv::kVideoEntryFixedSize) return;
  for (Field f : kColourTableHeader) Swap(bytes, f.offset, f.width);
  // Colour entries hold nothing but 16-bit values, so they are swapped as one flat run.
  for (size_t at = kColourTableEntries; at < layout.extensionsStart; at += 2) Swap(bytes, at, 2);
}

VideoExtensionList ReadVideoExtensions(std::span<const uint8_t> bytes,
                                       const VideoDescriptionLayout& layout) {
  VideoExtensionList list;
  // Cut to the description's own size, so that bytes after it are not taken for boxes.
  lv::ByteCursor cursor(bytes.first(layout.size));
  list.end = layout.extensionsStart;
  if (!cursor.Seek(list.end)) return list;
  lv::Box box;
  while (cursor.HasBytes(lv::kBoxHeaderSize) && lv::NextBox(cursor, kExtensionBoxes, box)) {
    // `list.end` still holds this box's start here. It moves on only after a box is accepted, so
    // when NextBox refuses one it stays at the place where the list stopped.
    list.boxes.push_back({list.end, size_t(box.size), box.type});
    list.end = cursor.Position();
  }
  return list;
}

}  // namespace lvp
