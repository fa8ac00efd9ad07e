// The movie resource rewriter: walks the file's 'moov' atom tree through tables of handlers and
// writes the movie resource the host's movie builder takes. Positions in the output are offsets,
// never addresses: the output moves when it grows.
//
// A malformed box stops the translation with -2002 (invalidMovieResource), and the rewriter
// keeps why: the first failure met, with the box's path, its offset in the movie box and the
// sizes (base/ParseFailure.h). The caller takes it, with where each written box came from,
// through a TranslationReport.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/BoxPath.h"
#include "base/ByteCursor.h"
#include "base/ParseFailure.h"
#include "host/HostTypes.h"
#include "translate/HandleStorage.h"

namespace lv {

// A box of the written resource that starts from a box of the movie box.
struct BoxOrigin {
  uint32_t output;  // its offset in the resource
  uint32_t end;     // the offset after its bytes there
  uint32_t source;  // the offset of the box it comes from, from the movie box's start
};

// What a translation tells its caller besides the resource.
struct TranslationReport {
  uint64_t movieOffset = 0;  // in: the movie box's offset in the file, for notices
  ParseFailure failure;      // out: why the movie box is malformed, when the result is -2002
  // out, on success: the boxes begun by RewriteContainer and copied by CopyAtomBytes, in the
  // order of their output offsets (boxes only, never samples)
  std::vector<BoxOrigin> origins;

  // The source offset (from the movie box's start) of the box that starts at this offset of the
  // resource, or else of the nearest box enclosing it that came from the file; UINT64_MAX when
  // none does.
  uint64_t SourceOffsetOf(uint64_t resourceOffset) const;
};

struct MovieRewriter {
  Handle source = nullptr;  // the whole 'moov' atom as read from the file; never resized
  uint32_t sourceSize = 0;
  uint32_t readOffset = 0;  // next byte to read in source; handlers advance it
  // The movie resource being written: its size is the write offset, its storage's capacity the
  // bytes allocated.
  HandleWriter output;
  FourCC brand = 0;
  ComponentInstance warningTarget = nullptr;
  // A track whose sample description cannot be translated is passed over instead of failing
  // the translation.
  bool lenient = false;

