// The movie resource rewriter: walks the file's 'moov' atom tree through tables of handlers and
// writes the movie resource the host's movie builder takes. Positions in the output are offsets,
// never addresses: the output moves when it grows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"

namespace lv {

struct MovieRewriter {
  Handle source;  // the whole 'moov' atom as read from the file
  uint32_t sourceSize;
  uint32_t readOffset;      // next byte to read in source; handlers advance it
  Handle output;            // the movie resource being written
  uint32_t outputCapacity;  // bytes allocated in output
  uint32_t writeOffset;     // bytes written so far
  FourCC brand;
  ComponentInstance warningTarget;
  // A track whose sample description cannot be translated is passed over instead of failing
  // the translation.
  bool lenient = false;
};

// A handler of one child atom type. On entry readOffset is at the atom's size field and the
// atom lies wholly inside its container; on success readOffset has advanced by atomSize.
using AtomHandler = OSErr (*)(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                              void* context);

enum AtomFlags : uint16_t {
  kAtomOnce = 1,      // a second child of this type is malformed
  kAtomRequired = 4,  // the container must hold one
  kAtomSeen = 8,      // kept by the walker
};

struct AtomHandlerEntry {
  FourCC type;
  uint16_t flags;
  AtomHandler handler;
  void* context;
};

// A row of a handler table as the code states it; the container adds its context record when
// it builds the table it walks with.
struct AtomRow {
  FourCC type;
  uint16_t flags;
  AtomHandler handler;
};

template <size_t N>
std::array<AtomHandlerEntry, N> MakeHandlerTable(const AtomRow (&rows)[N], void* context) {
  std::array<AtomHandlerEntry, N> table{};
  for (size_t i = 0; i < N; ++i) table[i] = {rows[i].type, rows[i].flags, rows[i].handler, context};
  return table;
}

enum WalkOption : int {
  kWalkSkipUnknown = 1,  // a child without a row is dropped
  kWalkCopyUnknown = 2,  // such a child is copied byte for byte
};

// Rewrites the 'moov' atom in *movieResource. On success the handle has been released and
// replaced by the rewritten resource; on failure the caller's handle is untouched.
OSErr TranslateMovieResource(Handle* movieResource, ComponentInstance warningTarget, FourCC brand,
                             bool lenient = false);

// Reads the header at readOffset without consuming it: -2002 when 8 bytes do not fit before the
// limit, or the size is below 8 (0 and 1 among them) or exceeds the bytes up to the limit.
OSErr ReadAtomHeader(MovieRewriter* rewriter, uint32_t limit, FourCC* type, uint32_t* size);
OSErr WalkAtoms(MovieRewriter* rewriter, uint32_t end, AtomHandlerEntry* table, int rowCount,
                WalkOption option);
OSErr RewriteContainer(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                       AtomHandlerEntry* table, int rowCount, WalkOption option);
// RewriteContainer with a table made of these rows and this context, children without a row
// copied unchanged: the body of every container handler below the movie atom.
template <size_t N>
OSErr RewriteContainerWith(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                           const AtomRow (&rows)[N], void* context) {
  auto table = MakeHandlerTable(rows, context);
  return RewriteContainer(rewriter, type, atomSize, table.data(), int(N), kWalkCopyUnknown);
}
OSErr ReserveOutput(MovieRewriter* rewriter, uint32_t byteCount, char** writePosition);
OSErr BeginOutputAtom(MovieRewriter* rewriter, FourCC type, uint32_t* startOffset);
void FinishOutputAtom(MovieRewriter* rewriter, uint32_t startOffset);
OSErr CopyAtomBytes(MovieRewriter* rewriter, uint32_t byteCount, uint32_t* inputOffset,
                    uint32_t* outputOffset);
OSErr AppendHandleBytes(MovieRewriter* rewriter, Handle h, uint32_t offset, uint32_t byteCount);
OSErr AppendBytes(MovieRewriter* rewriter, const void* bytes, uint32_t byteCount);
OSErr SkipAtom(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context);

// The next byteCount bytes of the source from readOffset (fewer where the source ends), for a
// handler to read its atom through.
ByteCursor SourceCursor(const MovieRewriter* rewriter, uint32_t byteCount);

// Written bytes from an output offset to the write offset. The cursor is good only until the
// next append: the output moves when it grows.
ByteCursor OutputCursor(const MovieRewriter* rewriter, uint32_t offset);

// Patches width bytes (1 to 8) of written output, big-endian; false when they lie beyond what
// has been written.
[[nodiscard]] bool PatchOutputBig(MovieRewriter* rewriter, uint32_t offset, int width,
                                  uint64_t value);

}  // namespace lv
