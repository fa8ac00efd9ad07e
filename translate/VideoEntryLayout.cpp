#include "translate/VideoEntryLayout.h"

#include "translate/DescriptionBytes.h"

namespace lv {
namespace {

constexpr size_t kColourTableIdOffset = 84;
constexpr size_t kColourTableSizeOffset = kVideoEntryFixedSize + 6;
constexpr uint32_t kAtomHeaderSize = 8;
constexpr uint32_t kResolution72 = 0x00480000;

// Where the extension atoms start, or 0 when the colour table cannot be read.
size_t ExtensionStart(ByteCursor entry) {
  uint16_t colourTableId = 0;
  if (!entry.Seek(kColourTableIdOffset) || !entry.Read16(colourTableId)) return 0;
  if (colourTableId != 0) return kVideoEntryFixedSize;
  uint16_t lastEntry = 0;
  if (!entry.Seek(kColourTableSizeOffset) || !entry.Read16(lastEntry)) return 0;
  return kVideoEntryFixedSize + 8 + 8 * (size_t(lastEntry) + 1);
}

}  // namespace

VideoExtensionLayout MeasureVideoExtensions(ByteCursor entry) {
  size_t start = ExtensionStart(entry);
  size_t end = entry.Size();
  if (start == 0 || start + kAtomHeaderSize > end) return {false, false};
  size_t position = start;
  while (position + kAtomHeaderSize <= end) {
    uint32_t size = 0;
    if (!entry.Seek(position) || !entry.Read32(size)) break;
    if (size == 0 || (size & 0x80000000u)) break;
    position += size;
  }
  return {true, position == end};
}

void ApplyVideoHostFixes(char* entry) {
  ByteCursor fields(entry, kVideoEntryFixedSize);
  uint16_t dataRefIndex = 0;
  if (fields.Seek(kVideoEntryDataRefIndex) && fields.Read16(dataRefIndex) && dataRefIndex == 0)
    StoreBig16(entry + kVideoEntryDataRefIndex, 1);
  StoreBig32(entry + 36, kResolution72);
  StoreBig32(entry + 40, kResolution72);
  StoreBig16(entry + 82, 24);  // depth
  StoreBig16(entry + kColourTableIdOffset, 0xFFFF);
}

}  // namespace lv