  // The walk's place: the box being handled and its ancestors, with their source offsets.
  BoxPath path;
  std::array<uint32_t, BoxPath::kKeptDepth> pathOffsets{};
  ParseFailure failure;                 // the first malformed box met
  TranslationReport* report = nullptr;  // where origins go; none: they are not kept
  uint32_t leftoverNotices = 0;         // posted so far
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

// A row of a handler table as the code states it, for a container whose record is Context; the
// container adds its record when it builds the table it walks with. Rows are made by
// RowsOf<Context>::Row, so that a handler is handed the record of its own table, typed.
template <class Context>
struct AtomRow {
  FourCC type;
  uint16_t flags;
  AtomHandler handler;
};

namespace rows_detail {
template <class Handler>
struct RecordOf;
template <class Record>
struct RecordOf<OSErr (*)(MovieRewriter*, FourCC, uint32_t, Record*)> {
  using type = Record;
};
// The one place where a table's record is given back its type.
template <class Record, auto Handler>
OSErr Typed(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* record) {
  return Handler(rewriter, type, atomSize, static_cast<Record*>(record));
}
}  // namespace rows_detail

template <class Context>
struct RowsOf {
  // A row whose handler takes the table's record, or void* (a handler of any container, which
  // reads no record); a handler of another container's record does not compile.
  template <auto Handler>
  static constexpr AtomRow<Context> Row(FourCC type, uint16_t flags) {
    using Record = typename rows_detail::RecordOf<decltype(Handler)>::type;
    static_assert(std::is_void_v<Record> || std::is_same_v<Record, Context>,
                  "a row's handler takes the record of its table's container");
    if constexpr (std::is_void_v<Record>) {
      return {type, flags, Handler};
    } else {
      return {type, flags, &rows_detail::Typed<Context, Handler>};
    }
  }
};

template <class Context, size_t N>
std::array<AtomHandlerEntry, N> MakeHandlerTable(const AtomRow<Context> (&rows)[N],
                                                 Context* record) {
  std::array<AtomHandlerEntry, N> table{};
  for (size_t i = 0; i < N; ++i) table[i] = {rows[i].type, rows[i].flags, rows[i].handler, record};
  return table;
}

enum WalkOption : int {
  kWalkSkipUnknown = 1,  // a child without a row is dropped
  kWalkCopyUnknown = 2,  // such a child is copied byte for byte
};

// Rewrites the 'moov' atom in *movieResource. On success the handle has been released and
// replaced by the rewritten resource; on failure the caller's handle is untouched. A report,
// when given, gets the failure of a malformed movie box, or the origins of the written boxes.
OSErr TranslateMovieResource(Handle* movieResource, ComponentInstance warningTarget, FourCC brand,
                             bool lenient = false, TranslationReport* report = nullptr);

// Reads the header at readOffset without consuming it: -2002 when 8 bytes do not fit before the
// limit, or the size is below 8 (0 and 1 among them) or exceeds the bytes up to the limit.
OSErr ReadAtomHeader(MovieRewriter* rewriter, uint32_t limit, FourCC* type, uint32_t* size);
OSErr WalkAtoms(MovieRewriter* rewriter, uint32_t end, AtomHandlerEntry* table, int rowCount,
                WalkOption option);
OSErr RewriteContainer(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                       AtomHandlerEntry* table, int rowCount, WalkOption option);
// RewriteContainer with a table made of these rows and this context, children without a row
// copied unchanged: the body of every container handler below the movie atom.
template <class Context, size_t N>
OSErr RewriteContainerWith(MovieRewriter* rewriter, FourCC type, uint32_t atomSize,
                           const AtomRow<Context> (&rows)[N], Context* record) {
  auto table = MakeHandlerTable(rows, record);
  return RewriteContainer(rewriter, type, atomSize, table.data(), int(N), kWalkCopyUnknown);
}
// Makes room for byteCount more bytes without writing them (the output's growth rule).
OSErr ReserveOutput(MovieRewriter* rewriter, uint32_t byteCount, char** writePosition);
// The output's Open and Close: the header {size 0, type}, and its size once the box is written.
OSErr BeginOutputAtom(MovieRewriter* rewriter, FourCC type, OpenBox* box);
void FinishOutputAtom(MovieRewriter* rewriter, const OpenBox& box);
OSErr CopyAtomBytes(MovieRewriter* rewriter, uint32_t byteCount, uint32_t* inputOffset,
                    uint32_t* outputOffset);
OSErr AppendHandleBytes(MovieRewriter* rewriter, Handle h, uint32_t offset, uint32_t byteCount);
OSErr AppendBytes(MovieRewriter* rewriter, const void* bytes, uint32_t byteCount);
OSErr SkipAtom(MovieRewriter* rewriter, FourCC type, uint32_t atomSize, void* context);

// The write offset: the bytes written so far.
inline uint32_t WriteOffset(const MovieRewriter* rewriter) {
  return uint32_t(rewriter->output.Size());
}
// 0 while the output could grow; the host's error (memFullErr as a rule) once it could not.
OSErr OutputError(MovieRewriter* rewriter);
// Forgets what was written from an output offset on (a translation that starts over).
void TruncateOutput(MovieRewriter* rewriter, uint32_t size);
// Keeps, when the caller asked for origins, that the output box starting at outputOffset (and
// written up to the write offset) comes from the source box at sourceOffset.
void NoteOrigin(MovieRewriter* rewriter, uint32_t outputOffset, uint32_t sourceOffset);
// The output box starting at this offset has grown: the origin recorded for it covers it again.
void SettleOrigin(MovieRewriter* rewriter, uint32_t outputOffset);

// The next byteCount bytes of the source from readOffset (fewer where the source ends), for a
// handler to read its atom through.
ByteCursor SourceCursor(const MovieRewriter* rewriter, uint32_t byteCount);

// The source's bytes from an offset (fewer where the source ends).
ByteCursor SourceBytes(const MovieRewriter* rewriter, uint32_t offset, uint32_t byteCount);

// Written bytes from an output offset to the write offset. The cursor is good only until the
// next append: the output moves when it grows.
ByteCursor OutputCursor(const MovieRewriter* rewriter, uint32_t offset);

// ---- the walk's place, and why a box is malformed

// The source offset of the box being handled (the last step of the path).
uint32_t CurrentBoxOffset(const MovieRewriter* rewriter);

// A step of the path for as long as it lives: a child being handled.
class PathStep {
 public:
  PathStep(MovieRewriter* rewriter, FourCC type, uint32_t ordinal, uint32_t offset);
  ~PathStep();
  PathStep(const PathStep&) = delete;
  PathStep& operator=(const PathStep&) = delete;

 private:
  MovieRewriter* rewriter_;
};

// The last step of the path replaced, for as long as it lives, by a sibling: a box handled
// later than its place in the walk (a 'minf' that waited for its 'hdlr').
class SiblingStep {
 public:
  SiblingStep(MovieRewriter* rewriter, FourCC type, uint32_t ordinal, uint32_t offset);
  ~SiblingStep();
  SiblingStep(const SiblingStep&) = delete;
  SiblingStep& operator=(const SiblingStep&) = delete;

 private:
  MovieRewriter* rewriter_;
  BoxPath::Step replaced_;
  uint32_t replacedOffset_;
};

// The ordinal among its same-type siblings (from 1) of the box of this type at offset, whose
// siblings start at first: counted again from the first, as only a failure or a notice asks.
uint32_t OrdinalAmongSiblings(const MovieRewriter* rewriter, uint32_t first, uint32_t offset,
                              FourCC type);

// A failure at the box being handled, with its path and offset filled in.
ParseFailure FailureHere(const MovieRewriter* rewriter);
// Keeps the failure unless one is kept already (the first wins); answers -2002.
OSErr RecordFailure(MovieRewriter* rewriter, const ParseFailure& failure);
// The box being handled is malformed for this reason; sizes count whole boxes, headers included.
OSErr Malformed(MovieRewriter* rewriter, ParseReason reason, uint64_t needed = 0, uint64_t held = 0,
                uint64_t entries = 0);

}  // namespace lv
