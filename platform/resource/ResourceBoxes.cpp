/*
 * Walks the child boxes of a movie resource and reads the heads of their tables, turning whatever
 * is malformed into a recorded failure and one error code. The Refuse functions all end in the
 * overload that records, so a caller just returns their result. Children gives each child its path
 * and its offset in the resource, which later refusals of that child reuse. Its Next answers false
 * both at the end and on a fault, so a loop over it must be followed by a look at Error.
 */
#include "platform/resource/ResourceBoxes.h"

#include <algorithm>

#include "host/HostErrors.h"
#include "platform/resource/BuildFailure.h"

namespace lvp::resource {
namespace {

lv::ParseFailure FailureAt(const ResourceBox& box, lv::ParseReason reason) {
  lv::ParseFailure failure;
  failure.reason = reason;
  failure.path = box.path;
  failure.offset = box.offset;
  return failure;
}

}  // namespace

lv::OSErr Refuse(const lv::ParseFailure& failure) {
  RecordBuildFailure(failure);
  return lv::kInvalidMovieResource;
}

lv::OSErr Refuse(const ResourceBox& box, lv::ParseReason reason, uint64_t needed, uint64_t held,
                 uint64_t entries) {
  lv::ParseFailure failure = FailureAt(box, reason);
  failure.needed = needed;
  failure.held = held;
  failure.entries = entries;
  return Refuse(failure);
}

lv::OSErr RefuseFields(const ResourceBox& box, lv::ParseFailure fields) {
  // The field reader's failure keeps its reason and counts, but its place is replaced by that of
  // the whole box.
  fields.path = box.path;
  fields.offset = box.offset;
  return Refuse(fields);
}

lv::OSErr RefuseMissing(const ResourceBox& parent, lv::FourCC type) {
  lv::ParseFailure failure = FailureAt(parent, lv::ParseReason::kMissing);
  // The path ends in the absent type while the offset stays the parent's, as the missing box has
  // none.
  failure.path.Push(type);
  return Refuse(failure);
}

Children::Children(const ResourceBox& parent)
    : boxes_(parent.payload, kResourceBoxes),
      payloadOffset_(parent.offset + lv::kBoxHeaderSize),
      parentPath_(parent.path) {}

// Counts from 1 per type, so the second 'trak' of a parent gets 2 whatever boxes lie between. Each
// call advances the count, so it must be made once per box.
uint32_t Children::OrdinalOf(lv::FourCC type) {
  auto seen =
      std::find_if(seen_.begin(), seen_.end(), [type](const auto& s) { return s.first == type; });
  if (seen == seen_.end()) {
    seen_.push_back({type, 1});
    return 1;
  }
  return ++seen->second;
}

bool Children::Next(ResourceBox& child) {
  lv::Box box;
  if (boxes_.Next(box)) {
    child.type = box.type;
    child.payload = box.payload;
    // Box offsets count from the start of the parent's payload: with a parent at 100 and its
    // 8-byte header, a child at 20 lies at 128.
    child.offset = payloadOffset_ + box.offset;
    child.path = parentPath_;
    child.path.Push(box.type, OrdinalOf(box.type));
    return true;
  }
  const lv::BoxFault& fault = boxes_.Fault();
  if (fault.reason == lv::ParseReason::kNone) return false;
  lv::ParseFailure failure = lv::FailureOf(fault);
  failure.path = parentPath_;
  // A header cut off has no type: the failure is the parent's, at the stray bytes.
  if (fault.reason != lv::ParseReason::kHeaderTruncated)
    failure.path.Push(fault.type, OrdinalOf(fault.type));
  failure.offset = payloadOffset_ + fault.offset;
  error_ = Refuse(failure);
  return false;
}

lv::OSErr ReadVersion(lv::FieldReader& io, const ResourceBox& box, Versions versions,
                      uint8_t& version) {
  uint32_t flags = 0;
  io.Full(version, flags);
  // A header too short to read is not refused here: the answer is then kNoErr, and the caller must
  // still check io.Ok().
  bool refused = io.Ok() && !Takes(versions, version);
  return refused ? Refuse(box, lv::ParseReason::kWrongVersion, version) : lv::kNoErr;
}

lv::OSErr ReadEntryCount(const ResourceBox& box, size_t entrySize, Versions versions,
                         uint8_t& version, uint32_t& count) {
  lv::FieldReader io(box.payload);
  if (lv::OSErr error = ReadVersion(io, box, versions, version)) return error;
  io.Count(count, entrySize);
  return io.Ok() ? lv::kNoErr : RefuseFields(box, io.Failure());
}

lv::OSErr ReadEntryTable(const ResourceBox& box, size_t entrySize, Versions versions,
                         EntryTable& table) {
  if (lv::OSErr error = ReadEntryCount(box, entrySize, versions, table.version, table.count))
    return error;
  // A copy is moved, so the box's own payload stays at its start for other readers.
  lv::ByteCursor body = box.payload;
  // The count was checked against the bytes after it.
  (void)body.Seek(kEntryCountEnd);
  (void)body.Sub(size_t(table.count) * entrySize, table.entries);
  return lv::kNoErr;
}

}  // namespace lvp::resource
