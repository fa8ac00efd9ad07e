/*
 * Rewrites a movie resource in one forward pass from a source handle to a growing output handle.
 * WalkAtoms reads each atom header and hands the atom to its row's handler; a container's handler
 * can call RewriteContainer, which opens an output atom, walks the children with their own table
 * and then fills in the size. The MovieRewriter record carries the read and write offsets through
 * all of this. Appends reserve room first and advance the write offset only once the bytes are in
 * place.
 */
#include "translate/MovieRewriter.h"

#include <algorithm>

#include "base/BoxReader.h"
#include "base/ByteWriter.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "translate/ContainerHandlers.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint32_t kAtomHeaderSize = kBoxHeaderSize;
// The resource holds only the 32-bit form: 0 (to the end) and 1 (a 64-bit size follows) are
// malformed here.
constexpr BoxSizeRule kResourceAtoms = kCompactBoxes;
constexpr uint32_t kGrowthStep = 1024;
// Lengths go to the host as int32_t, and this is the largest that stays positive.
constexpr uint32_t kMaxHandleSize = 0x7FFFFFFF;

// The rewritten resource is a little larger than the movie box (descriptions gain atoms): room
// for that from the start spares growing the output, which would leave it half as large again
// for as long as the movie is built from it.
uint32_t OutputRoom(uint32_t sourceSize) {
  // For a source of 64000 bytes this is 64000 + 1000 + 4096 = 69096. The sum is made in 64 bits so
  // that it cannot wrap before it is capped.
  uint64_t room = uint64_t(sourceSize) + sourceSize / 64 + 4096;
  return uint32_t(std::min<uint64_t>(room, kMaxHandleSize));
}

// Atoms beside 'moov' at the top level have no row and are dropped.
constexpr AtomRow kTopLevelRows[] = {
    {"moov"_4cc, kAtomOnce | kAtomRequired, HandleMovie},
};

// Returns a pointer into the table, not a copy, because the walker marks the row as seen.
AtomHandlerEntry* FindRow(AtomHandlerEntry* table, int rowCount, FourCC type) {
  for (int i = 0; i < rowCount; ++i)
    if (table[i].type == type) return &table[i];
  return nullptr;
}

}  // namespace

OSErr TranslateMovieResource(Handle* movieResource, ComponentInstance warningTarget, FourCC brand,
                             bool lenient) {
  if (!movieResource || !*movieResource) return kParamErr;
  MovieRewriter rewriter{};
  rewriter.source = *movieResource;
  int32_t length = HostHandleLength(rewriter.source);
  // An empty or unreadable handle counts as size 0: the walk then finds no atom and fails for want
  // of the required 'moov'.
  rewriter.sourceSize = length > 0 ? uint32_t(length) : 0;
  rewriter.brand = brand;
  rewriter.warningTarget = warningTarget;
  rewriter.lenient = lenient;
  uint32_t room = OutputRoom(rewriter.sourceSize);
  if (OSErr error = HostAllocHandleAlt(int32_t(room), &rewriter.output)) return error;
  if (!rewriter.output) return kMemFullErr;
  // Frees the output on each failure below. rewriter.output stays an alias of the same handle,
  // which remains valid when the block it points to moves.
  UniqueHandle output(rewriter.output);
  rewriter.outputCapacity = room;

  auto table = MakeHandlerTable(kTopLevelRows, nullptr);
  if (OSErr error = WalkAtoms(&rewriter, rewriter.sourceSize, table.data(), int(table.size()),
                              kWalkSkipUnknown)) {
    return error;
  }
  // Shrinking cannot fail in a way that matters: the handle only keeps spare room.
  (void)HostResizeHandle(rewriter.output, int32_t(rewriter.writeOffset));
  // The source is given up only here, after the last step that can fail, since handlers copy from
  // it during the whole walk.
  HostReleaseHandle(rewriter.source);
  *movieResource = output.release();
  return 0;
}

