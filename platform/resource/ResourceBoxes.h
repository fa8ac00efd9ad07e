// The boxes of a movie resource as the builder reads them, each with where it lies: its path from
// 'moov' and its offset from the start of the resource. Children are walked by the one iterator
// (base/BoxReader.h) under the resource's size rule, and every reason a resource is malformed
// becomes the system's code in one place (Refuse), which records the failure for the importer
// to take (HostTakeMovieBuildFailure).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/BoxFields.h"
#include "base/BoxPath.h"
#include "base/BoxReader.h"
#include "base/ByteCursor.h"
#include "base/ParseFailure.h"
#include "host/HostErrors.h"
#include "host/HostTypes.h"

namespace lvp::resource {

// A movie resource in the host's form has only 32-bit sizes: no 64-bit or to-the-end boxes.
constexpr lv::BoxSizeRule kResourceBoxes = lv::kCompactBoxes;

struct ResourceBox {
  lv::FourCC type = 0;
  lv::ByteCursor payload;  // after the 8-byte header, cut to the box
  uint64_t offset = 0;     // of its first byte, from the start of the resource
  lv::BoxPath path;        // ends with this box

  // The whole box, header included (but for the 'moov' box, whose header is not kept).
  std::span<const uint8_t> Bytes() const {
    const uint8_t* start = payload.Current() - payload.Position() - lv::kBoxHeaderSize;
    return {start, payload.Size() + lv::kBoxHeaderSize};
  }
};

// The one mapping of a reason to the system's code: every reason is -2002. The failure is kept
// as the build's unless an earlier one is.
[[nodiscard]] lv::OSErr Refuse(const lv::ParseFailure& failure);
// A failure of the box: `needed` and `held` as lv::ParseFailure has them, of its payload.
[[nodiscard]] lv::OSErr Refuse(const ResourceBox& box, lv::ParseReason reason, uint64_t needed = 0,
                               uint64_t held = 0, uint64_t entries = 0);
// A failure of the box's fields as lv::FieldReader found it.
[[nodiscard]] lv::OSErr RefuseFields(const ResourceBox& box, lv::ParseFailure fields);
// A required child of `parent` that is not there: its path under the parent, at the parent's
// offset.
[[nodiscard]] lv::OSErr RefuseMissing(const ResourceBox& parent, lv::FourCC type);
// A field holding a value that cannot be used (the value is kept as the failure's `needed`).
[[nodiscard]] inline lv::OSErr RefuseValue(const ResourceBox& box, uint64_t value) {
  return Refuse(box, lv::ParseReason::kBadValue, value);
}

// The children of a box, from where its payload's cursor stands, one by one. Next answers false
// at the end (Error() 0) or at a malformed child (Error() -2002, its failure recorded, with the
// child's path when its header could be read, else the parent's, at the child's offset).
class Children {
 public:
  // A child's path carries its ordinal among the siblings of its type (lv::BoxPath drops it for
  // a box of which a parent holds one).
  explicit Children(const ResourceBox& parent);

  [[nodiscard]] bool Next(ResourceBox& child);
  lv::OSErr Error() const { return error_; }
  // The bytes not yet walked.
  const lv::ByteCursor& Rest() const { return boxes_.Rest(); }

 private:
  uint32_t OrdinalOf(lv::FourCC type);

