/*
 * Wraps the base box readers for movie resources, turning their failures into
 * kInvalidMovieResource. Each reader advances the cursor it is given, so calls must follow the
 * order of the fields.
 */
#include "platform/resource/AtomView.h"

#include "base/BoxReader.h"

namespace lvp::resource {

// A movie resource in the host's form has only 32-bit sizes.
constexpr lv::BoxSizeRule kResourceAtoms = lv::kCompactBoxes;

lv::OSErr NextChild(lv::ByteCursor& container, AtomView& child) {
  lv::Box atom;
  if (!lv::NextBox(container, kResourceAtoms, atom)) return lv::kInvalidMovieResource;
  child.type = atom.type;
  child.body = atom.payload;
  return lv::kNoErr;
}

lv::OSErr ReadFullHeader(lv::ByteCursor& body, uint8_t maxVersion, uint8_t& version,
                         uint32_t& flags) {
  if (!lv::ReadFullBoxHeader(body, version, flags)) return lv::kInvalidMovieResource;
  return version <= maxVersion ? lv::kNoErr : lv::kInvalidMovieResource;
}

// A 32-bit field is widened without its sign: a stored -1 comes out as 4294967295, and a caller
// with signed fields must narrow it again.
lv::OSErr ReadVersionedField(lv::ByteCursor& body, uint8_t version, uint64_t& value) {
  if (version == 1) return ReadFields(body, value);
  uint32_t narrow = 0;
  if (lv::OSErr error = ReadFields(body, narrow)) return error;
  value = narrow;
  return lv::kNoErr;
}

}  // namespace lvp::resource
