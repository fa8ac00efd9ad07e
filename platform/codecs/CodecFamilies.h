// The families of codecs that DescribeCodec draws on, one file each, and what they share:
// finding a format's row, the extension boxes of a description, and its fixed fields.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/ByteCursor.h"
#include "base/EsDescriptor.h"
#include "host/HostTypes.h"
#include "platform/codecs/CodecFacts.h"

namespace lvp {

// Each fills what it knows of a description of its media types: the fixed fields' facts for
// any format, and the name and configuration of the formats it knows. The name is already the
// format's code.
void DescribeVideo(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts& facts);
void DescribeSound(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts& facts);
void DescribeText(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts& facts);
void DescribeTimecode(lv::FourCC format, std::span<const uint8_t> bytes, CodecFacts& facts);

namespace codec_rows {

// The row of a family's table for a format; none for a format the family does not know.
template <class Row>
const Row* Find(std::span<const Row> rows, lv::FourCC format) {
  for (const Row& row : rows)
    if (row.format == format) return &row;
  return nullptr;
}

// The name and short name of a row, where it has them.
template <class Row>
void Name(const Row& row, CodecFacts& facts) {
  facts.name = row.name;
  if (row.id) facts.id = row.id;
}

}  // namespace codec_rows

// The payload of the first box of that type among the description's extensions, or in a
// 'wave' box among them, where the sound descriptions of the movie file form keep their
// configuration.
std::optional<lv::ByteCursor> FindExtension(lv::ByteCursor extensions, lv::FourCC type);

// A big-endian field at an offset of the description; 0 where the bytes end before it.
uint64_t FieldAt(std::span<const uint8_t> bytes, size_t offset, size_t width);

// The decoder configuration of the 'esds' among the extensions.
std::optional<lv::EsDescriptor> EsOf(lv::ByteCursor extensions);

}  // namespace lvp
