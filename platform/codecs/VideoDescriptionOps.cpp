// The host's video description services: byte order of the fixed part, and the extensions.
#include "base/BoxReader.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/codecs/DescriptionBoxes.h"
#include "platform/codecs/VideoDescription.h"
#include "platform/memory/HandleBytes.h"

namespace lvp {
namespace {

// The span holds the block's address as it is now, so take a new one after anything that may
// resize the handle.
std::span<uint8_t> MutableBytes(lv::Handle h) {
  return {reinterpret_cast<uint8_t*>(*h), size_t(HandleSize(h))};
}

// `from` is the order the bytes are in now. The layout has to be read before the swap, which
// reverses the size and count fields it depends on. On a little-endian machine a size of 86 read
// in the wrong order is 0x56000000, so a description that is already converted normally fails with
// kParamErr and stays unchanged.
lv::OSErr Convert(lv::Handle description, FieldOrder from) {
  if (!description) return lv::kNilHandleErr;
  VideoDescriptionLayout layout;
  if (!ReadVideoDescriptionLayout(HandleBytes(description), from, &layout)) return lv::kParamErr;
  SwapVideoDescriptionFields(MutableBytes(description), layout);
  return 0;
}

// The extension calls work on a description whose size field is native; the colour table,
// when there is one, is read in native order too.
lv::OSErr ReadExtensions(lv::Handle description, VideoDescriptionLayout* layout,
                         VideoExtensionList* list) {
  if (!description) return lv::kNilHandleErr;
  if (!ReadVideoDescriptionLayout(HandleBytes(description), FieldOrder::kNative, layout))
    return lv::kParamErr;
  *list = ReadVideoExtensions(HandleBytes(description), *layout);
  return 0;
}

// The index-th (from 1) extension of that type.
lv::OSErr FindExtension(lv::Handle description, lv::FourCC type, int32_t index,
                        VideoDescriptionLayout* layout, VideoExtension* found) {
  VideoExtensionList list;
  if (lv::OSErr error = ReadExtensions(description, layout, &list)) return error;
  // Checked after the description is read, so a nil or malformed description reports its own error
  // first.
  if (index < 1) return lv::kParamErr;
  for (const VideoExtension& box : list.boxes) {
    // The index counts down only on boxes of the wanted type: with types A, B, A, index 2 of A
    // finds the third box.
    if (box.type == type && --index == 0) {
      *found = box;
      return 0;
    }
  }
  return lv::kExtensionNotFoundErr;
}

}  // namespace
}  // namespace lvp

using lvp::FieldOrder;
using lvp::VideoDescriptionLayout;
using lvp::VideoExtension;
using lvp::VideoExtensionList;

lv::OSErr lvp::HostVideoDescToNative(lv::Handle description) {
  return Convert(description, FieldOrder::kBigEndian);
}

lv::OSErr lvp::HostVideoDescToBig(lv::Handle description) {
  return Convert(description, FieldOrder::kNative);
}

lv::OSErr lvp::HostGetVideoDescExtension(lv::Handle description, lv::FourCC type, int32_t index,
                                         lv::Handle* extension) {
  if (!extension) return lv::kParamErr;
  *extension = nullptr;
  // The result is already null here, so each failure below leaves the caller with a null handle.
  VideoDescriptionLayout layout;
  VideoExtension box{};
  if (lv::OSErr error = FindExtension(description, type, index, &layout, &box)) return error;
  // Only the payload is copied, without the box header. The list holds no box smaller than its
  // header, so the subtraction cannot go below zero.
  lv::Handle copy = NewHandleFromBytes(*description + box.offset + lv::kBoxHeaderSize,
                                       int32_t(box.size - lv::kBoxHeaderSize));
  if (!copy) return lv::kMemFullErr;
  *extension = copy;
  return 0;
}

lv::OSErr lvp::HostAddVideoDescExtension(lv::Handle description, lv::FourCC type,
                                         lv::Handle extension) {
  if (!extension) return lv::kNilHandleErr;
  VideoDescriptionLayout layout;
  VideoExtensionList list;
  if (lv::OSErr error = ReadExtensions(description, &layout, &list)) return error;
  // Copied out before the insertion, so the payload does not depend on the extension's block while
  // the description changes.
  std::vector<uint8_t> payload = HandleCopy(extension);
  if (lv::OSErr error = InsertBox(description, list.end, type, payload)) return error;
  // `layout.size` is the size before the insertion: 86 with a 12-byte payload becomes 86 + 12 + 8
  // = 106. A terminator counted in the old size stays counted.
  SetNativeSize(description, layout.size + payload.size() + lv::kBoxHeaderSize);
  return 0;
}

lv::OSErr lvp::HostRemoveVideoDescExtension(lv::Handle description, lv::FourCC type,
                                            int32_t index) {
  VideoDescriptionLayout layout;
  VideoExtension box{};
  if (lv::OSErr error = FindExtension(description, type, index, &layout, &box)) return error;
  if (lv::OSErr error = EraseBytes(description, box.offset, box.size)) return error;
  // `box.size` includes the header, so this takes off exactly the bytes erased. Later extensions
  // of the same type move down one index, so removing index 1 repeatedly clears them all.
  SetNativeSize(description, layout.size - box.size);
  return 0;
}

lv::OSErr lvp::HostCountVideoDescExtensions(lv::Handle description, lv::FourCC type,
                                            int32_t* count) {
  if (!count) return lv::kParamErr;
  *count = 0;
  VideoDescriptionLayout layout;
  VideoExtensionList list;
  if (lv::OSErr error = ReadExtensions(description, &layout, &list)) return error;
  // The comparison adds 0 or 1. Finding none is a success with a count of 0, unlike the calls that
  // look up an index.
  for (const VideoExtension& box : list.boxes) *count += box.type == type;
  return 0;
}
