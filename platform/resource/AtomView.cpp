#include "platform/resource/AtomView.h"

namespace lvp::resource {

constexpr uint32_t kAtomHeaderSize = 8;

lv::OSErr NextChild(lv::ByteCursor& container, AtomView& child) {
  uint32_t size = 0;
  lv::FourCC type = 0;
  if (ReadFields(container, size, type)) return lv::kInvalidMovieResource;
  if (size < kAtomHeaderSize) return lv::kInvalidMovieResource;
  child.type = type;
  return container.Sub(size - kAtomHeaderSize, child.body) ? lv::kNoErr : lv::kInvalidMovieResource;
}

lv::OSErr ReadFullHeader(lv::ByteCursor& body, uint8_t maxVersion, uint8_t& version,
                         uint32_t& flags) {
  uint32_t word = 0;
  if (ReadFields(body, word)) return lv::kInvalidMovieResource;
  version = uint8_t(word >> 24);
  flags = word & 0x00FFFFFF;
  return version <= maxVersion ? lv::kNoErr : lv::kInvalidMovieResource;
}

lv::OSErr ReadVersionedField(lv::ByteCursor& body, uint8_t version, uint64_t& value) {
  if (version == 1) return ReadFields(body, value);
  uint32_t narrow = 0;
  if (lv::OSErr error = ReadFields(body, narrow)) return error;
  value = narrow;
  return lv::kNoErr;
}

}  // namespace lvp::resource
