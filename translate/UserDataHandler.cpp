// The user-data container of the movie, a track or a media: the 3GPP strings become the host's
// international text items, one per kind, after the other children, which are copied as they
// are.
#include <array>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "translate/RewriteContexts.h"
#include "translate/UserDataText.h"

namespace lv {
namespace {

using namespace fourcc_literals;

constexpr uint32_t kAtomHeaderSize = 8;
constexpr uint32_t kLongestDroppedContainer = 12;  // a header and a 32-bit terminator at most
constexpr uint32_t kIgnoredTrailingBytes = 4;

// The order of the rows is the order of the items in the output.
constexpr std::array<std::array<FourCC, 2>, 4> kTextKinds = {{
    {"cprt"_4cc, 0xA9637079},  // '©cpy'
    {"auth"_4cc, 0xA9617574},  // '©aut'
    {"titl"_4cc, 0xA96E616D},  // '©nam'
    {"dscp"_4cc, 0xA9646573},  // '©des'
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

OSErr RewriteChildren(MovieRewriter* rewriter, uint32_t end, TextKinds& kinds) {
  while (rewriter->readOffset < end && end - rewriter->readOffset > kIgnoredTrailingBytes) {
    FourCC type = 0;
    uint32_t size = 0;
    if (OSErr error = ReadAtomHeader(rewriter, end, &type, &size)) return error;
    if (size < kAtomHeaderSize) return kInvalidMovieResource;
    OSErr error = 0;
    if (UserTextKind* kind = KindOf(kinds, type)) {
      error = HandleUserDataText(rewriter, size, kind);
    } else {
      uint32_t inputOffset = 0, outputOffset = 0;
      error = CopyAtomBytes(rewriter, size, &inputOffset, &outputOffset);
    }
    if (error) return error;
  }
  return 0;
}

OSErr WriteTextItems(MovieRewriter* rewriter, const TextKinds& kinds) {
  for (const UserTextKind& kind : kinds) {
    if (!kind.records) continue;
    uint32_t start = 0;
    if (OSErr error = BeginOutputAtom(rewriter, kind.hostType, &start)) return error;
    int32_t length = HostHandleLength(kind.records.get());
    if (OSErr error = AppendHandleBytes(rewriter, kind.records.get(), 0, uint32_t(length)))
      return error;
    FinishOutputAtom(rewriter, start);
  }
  return 0;
}

OSErr RewriteUserData(MovieRewriter* rewriter, uint32_t atomSize, uint32_t end, TextKinds& kinds) {
  if (atomSize <= kLongestDroppedContainer) return 0;
  uint32_t start = 0;
  if (OSErr error = BeginOutputAtom(rewriter, "udta"_4cc, &start)) return error;
  rewriter->readOffset += kAtomHeaderSize;
  if (OSErr error = RewriteChildren(rewriter, end, kinds)) return error;
  if (OSErr error = WriteTextItems(rewriter, kinds)) return error;
  FinishOutputAtom(rewriter, start);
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
