// The user-data container of the movie, a track or a media: the 3GPP strings become the host's
// international text items, one per kind, after the other children, which are copied as they
// are.
#include <algorithm>
#include <array>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "translate/RewriteContexts.h"
#include "translate/UserDataText.h"

namespace lv {
namespace {

constexpr uint32_t kLongestDroppedContainer = 12;  // a header and a 32-bit terminator at most
constexpr uint32_t kIgnoredTrailingBytes = 4;

// The order of the rows is the order of the items in the output.
constexpr std::array<std::array<FourCC, 2>, 4> kTextKinds = {{
    {box::kCprt, 0xA9637079},  // '©cpy'
    {box::kAuth, 0xA9617574},  // '©aut'
    {box::kTitl, 0xA96E616D},  // '©nam'
    {box::kDscp, 0xA9646573},  // '©des'
}};

using TextKinds = std::array<UserTextKind, kTextKinds.size()>;

TextKinds MakeTextKinds() {
  TextKinds kinds;
  for (size_t i = 0; i < kinds.size(); ++i) {
    kinds[i].fileType = kTextKinds[i][0];
    kinds[i].hostType = kTextKinds[i][1];
  }
  return kinds;
}

UserTextKind* KindOf(TextKinds& kinds, FourCC type) {
  for (UserTextKind& kind : kinds)
    if (kind.fileType == type) return &kind;
  return nullptr;
}

// The children from readOffset to end, on the one iterator; up to four bytes after the last are
// passed over (writers end the container with a 32-bit zero).
OSErr RewriteChildren(MovieRewriter* rewriter, uint32_t end, TextKinds& kinds) {
  uint32_t first = rewriter->readOffset;
  uint32_t limit = std::min(end, rewriter->sourceSize);
  BoxIterator children(SourceCursor(rewriter, first < limit ? limit - first : 0), kCompactBoxes);
  Box child;
  while (children.Rest().Remaining() > kIgnoredTrailingBytes && children.Next(child)) {
    uint32_t at = first + uint32_t(child.offset);
    uint32_t size = uint32_t(child.size);
    rewriter->readOffset = at;
    OSErr error = 0;
    if (UserTextKind* kind = KindOf(kinds, child.type)) {
      PathStep step(rewriter, child.type, ++kind->met, at);
      error = HandleUserDataText(rewriter, size, kind);
    } else {
      error = CopyAtomBytes(rewriter, size, nullptr, nullptr);
    }
    if (error) return error;
    rewriter->readOffset = at + size;
  }
  if (children.Rest().Remaining() > kIgnoredTrailingBytes) {
    BoxFault fault = children.Fault();
    ParseFailure failure = FailureHere(rewriter);
    uint32_t at = first + uint32_t(fault.offset);
    if (fault.reason != ParseReason::kHeaderTruncated)
      failure.path.Push(fault.type, OrdinalAmongSiblings(rewriter, first, at, fault.type));
    failure.reason = fault.reason;
    failure.offset = at;
    failure.needed = fault.declared;
    failure.held = fault.room;
    return RecordFailure(rewriter, failure);
  }
  return 0;
}

OSErr WriteTextItems(MovieRewriter* rewriter, const TextKinds& kinds) {
  for (const UserTextKind& kind : kinds) {
    if (!kind.records) continue;
    OpenBox item{};
    if (OSErr error = BeginOutputAtom(rewriter, kind.hostType, &item)) return error;
    int32_t length = HostHandleLength(kind.records.get());
    if (OSErr error = AppendHandleBytes(rewriter, kind.records.get(), 0, uint32_t(length)))
      return error;
    FinishOutputAtom(rewriter, item);
  }
  return 0;
}

OSErr RewriteUserData(MovieRewriter* rewriter, uint32_t atomSize, uint32_t end, TextKinds& kinds) {
  if (atomSize <= kLongestDroppedContainer) return 0;
  uint32_t at = rewriter->readOffset;
  BoxHeader header;
  ByteCursor bytes = SourceCursor(rewriter, atomSize);
  if (ParseReason reason =
          DecodeBoxHeader({bytes.Current(), bytes.Remaining()}, kCompactBoxes, header);
      reason != ParseReason::kNone)
    return Malformed(rewriter, reason, atomSize, atomSize);
  OpenBox container{};
  if (OSErr error = BeginOutputAtom(rewriter, box::kUdta, &container)) return error;
  NoteOrigin(rewriter, uint32_t(container.start), at);
  rewriter->readOffset += header.headerSize;
  if (OSErr error = RewriteChildren(rewriter, end, kinds)) return error;
  if (OSErr error = WriteTextItems(rewriter, kinds)) return error;
  FinishOutputAtom(rewriter, container);
  return 0;
}

}  // namespace

OSErr HandleUserData(MovieRewriter* rewriter, FourCC, uint32_t atomSize, void*) {
  uint32_t end = rewriter->readOffset + atomSize;
  TextKinds kinds = MakeTextKinds();
  OSErr error = RewriteUserData(rewriter, atomSize, end, kinds);
  rewriter->readOffset = end;
  return error;
}

}  // namespace lv
