/*
 * Finds the extension atoms of a video sample entry and overwrites fields of its fixed part.
 * Measuring and searching both begin at ExtensionStart, which goes by the colour table ID.
 * ApplyVideoHostFixes changes that ID, so for an entry with a colour table, offsets found before
 * and after it differ.
 */
#include "translate/VideoEntryLayout.h"

#include "translate/DescriptionBytes.h"

namespace lv {
namespace {

constexpr size_t kColourTableSizeOffset = kVideoEntryFixedSize + 6;
// 72 as 16.16 fixed point: 0x48 in the upper half.
constexpr uint32_t kResolution72 = 0x00480000;
constexpr uint16_t kDepth24 = 24;
constexpr uint16_t kNoColourTable = 0xFFFF;
// Extension atoms take only the 32-bit form.
constexpr BoxSizeRule kExtensionAtoms = kCompactBoxes;

// Where the extension atoms start, or 0 when the colour table cannot be read.
size_t ExtensionStart(ByteCursor entry) {
  uint16_t colourTableId = 0;
  if (!entry.Seek(kVideoEntryColourTableId) || !entry.Read16(colourTableId)) return 0;
  if (colourTableId != 0) return kVideoEntryFixedSize;
  uint16_t lastEntry = 0;
  if (!entry.Seek(kColourTableSizeOffset) || !entry.Read16(lastEntry)) return 0;
  // The count field holds the last index, hence the added one. With the 86-byte fixed part, a last
  // index of 255 gives 86 + 8 + 8 * 256 = 2142.
  return kVideoEntryFixedSize + 8 + 8 * (size_t(lastEntry) + 1);
}

}  // namespace

VideoExtensionLayout MeasureVideoExtensions(ByteCursor entry) {
  size_t start = ExtensionStart(entry);
  if (start == 0 || !entry.Seek(start) || !entry.HasBytes(kBoxHeaderSize)) return {false, false};
  BoxIterator extensions(ByteCursor(entry.Current(), entry.Remaining()), kExtensionAtoms);
  Box extension;
  // Stops at a malformed atom or when less than a header remains; a closing 32-bit zero is thus
  // left unread and fillsExactly comes out false.
  while (extensions.Rest().HasBytes(kBoxHeaderSize) && extensions.Next(extension)) {
  }
  return {true, extensions.AtEnd()};
}

bool FindVideoExtension(ByteCursor entry, FourCC type, size_t& offset, uint64_t& size) {
  size_t start = ExtensionStart(entry);
  if (start == 0 || !entry.Seek(start)) return false;
  BoxIterator extensions(ByteCursor(entry.Current(), entry.Remaining()), kExtensionAtoms);
  Box extension;
  while (extensions.Next(extension)) {
    if (extension.type != type) continue;
    // The iterator counts from the first extension, so start is added: 20 after a start of 86
    // becomes 106.
    offset = start + extension.offset;
    size = extension.size;
    return true;
  }
  return false;
}

void ApplyVideoHostFixes(char* entry) {
  ByteCursor fields(entry, kVideoEntryFixedSize);
  uint16_t dataRefIndex = 0;
  // An index other than zero is kept, while the fields below are overwritten whatever they held.
  if (fields.Seek(kVideoEntryDataRefIndex) && fields.Read16(dataRefIndex) && dataRefIndex == 0)
    StoreBig16(entry + kVideoEntryDataRefIndex, 1);
  StoreBig32(entry + kVideoEntryHorizontalResolution, kResolution72);
  StoreBig32(entry + kVideoEntryVerticalResolution, kResolution72);
  StoreBig16(entry + kVideoEntryDepth, kDepth24);
  StoreBig16(entry + kVideoEntryColourTableId, kNoColourTable);
}

}  // namespace lv