OSErr ReadAtomHeader(MovieRewriter* rewriter, uint32_t limit, FourCC* type, uint32_t* size) {
  if (limit > rewriter->sourceSize) limit = rewriter->sourceSize;
  if (rewriter->readOffset >= limit) return kInvalidMovieResource;
  // The cursor ends at the limit, so an atom that reaches past its container is refused even if
  // the source goes on.
  ByteCursor atoms = SourceCursor(rewriter, limit - rewriter->readOffset);
  Box atom;
  if (!NextBox(atoms, kResourceAtoms, atom)) return kInvalidMovieResource;
  if (type) *type = atom.type;
  if (size) *size = uint32_t(atom.size);
  return 0;
}

OSErr WalkAtoms(MovieRewriter* rewriter, uint32_t end, AtomHandlerEntry* table, int rowCount,
                WalkOption option) {
  // Clears the marks of an earlier walk, so the same table can serve again.
  for (int i = 0; i < rowCount; ++i) table[i].flags &= uint16_t(~kAtomSeen);
  while (rewriter->readOffset < end) {
    FourCC type = 0;
    uint32_t size = 0;
    if (OSErr error = ReadAtomHeader(rewriter, end, &type, &size)) return error;
    // Cannot wrap: the header check has kept size within the bytes left in the source.
    uint32_t atomEnd = rewriter->readOffset + size;
    if (AtomHandlerEntry* row = FindRow(table, rowCount, type)) {
      if ((row->flags & kAtomOnce) && (row->flags & kAtomSeen)) return kInvalidMovieResource;
      row->flags |= kAtomSeen;
      if (OSErr error = row->handler(rewriter, type, size, row->context)) return error;
      // A handler that did not consume exactly its atom would walk on from a wrong place.
      if (rewriter->readOffset != atomEnd) return kInvalidMovieResource;
    } else if (option == kWalkCopyUnknown) {
      if (OSErr error = CopyAtomBytes(rewriter, size, nullptr, nullptr)) return error;
    } else {
      rewriter->readOffset = atomEnd;
    }
  }
  // Checked after the loop because children may come in any order.
  for (int i = 0; i < rowCount; ++i) {
    if ((table[i].flags & kAtomRequired) && !(table[i].flags & kAtomSeen)) {
      return kInvalidMovieResource;
    }
  }
  return 0;
}

OSErr RewriteContainer(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                       AtomHandlerEntry* table, int rowCount, WalkOption option) {
  // Compared by subtraction, since readOffset + atomSize could wrap. The first test keeps the
  // subtraction from going below zero.
  if (rewriter->readOffset > rewriter->sourceSize || atomSize < kAtomHeaderSize ||
      atomSize > rewriter->sourceSize - rewriter->readOffset) {
    return kInvalidMovieResource;
  }
  // Taken before the header is stepped over. With readOffset 100 and atomSize 50 the children run
  // from 108 to 150.
  uint32_t end = rewriter->readOffset + atomSize;
  rewriter->readOffset += kAtomHeaderSize;
  uint32_t start = 0;
  if (OSErr error = BeginOutputAtom(rewriter, type, &start)) return error;
  if (OSErr error = WalkAtoms(rewriter, end, table, rowCount, option)) return error;
  FinishOutputAtom(rewriter, start);
  return 0;
}

// Makes room without advancing writeOffset; the caller does that after copying. The returned
// address holds only until the next reservation.
OSErr ReserveOutput(MovieRewriter* rewriter, uint32_t byteCount, char** writePosition) {
  uint64_t needed = uint64_t(rewriter->writeOffset) + byteCount;
  if (needed > rewriter->outputCapacity) {
    // The step alone covers the request, as writeOffset never exceeds the capacity. With capacity
    // 5000, 4900 bytes written and 200 more wanted, the output grows to 6024; with 3000 wanted, to
    // 9024.
    uint64_t step = byteCount > kGrowthStep ? uint64_t(byteCount) + kGrowthStep : kGrowthStep;
    uint64_t capacity = rewriter->outputCapacity + step;
    if (capacity > kMaxHandleSize) return kMemFullErr;
    if (OSErr error = HostResizeHandle(rewriter->output, int32_t(capacity))) return error;
    // Recorded only after the resize succeeded, so a failure leaves the capacity true.
    rewriter->outputCapacity = uint32_t(capacity);
  }
  if (writePosition) *writePosition = *rewriter->output + rewriter->writeOffset;
  return 0;
}

