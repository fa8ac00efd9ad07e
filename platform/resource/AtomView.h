// Atoms of a movie resource read in place: each child is a type and a cursor cut to its payload,
// so no reader of a child can pass the child's end. Only 32-bit atom sizes are taken.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/ByteCursor.h"
#include "host/HostErrors.h"
#include "host/HostTypes.h"

namespace lvp::resource {

struct AtomView {
  lv::FourCC type = 0;
  lv::ByteCursor body;  // the payload, after the 8-byte header
};

// The next child of a container; -2002 for a header that does not fit, a size below 8 (the
// 64-bit and to-the-end forms among them) or one that passes the container's end.
[[nodiscard]] lv::OSErr NextChild(lv::ByteCursor& container, AtomView& child);

// Version and flags of a full atom; -2002 when the payload is too short or the version is above
// `maxVersion`.
[[nodiscard]] lv::OSErr ReadFullHeader(lv::ByteCursor& body, uint8_t maxVersion, uint8_t& version,
                                       uint32_t& flags);

// A 32-bit field, or a 64-bit one in a version-1 header; -2002 when the bytes end first.
[[nodiscard]] lv::OSErr ReadVersionedField(lv::ByteCursor& body, uint8_t version, uint64_t& value);

// Reads big-endian values, answering -2002 at the first that is not there.
template <class... T>
[[nodiscard]] lv::OSErr ReadFields(lv::ByteCursor& body, T&... values) {
  auto read = [&body](auto& v) {
    if constexpr (sizeof v == 1) return body.Read8(reinterpret_cast<uint8_t&>(v));
    if constexpr (sizeof v == 2) return body.Read16(reinterpret_cast<uint16_t&>(v));
    if constexpr (sizeof v == 4) return body.Read32(reinterpret_cast<uint32_t&>(v));
    if constexpr (sizeof v == 8) return body.Read64(reinterpret_cast<uint64_t&>(v));
  };
  return (read(values) && ...) ? lv::kNoErr : lv::kInvalidMovieResource;
}

// What a container holds, found by the types of its children. A row names the member of
// `Found` that receives the payload of a child of its type; a second child of that type is
// malformed unless the row lets the later one win. Children of other types are passed over.
template <class Found>
struct ChildRow {
  lv::FourCC type;
  std::optional<lv::ByteCursor> Found::*slot;
  bool laterWins = false;
};

template <class Found>
[[nodiscard]] lv::OSErr FindChildren(lv::ByteCursor container,
                                     std::span<const ChildRow<Found>> rows, Found& found) {
  while (!container.AtEnd()) {
    AtomView child;
    if (lv::OSErr error = NextChild(container, child)) return error;
    for (const ChildRow<Found>& row : rows) {
      if (row.type != child.type) continue;
      std::optional<lv::ByteCursor>& slot = found.*row.slot;
      if (slot && !row.laterWins) return lv::kInvalidMovieResource;
      slot = child.body;
      break;
    }
  }
  return lv::kNoErr;
}

}  // namespace lvp::resource
