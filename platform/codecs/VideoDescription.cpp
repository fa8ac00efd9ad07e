/*
 * Finds the parts of a video sample description, swaps its integer fields and lists its extension
 * atoms. ReadVideoDescriptionLayout comes first: it checks the sizes and produces the layout that
 * the other two functions rely on without checking it again. Swapping leaves the extension atoms
 * alone, so the list can be read the same way before and after.
 */
#include "platform/codecs/VideoDescription.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/BoxReader.h"
#include "base/ByteCursor.h"

namespace lvp {
namespace {

struct Field {
  uint8_t offset;
  uint8_t width;
};

// Size, format, data reference index, version, revision level, vendor, temporal and spatial
// quality, width, height, resolutions, data size, frame count, depth, colour table ID. The
// reserved bytes (8 to 13) and the compressor name (50 to 81) are bytes, not numbers.
constexpr Field kFixedFields[] = {
    {0, 4},  {4, 4},  {14, 2}, {16, 2}, {18, 2}, {20, 4}, {24, 4}, {28, 4},
    {32, 2}, {34, 2}, {36, 4}, {40, 4}, {44, 4}, {48, 2}, {82, 2}, {84, 2},
};
constexpr size_t kColourTableIdOffset = 84;
// Seed (32), flags (16), entry count minus one (16), then entries of four 16-bit values.
constexpr Field kColourTableHeader[] = {{86, 4}, {90, 2}, {92, 2}};
constexpr size_t kColourTableEntries = 94;
constexpr size_t kColourEntrySize = 8;
// Extension atoms take only the 32-bit form.
constexpr lv::BoxSizeRule kExtensionAtoms = lv::kCompactBoxes;

template <class T>
bool ReadField(lv::ByteCursor& cursor, FieldOrder order, T& value) {
  // Native values are copied as they stand. The big-endian branch handles only 2-byte and 4-byte
  // types.
  if (order == FieldOrder::kNative) return cursor.ReadBytes(&value, sizeof value);
  if constexpr (sizeof(T) == 2)
    return cursor.Read16(value);
  else
    return cursor.Read32(value);
}

void Swap(std::span<uint8_t> bytes, size_t offset, size_t width) {
  // On a big-endian host both orders are the same and this does nothing.
  if constexpr (std::endian::native == std::endian::little)
    std::reverse(bytes.begin() + offset, bytes.begin() + offset + width);
}

}  // namespace

bool ReadVideoDescriptionLayout(std::span<const uint8_t> bytes, FieldOrder order,
                                VideoDescriptionLayout* layout) {
  lv::ByteCursor cursor(bytes);
  uint32_t size = 0;
  uint16_t tableId = 0;
  if (!ReadField(cursor, order, size) || size < kVideoFixedPartSize || size > bytes.size())
    return false;
  if (!cursor.Seek(kColourTableIdOffset) || !ReadField(cursor, order, tableId)) return false;
  size_t start = kVideoFixedPartSize;
  // ID 0 means that a colour table follows. Its count is stored minus one, so a stored 255 puts
  // the extensions at 94 + 8 * 256 = 2142.
  if (tableId == 0) {
    uint16_t lastEntry = 0;
    if (!cursor.Seek(kColourTableHeader[2].offset) || !ReadField(cursor, order, lastEntry))
      return false;
    start = kColourTableEntries + kColourEntrySize * (size_t(lastEntry) + 1);
    if (start > size) return false;
  }
  layout->size = size;
  layout->extensionsStart = start;
  return true;
}

// The layout must have been read before the swap, in the order the bytes then had, since the size
// and entry count are themselves swapped here.
void SwapVideoDescriptionFields(std::span<uint8_t> bytes, const VideoDescriptionLayout& layout) {
  for (Field f : kFixedFields) Swap(bytes, f.offset, f.width);
  // Even a one-entry table moves the start to 102, so a start of 86 means there is none.
  if (layout.extensionsStart == kVideoFixedPartSize) return;
  for (Field f : kColourTableHeader) Swap(bytes, f.offset, f.width);
  for (size_t at = kColourTableEntries; at < layout.extensionsStart; at += 2) Swap(bytes, at, 2);
}

VideoExtensionList ReadVideoExtensions(std::span<const uint8_t> bytes,
                                       const VideoDescriptionLayout& layout) {
  VideoExtensionList list;
  lv::ByteCursor cursor(bytes.first(layout.size));
  list.end = layout.extensionsStart;
  if (!cursor.Seek(list.end)) return list;
  lv::Box atom;
  while (cursor.HasBytes(lv::kBoxHeaderSize) && lv::NextBox(cursor, kExtensionAtoms, atom)) {
    list.atoms.push_back({list.end, size_t(atom.size), atom.type});
    // Moves only past an accepted atom, so the end stays at the first header that was refused.
    list.end = cursor.Position();
  }
  return list;
}

}  // namespace lvp