// The size in this header is provisional. The caller keeps the start offset and passes it to
// FinishOutputAtom once the content is written.
OSErr BeginOutputAtom(MovieRewriter* rewriter, FourCC type, uint32_t* startOffset) {
  EncodedBoxHeader header = EncodeBoxHeader(type, 0);
  uint32_t start = rewriter->writeOffset;
  if (OSErr error = AppendBytes(rewriter, header.bytes.data(), header.length)) return error;
  if (startOffset) *startOffset = start;
  return 0;
}

// The size includes the header: an atom begun at 200 with the write offset now at 260 gets 60.
void FinishOutputAtom(MovieRewriter* rewriter, uint32_t startOffset) {
  if (startOffset > rewriter->writeOffset) return;
  (void)PatchOutputBig(rewriter, startOffset, 4, rewriter->writeOffset - startOffset);
}

// Reports where the bytes came from and went to, so that a handler can patch the copy later. On
// failure neither offset has moved.
OSErr CopyAtomBytes(MovieRewriter* rewriter, uint32_t byteCount, uint32_t* inputOffset,
                    uint32_t* outputOffset) {
  if (rewriter->readOffset > rewriter->sourceSize ||
      byteCount > rewriter->sourceSize - rewriter->readOffset) {
    return kInvalidMovieResource;
  }
  uint32_t in = rewriter->readOffset;
  uint32_t out = rewriter->writeOffset;
  if (OSErr error = AppendHandleBytes(rewriter, rewriter->source, in, byteCount)) return error;
  rewriter->readOffset += byteCount;
  if (inputOffset) *inputOffset = in;
  if (outputOffset) *outputOffset = out;
  return 0;
}

OSErr AppendHandleBytes(MovieRewriter* rewriter, Handle h, uint32_t offset, uint32_t byteCount) {
  if (!h) return kNilHandleErr;
  int32_t length = HostHandleLength(h);
  // The offset is tested first, so that the subtraction cannot wrap.
  if (length < 0 || offset > uint32_t(length) || byteCount > uint32_t(length) - offset) {
    return kParamErr;
  }
  char* destination = nullptr;
  if (OSErr error = ReserveOutput(rewriter, byteCount, &destination)) return error;
  // The reservation may have moved h too, when it is the output itself.
  HostMoveBytes(*h + offset, destination, int32_t(byteCount));
  rewriter->writeOffset += byteCount;
  return 0;
}

OSErr AppendBytes(MovieRewriter* rewriter, const void* bytes, uint32_t byteCount) {
  if (!byteCount) return 0;
  if (!bytes) return kParamErr;
  // Bytes already in the output are found again by offset once it has grown.
  auto from = reinterpret_cast<uintptr_t>(bytes);
  auto base = reinterpret_cast<uintptr_t>(*rewriter->output);
  // The first test keeps the difference from wrapping. Bytes 300 past the start of the output
  // become offset 300, which survives a move where the address would not.
  if (from >= base && from - base < rewriter->outputCapacity) {
    return AppendHandleBytes(rewriter, rewriter->output, uint32_t(from - base), byteCount);
  }
  char* destination = nullptr;
  if (OSErr error = ReserveOutput(rewriter, byteCount, &destination)) return error;
  HostMoveBytes(bytes, destination, int32_t(byteCount));
  rewriter->writeOffset += byteCount;
  return 0;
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

ByteCursor OutputCursor(const MovieRewriter* rewriter, uint32_t offset) {
  if (!rewriter->output || offset > rewriter->writeOffset) return ByteCursor();
  return ByteCursor(*rewriter->output + offset, rewriter->writeOffset - offset);
}

bool PatchOutputBig(MovieRewriter* rewriter, uint32_t offset, int width, uint64_t value) {
  // A negative width would become a huge size_t in the call below.
  if (!rewriter->output || width < 1) return false;
  // Spans the written bytes only, so spare capacity cannot be patched.
  std::span<uint8_t> written(reinterpret_cast<uint8_t*>(*rewriter->output), rewriter->writeOffset);
  return StoreBigAt(written, offset, size_t(width), value);
}

}  // namespace lv
