/*
 * Turns a sample description's bytes into codec facts: the format code serves as a provisional
 * name, the describer listed for the media type fills in what it can, and zeros are then cleared
 * from the numeric facts. The other functions are look-ups for fixed fields, extension boxes and
 * the elementary stream descriptor. They report missing data as zero or as no value, not as an
 * error.
 */
#include "platform/codecs/CodecFacts.h"

#include "base/BoxPath.h"
#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "platform/codecs/CodecFamilies.h"

namespace lvp {
namespace {

using Describe = void (*)(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts&);

struct Family {
  lv::FourCC mediaType;
  Describe describe;
};

constexpr Family kFamilies[] = {
    {lv::handler::kVide, DescribeVideo},    {lv::handler::kSoun, DescribeSound},
    {lv::handler::kText, DescribeText},     {lv::handler::kSbtl, DescribeText},
    {lv::handler::kTmcd, DescribeTimecode},
};

// A zero says nothing of a rate, a count or a size.
void DropZero(std::optional<uint32_t>& value) {
  // FieldAt also gives 0 for a field beyond the end of the bytes, so a fact filled from a
  // truncated field becomes absent here.
  if (value && *value == 0) value.reset();
}

// A 'wave' box is looked into, but not one inside it.
std::optional<lv::ByteCursor> FindExtensionAt(lv::ByteCursor boxes, lv::FourCC type, int depth) {
  lv::Box box;
  while (boxes.Remaining() >= lv::kBoxHeaderSize && lv::NextBox(boxes, lv::kCompactBoxes, box)) {
    // Tested before the 'wave' case, so a search for 'wave' itself returns that box instead of
    // entering it.
    if (box.type == type) return box.payload;
    if (box.type == lv::box::kWave && depth == 0)
      if (auto inner = FindExtensionAt(box.payload, type, depth + 1)) return inner;
  }
  return std::nullopt;
}

}  // namespace

std::optional<lv::ByteCursor> FindExtension(lv::ByteCursor extensions, lv::FourCC type) {
  return FindExtensionAt(extensions, type, 0);
}

uint64_t FieldAt(std::span<const uint8_t> bytes, size_t offset, size_t width) {
  uint64_t value = 0;
  return lv::ReadFieldAt(lv::ByteCursor(bytes), offset, width, value) ? value : 0;
}

std::optional<lv::EsDescriptor> EsOf(lv::ByteCursor extensions) {
  std::optional<lv::ByteCursor> esds = FindExtension(extensions, lv::box::kEsds);
  lv::EsDescriptor es;
  // The version and flags come before the descriptor. The tests run in this order so that a
  // missing box is never read.
  if (!esds || !esds->Skip(lv::kFullBoxHeaderSize) ||
      !lv::ReadEsDescriptor(*esds, lv::EsLayout::kAnyOrder, es))
    return std::nullopt;
  return es;
}

CodecFacts DescribeCodec(lv::FourCC mediaType, lv::FourCC format,
                         std::span<const uint8_t> fileBytes) {
  CodecFacts facts;
  facts.name = lv::BoxTypeText(format);
  for (const Family& family : kFamilies)
    if (family.mediaType == mediaType) family.describe(format, fileBytes, facts);
  for (std::optional<uint32_t>* value :
       {&facts.width, &facts.height, &facts.depth, &facts.sampleRate, &facts.channels,
        &facts.bitsPerSample, &facts.bytesPerFrame})
    DropZero(*value);
  return facts;
}

}  // namespace lvp
