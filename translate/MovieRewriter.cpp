#include "translate/MovieRewriter.h"

#include <algorithm>
#include <limits>

#include "base/BoxReader.h"
#include "base/ByteWriter.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "translate/BoxLeftovers.h"
#include "translate/ContainerHandlers.h"

namespace lv {
namespace {

// The resource holds only the 32-bit form: 0 (to the end) and 1 (a 64-bit size follows) are
// malformed here.
constexpr BoxSizeRule kResourceAtoms = kCompactBoxes;
// Rows of a table whose same-type children are counted as the walk goes; the tables have at
// most nine, and a row beyond these has its ordinal counted again when it is asked for.
constexpr int kCountedRows = 16;

// The rewritten resource is a little larger than the movie box (descriptions gain atoms): room
// for that from the start spares growing the output, which would leave it half as large again
// for as long as the movie is built from it.
uint32_t OutputRoom(uint32_t sourceSize) {
  uint64_t room = uint64_t(sourceSize) + sourceSize / 64 + 4096;
  return uint32_t(std::min<uint64_t>(room, HandleStorage::kLargestHandle));
}

// The top level has no record.
constexpr AtomRow<void> kTopLevelRows[] = {
    RowsOf<void>::Row<HandleMovie>(box::kMoov, kAtomOnce | kAtomRequired),
};

AtomHandlerEntry* FindRow(AtomHandlerEntry* table, int rowCount, FourCC type) {
  if (!table) return nullptr;
  for (int i = 0; i < rowCount; ++i)
    if (table[i].type == type) return &table[i];
  return nullptr;
}

// The child the iterator could not read: its header's fault, at its offset in the source. Its
// step has ordinal 0 when a row of the table takes one child of its type.
OSErr RecordChildFault(MovieRewriter* r, uint32_t first, const BoxFault& fault,
                       AtomHandlerEntry* table = nullptr, int rowCount = 0) {
  ParseFailure failure = FailureOf(fault);
  failure.path = FailureHere(r).path;
  uint32_t at = first + uint32_t(fault.offset);
  if (fault.reason != ParseReason::kHeaderTruncated) {
    const AtomHandlerEntry* row = FindRow(table, rowCount, fault.type);
    bool once = row && (row->flags & kAtomOnce);
    failure.path.Push(fault.type, once ? 0 : OrdinalAmongSiblings(r, first, at, fault.type));
  }
  failure.offset = at;
  return RecordFailure(r, failure);
}

}  // namespace

uint64_t TranslationReport::SourceOffsetOf(uint64_t resourceOffset) const {
  auto after = std::upper_bound(
      origins.begin(), origins.end(), resourceOffset,
      [](uint64_t offset, const BoxOrigin& origin) { return offset < origin.output; });
  // The origins start in the order they nest, so the innermost box holding the offset is the
  // latest-starting one that reaches past it.
  while (after != origins.begin()) {
    --after;
    if (resourceOffset < after->end) return after->source;
  }
  return std::numeric_limits<uint64_t>::max();
}

OSErr TranslateMovieResource(Handle* movieResource, ComponentInstance warningTarget, FourCC brand,
                             bool lenient, TranslationReport* report) {
  if (!movieResource || !*movieResource) return kParamErr;
  MovieRewriter rewriter{};
  rewriter.source = *movieResource;
  int32_t length = HostHandleLength(rewriter.source);
  rewriter.sourceSize = length > 0 ? uint32_t(length) : 0;
  rewriter.brand = brand;
  rewriter.warningTarget = warningTarget;
  rewriter.lenient = lenient;
  rewriter.report = report;
  if (report) {
    report->failure = {};
    report->origins.clear();
  }
  uint32_t room = OutputRoom(rewriter.sourceSize);
  Handle output = nullptr;
  if (OSErr error = HostAllocHandleAlt(int32_t(room), &output)) return error;
  if (!output) return kMemFullErr;
  rewriter.output = HandleWriter(std::in_place, output, room);

  auto table = MakeHandlerTable<void>(kTopLevelRows, nullptr);
  if (OSErr error = WalkAtoms(&rewriter, rewriter.sourceSize, table.data(), int(table.size()),
                              kWalkSkipUnknown)) {
    if (report) {
      report->failure = rewriter.failure;
      report->origins.clear();
    }
    return error;
  }
  HostReleaseHandle(rewriter.source);
  *movieResource = rewriter.output.GetStorage().Release();
  return 0;
}

OSErr ReadAtomHeader(MovieRewriter* rewriter, uint32_t limit, FourCC* type, uint32_t* size) {
  if (limit > rewriter->sourceSize) limit = rewriter->sourceSize;
  uint32_t at = rewriter->readOffset;
  BoxIterator atoms(SourceCursor(rewriter, at < limit ? limit - at : 0), kResourceAtoms);
  Box atom;
  if (!atoms.Next(atom)) {
    BoxFault fault = atoms.Fault();
    if (fault.reason == ParseReason::kNone) fault.reason = ParseReason::kHeaderTruncated;
    return RecordChildFault(rewriter, at, fault);
  }
  if (type) *type = atom.type;
  if (size) *size = uint32_t(atom.size);
  return 0;
}

OSErr WalkAtoms(MovieRewriter* rewriter, uint32_t end, AtomHandlerEntry* table, int rowCount,
                WalkOption option) {
  for (int i = 0; i < rowCount; ++i) table[i].flags &= uint16_t(~kAtomSeen);
  uint32_t counted[kCountedRows] = {};
  uint32_t first = rewriter->readOffset;
  uint32_t limit = std::min(end, rewriter->sourceSize);
  // The source is never resized while it is translated, so the iterator's view of it holds.
  BoxIterator children(SourceCursor(rewriter, first < limit ? limit - first : 0), kResourceAtoms);
  Box child;
  while (children.Next(child)) {
    uint32_t at = first + uint32_t(child.offset);
    uint32_t size = uint32_t(child.size);
    uint32_t atomEnd = at + size;
    rewriter->readOffset = at;
    AtomHandlerEntry* row = FindRow(table, rowCount, child.type);
    if (!row) {
      if (option == kWalkCopyUnknown) {
        if (OSErr error = CopyAtomBytes(rewriter, size, nullptr, nullptr)) return error;
      } else {
        rewriter->readOffset = atomEnd;
      }
      if (uint64_t left = BytesAfterFields(child.type, SourceBytes(rewriter, at, size))) {
        PathStep step(rewriter, child.type, OrdinalAmongSiblings(rewriter, first, at, child.type),
                      at);
        if (OSErr error = TakeLeftoverBytes(rewriter, child.type, left)) return error;
      }
      continue;
    }
    bool once = row->flags & kAtomOnce;
    int index = int(row - table);
    uint32_t ordinal = once ? 0
                       : index < kCountedRows
                           ? ++counted[index]
                           : OrdinalAmongSiblings(rewriter, first, at, child.type);
    PathStep step(rewriter, child.type, ordinal, at);
    if (once && (row->flags & kAtomSeen)) return Malformed(rewriter, ParseReason::kRepeated);
    row->flags |= kAtomSeen;
    if (OSErr error = row->handler(rewriter, child.type, size, row->context)) return error;
    // A handler that did not consume exactly its atom would walk on from a wrong place.
    if (rewriter->readOffset < atomEnd)
      return Malformed(rewriter, ParseReason::kTrailingBytes, rewriter->readOffset - at, size);
    if (rewriter->readOffset > atomEnd)
      return Malformed(rewriter, ParseReason::kPastParent, rewriter->readOffset - at, size);
    if (uint64_t left = BytesAfterFields(child.type, SourceBytes(rewriter, at, size)))
      if (OSErr error = TakeLeftoverBytes(rewriter, child.type, left)) return error;
  }
  if (children.Fault().reason != ParseReason::kNone)
    return RecordChildFault(rewriter, first, children.Fault(), table, rowCount);
  if (limit < end && rewriter->readOffset < end) {
    BoxFault fault;
    fault.reason = ParseReason::kHeaderTruncated;
    fault.offset = rewriter->readOffset - first;
    return RecordChildFault(rewriter, first, fault);
  }
  for (int i = 0; i < rowCount; ++i) {
    if ((table[i].flags & kAtomRequired) && !(table[i].flags & kAtomSeen)) {
      ParseFailure failure = FailureHere(rewriter);
      failure.path.Push(table[i].type);
      failure.reason = ParseReason::kMissing;
      return RecordFailure(rewriter, failure);
    }
  }
  return 0;
}

OSErr RewriteContainer(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                       AtomHandlerEntry* table, int rowCount, WalkOption option) {
  uint32_t at = rewriter->readOffset;
  if (at > rewriter->sourceSize || atomSize > rewriter->sourceSize - at)
    return Malformed(rewriter, ParseReason::kPastParent, atomSize,
                     at > rewriter->sourceSize ? 0 : rewriter->sourceSize - at);
  ByteCursor bytes = SourceCursor(rewriter, atomSize);
  BoxHeader header;
  if (ParseReason reason =
          DecodeBoxHeader({bytes.Current(), bytes.Remaining()}, kResourceAtoms, header);
      reason != ParseReason::kNone)
    return Malformed(rewriter, reason, atomSize, atomSize);
  uint32_t end = at + atomSize;
  rewriter->readOffset += header.headerSize;
  OpenBox box{};
  if (OSErr error = BeginOutputAtom(rewriter, type, &box)) return error;
  NoteOrigin(rewriter, uint32_t(box.start), at);
  if (OSErr error = WalkAtoms(rewriter, end, table, rowCount, option)) return error;
  FinishOutputAtom(rewriter, box);
  return 0;
}

OSErr OutputError(MovieRewriter* rewriter) {
  if (!rewriter->output.Failed()) return 0;
  OSErr error = rewriter->output.GetStorage().Error();
  return error ? error : kMemFullErr;
}

OSErr ReserveOutput(MovieRewriter* rewriter, uint32_t byteCount, char** writePosition) {
  HandleStorage& storage = rewriter->output.GetStorage();
  if (OSErr error = OutputError(rewriter)) return error;
  if (!storage.Reserve(uint64_t(storage.Size()) + byteCount)) return storage.Error();
  if (writePosition) *writePosition = reinterpret_cast<char*>(storage.Data()) + storage.Size();
  return 0;
}

OSErr BeginOutputAtom(MovieRewriter* rewriter, FourCC type, OpenBox* box) {
  OpenBox opened = rewriter->output.Open(type);
  if (OSErr error = OutputError(rewriter)) return error;
  if (box) *box = opened;
  return 0;
}

void FinishOutputAtom(MovieRewriter* rewriter, const OpenBox& box) {
  rewriter->output.Close(box);
  SettleOrigin(rewriter, uint32_t(box.start));
}

void NoteOrigin(MovieRewriter* rewriter, uint32_t outputOffset, uint32_t sourceOffset) {
  if (rewriter->report)
    rewriter->report->origins.push_back({outputOffset, WriteOffset(rewriter), sourceOffset});
}

void SettleOrigin(MovieRewriter* rewriter, uint32_t outputOffset) {
  if (!rewriter->report) return;
  auto& origins = rewriter->report->origins;
  auto at = std::lower_bound(
      origins.begin(), origins.end(), outputOffset,
      [](const BoxOrigin& origin, uint32_t offset) { return origin.output < offset; });
  if (at != origins.end() && at->output == outputOffset) at->end = WriteOffset(rewriter);
}

void TruncateOutput(MovieRewriter* rewriter, uint32_t size) {
  if (size >= rewriter->output.Size()) return;
  (void)rewriter->output.GetStorage().Resize(size);  // shrinking needs no room
  if (!rewriter->report) return;
  auto& origins = rewriter->report->origins;
  while (!origins.empty() && origins.back().output >= size) origins.pop_back();
}

OSErr CopyAtomBytes(MovieRewriter* rewriter, uint32_t byteCount, uint32_t* inputOffset,
                    uint32_t* outputOffset) {
  uint32_t in = rewriter->readOffset;
  if (in > rewriter->sourceSize || byteCount > rewriter->sourceSize - in)
    return Malformed(rewriter, ParseReason::kPastParent, byteCount,
                     in > rewriter->sourceSize ? 0 : rewriter->sourceSize - in);
  uint32_t out = WriteOffset(rewriter);
  if (OSErr error = AppendHandleBytes(rewriter, rewriter->source, in, byteCount)) return error;
  NoteOrigin(rewriter, out, in);
  rewriter->readOffset += byteCount;
  if (inputOffset) *inputOffset = in;
  if (outputOffset) *outputOffset = out;
  return 0;
}

OSErr AppendHandleBytes(MovieRewriter* rewriter, Handle h, uint32_t offset, uint32_t byteCount) {
  if (!h) return kNilHandleErr;
  int32_t length = HostHandleLength(h);
  if (length < 0 || offset > uint32_t(length) || byteCount > uint32_t(length) - offset) {
    return kParamErr;
  }
  // Bytes of the output itself are found again by the writer once it has moved.
  return AppendBytes(rewriter, *h + offset, byteCount);
}

OSErr AppendBytes(MovieRewriter* rewriter, const void* bytes, uint32_t byteCount) {
  if (!byteCount) return 0;
  if (!bytes) return kParamErr;
  rewriter->output.PutBytes(bytes, byteCount);
  return OutputError(rewriter);
}

// Drops an atom by stepping over it, with no bounds check of its own: atomSize must come from a
// header already checked.
OSErr SkipAtom(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  rewriter->readOffset += atomSize;
  return 0;
}

ByteCursor SourceCursor(const MovieRewriter* rewriter, uint32_t byteCount) {
  if (!rewriter->source || rewriter->readOffset > rewriter->sourceSize) return ByteCursor();
  uint32_t available = rewriter->sourceSize - rewriter->readOffset;
  return ByteCursor(*rewriter->source + rewriter->readOffset,
                    byteCount < available ? byteCount : available);
}

ByteCursor SourceBytes(const MovieRewriter* rewriter, uint32_t offset, uint32_t byteCount) {
  if (!rewriter->source || offset > rewriter->sourceSize) return ByteCursor();
  uint32_t available = rewriter->sourceSize - offset;
  return ByteCursor(*rewriter->source + offset, byteCount < available ? byteCount : available);
}

ByteCursor OutputCursor(const MovieRewriter* rewriter, uint32_t offset) {
  std::span<const uint8_t> written = rewriter->output.Bytes();
  if (!written.data() || offset > written.size()) return ByteCursor();
  return ByteCursor(written.data() + offset, written.size() - offset);
}

// ---- the walk's place

uint32_t CurrentBoxOffset(const MovieRewriter* rewriter) {
  uint32_t depth = rewriter->path.Depth();
  if (depth == 0) return 0;
  return rewriter->pathOffsets[std::min(depth, BoxPath::kKeptDepth) - 1];
}

PathStep::PathStep(MovieRewriter* rewriter, FourCC type, uint32_t ordinal, uint32_t offset)
    : rewriter_(rewriter) {
  uint32_t depth = rewriter->path.Depth();
  if (depth < BoxPath::kKeptDepth) rewriter->pathOffsets[depth] = offset;
  rewriter->path.Push(type, ordinal);
}

PathStep::~PathStep() {
  rewriter_->path.Pop();
}

SiblingStep::SiblingStep(MovieRewriter* rewriter, FourCC type, uint32_t ordinal, uint32_t offset)
    : rewriter_(rewriter),
      replaced_(rewriter->path.Empty() ? BoxPath::Step{} : rewriter->path.Last()),
      replacedOffset_(CurrentBoxOffset(rewriter)) {
  rewriter->path.Pop();
  uint32_t depth = rewriter->path.Depth();
  if (depth < BoxPath::kKeptDepth) rewriter->pathOffsets[depth] = offset;
  rewriter->path.Push(type, ordinal);
}

SiblingStep::~SiblingStep() {
  rewriter_->path.Pop();
  uint32_t depth = rewriter_->path.Depth();
  if (depth < BoxPath::kKeptDepth) rewriter_->pathOffsets[depth] = replacedOffset_;
  rewriter_->path.Push(replaced_.type, replaced_.ordinal);
}

uint32_t OrdinalAmongSiblings(const MovieRewriter* rewriter, uint32_t first, uint32_t offset,
                              FourCC type) {
  if (!rewriter->source || first > offset || offset > rewriter->sourceSize) return 0;
  BoxIterator siblings(ByteCursor(*rewriter->source + first, offset - first), kResourceAtoms);
  uint32_t ordinal = 1;
  Box sibling;
  while (siblings.Next(sibling))
    if (sibling.type == type) ++ordinal;
  return ordinal;
}

ParseFailure FailureHere(const MovieRewriter* rewriter) {
  ParseFailure failure;
  failure.path = rewriter->path;
  failure.offset = CurrentBoxOffset(rewriter);
  return failure;
}

OSErr RecordFailure(MovieRewriter* rewriter, const ParseFailure& failure) {
  if (!rewriter->failure) rewriter->failure = failure;
  return kInvalidMovieResource;
}

OSErr Malformed(MovieRewriter* rewriter, ParseReason reason, uint64_t needed, uint64_t held,
                uint64_t entries) {
  ParseFailure failure = FailureHere(rewriter);
  failure.reason = reason;
  failure.needed = needed;
  failure.held = held;
  failure.entries = entries;
  return RecordFailure(rewriter, failure);
}

}  // namespace lv