  lv::BoxIterator boxes_;
  uint64_t payloadOffset_;  // of the parent's payload in the resource
  lv::BoxPath parentPath_;
  std::vector<std::pair<lv::FourCC, uint32_t>> seen_;  // children so far, by type
  lv::OSErr error_ = lv::kNoErr;
};

// What a container holds, found by the types of its children. A row names the member of `Found`
// that receives a child of its type: a slot for one (a second is refused as repeated unless the
// later one wins), or a list for several, whose paths carry their ordinals. Children of other
// types are passed over.
template <class Found>
struct ChildRow {
  lv::FourCC type;
  std::optional<ResourceBox> Found::*slot = nullptr;
  bool laterWins = false;
  std::vector<ResourceBox> Found::*list = nullptr;  // instead of a slot
};

template <class Found>
[[nodiscard]] lv::OSErr FindChildren(const ResourceBox& container,
                                     std::span<const ChildRow<Found>> rows, Found& found) {
  auto rowOf = [rows](lv::FourCC type) -> const ChildRow<Found>* {
    for (const ChildRow<Found>& row : rows)
      if (row.type == type) return &row;
    return nullptr;
  };
  Children children(container);
  ResourceBox child;
  while (children.Next(child)) {
    const ChildRow<Found>* row = rowOf(child.type);
    if (!row) continue;
    if (row->list) {
      (found.*row->list).push_back(child);
      continue;
    }
    std::optional<ResourceBox>& slot = found.*row->slot;
    if (slot && !row->laterWins) return Refuse(child, lv::ParseReason::kRepeated);
    slot = child;
  }
  return children.Error();
}

// The children of an optional container; none when it is absent.
template <class Found, size_t N>
[[nodiscard]] lv::OSErr FindIn(const std::optional<ResourceBox>& container,
                               const ChildRow<Found> (&rows)[N], Found& found) {
  return container ? FindChildren<Found>(*container, rows, found) : lv::kNoErr;
}

// Which versions of a full box a reader takes.
enum class Versions : uint8_t {
  kUpTo0,
  kUpTo1,
  kAny,  // one layout whatever the version
};

// Whether `versions` takes this version.
constexpr bool Takes(Versions versions, uint8_t version) {
  return versions == Versions::kAny || version <= (versions == Versions::kUpTo1 ? 1 : 0);
}

// The version and flags of a full box, read through `io` at the start of its payload: -2002 for
// a version that `versions` refuses. A payload too short for them leaves `io` failed, so that
// the fields after them still count in what the box needs.
[[nodiscard]] lv::OSErr ReadVersion(lv::FieldReader& io, const ResourceBox& box, Versions versions,
                                    uint8_t& version);

// Version, flags and an entry count, for `count` entries of at least `entrySize` bytes each,
// which must fit the box. -2002 for a box too short for its count, entries beyond it, or a
// version that `versions` refuses.
[[nodiscard]] lv::OSErr ReadEntryCount(const ResourceBox& box, size_t entrySize, Versions versions,
                                       uint8_t& version, uint32_t& count);
constexpr size_t kEntryCountEnd = lv::kFullBoxHeaderSize + 4;  // where the entries begin

// What a table of a full box holds after its version, flags and entry count: `count` entries of
// equal size.
struct EntryTable {
  lv::ByteCursor entries;
  uint32_t count = 0;
  uint8_t version = 0;
};

// ReadEntryCount for entries of `entrySize` bytes, cut to them.
[[nodiscard]] lv::OSErr ReadEntryTable(const ResourceBox& box, size_t entrySize, Versions versions,
                                       EntryTable& table);

// The entries of a list read with ReadEntryCount, one child box each: `count` of them, or -2002
// (entries beyond the box) when fewer are there. `each(entry)` answers 0 to go on.
template <class Each>
[[nodiscard]] lv::OSErr ForEachEntry(const ResourceBox& box, uint32_t count, size_t smallest,
                                     Each each) {
  ResourceBox list = box;
  if (!list.payload.Seek(kEntryCountEnd))
    return Refuse(box, lv::ParseReason::kTooShort, kEntryCountEnd, box.payload.Size());
  Children entries(list);
  ResourceBox entry;
  for (uint32_t i = 0; i < count; ++i) {
    if (!entries.Next(entry)) {
      if (lv::OSErr error = entries.Error()) return error;
      uint64_t walked = entries.Rest().Position();
      return Refuse(box, lv::ParseReason::kEntriesBeyondBox,
                    walked + uint64_t(count - i) * smallest, box.payload.Size(), count);
    }
    if (lv::OSErr error = each(entry)) return error;
  }
  return lv::kNoErr;
}

}  // namespace lvp::resource
