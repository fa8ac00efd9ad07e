#include "import3gpp/MovieResourceSource.h"

#include <algorithm>
#include <type_traits>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"

namespace lv {

static_assert(std::is_same_v<decltype(&ReadMovieResourceBytes), MovieResourceReader>);

// The handle is taken afresh at every read: it may have moved since the last one.
OSErr ReadMovieResourceBytes(uint32_t offset, uint32_t length, void* destination, void* source) {
  const auto* from = static_cast<const MovieResourceSource*>(source);
  if (!from || (length > 0 && !destination)) return kParamErr;
  ByteCursor cursor(from->resource ? *from->resource : nullptr, from->resource ? from->size : 0);
  if (!cursor.Seek(offset)) return kParamErr;
  size_t copied = std::min<size_t>(length, cursor.Remaining());
  if (!cursor.ReadBytes(destination, copied)) return kParamErr;
  return copied < length ? kEofErr : 0;
}

}  // namespace lv
