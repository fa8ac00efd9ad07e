// Bytes after a box's fields, for the boxes that base/LeftoverBytes.h lists: where the
// translator takes each one's fields to end, and what it does with the bytes after them.
#pragma once

#include <cstdint>

#include "base/ByteCursor.h"
#include "translate/MovieRewriter.h"

namespace lv {

// The notices of bytes left over that one translation posts at most.
constexpr uint32_t kMostLeftoverNotices = 16;

// The bytes after the fields of this box (header included, in the 32-bit form) when its type is
// listed: after the header fields, after entry count × entry size for a sample table (a 'stsz'
// of one constant size has no entries), after the entry count's boxes for 'stsd'. 0 when there
// are none, for a type not listed, and when the fields do not fit in the box: such a box is
// taken or refused as it always was, by its handler.
uint64_t BytesAfterFields(FourCC type, ByteCursor box);

// What the table says of count bytes after the fields of the box being handled (the last step
// of the path): passed over with an information notice (kBytesLeftOver: the path, the box's
// offset in the file and the count, in decimal; the first kMostLeftoverNotices of a
// translation), or malformed (-2002, kTrailingBytes).
OSErr TakeLeftoverBytes(MovieRewriter* rewriter, FourCC type, uint64_t count);

}  // namespace lv
