/*
 * Copies each entry of a sample description box into a byte vector of its own, in the host's form.
 * ReadSampleDescriptions checks the count, sizes the list and walks the entries; ToNative picks
 * the conversion by media type. After an error the list can hold entries that were never filled.
 */
#include "platform/resource/SampleDescriptions.h"

#include <memory>

#include "base/FourCCs.h"
#include "base/VideoEntryFields.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/HandleBytes.h"
#include "platform/memory/Handles.h"
#include "platform/movie/SampleDescriptionBytes.h"

namespace lvp::resource {
namespace {

constexpr size_t kSampleEntryHeader = 16;  // size, format, reserved, data reference index

struct HandleDisposer {
  void operator()(char** h) const { lvp::DisposeHandle(h); }
};
using OwnedHandle = std::unique_ptr<char*, HandleDisposer>;

lv::OSErr VideoToNative(const ResourceBox& entry, DescriptionBytes& native) {
  std::span<const uint8_t> bytes = entry.Bytes();
  // Both sizes include the 8-byte header, but the failure is told in payload bytes: 86 becomes 78.
  if (bytes.size() < lv::kVideoEntryFixedSize)
    return Refuse(entry, lv::ParseReason::kTooShort, lv::kVideoEntryFixedSize - lv::kBoxHeaderSize,
                  entry.payload.Size());
  OwnedHandle h(lvp::NewHandleFromBytes(bytes.data(), int32_t(bytes.size())));
  if (!h) return lv::kMemFullErr;
  // A layout the service refuses (a colour table passing the entry's end) is the resource's;
  // the service does not tell how many bytes the table needs.
  lv::OSErr error = lvp::HostVideoDescToNative(h.get());
  if (error == lv::kParamErr) return RefuseValue(entry, 0);
  if (error) return error;
  // Taken after the conversion, which works on the handle's bytes, and copied because the handle
  // is disposed of on return.
  std::span<const uint8_t> converted = lvp::HandleBytes(h.get());
  native.assign(converted.begin(), converted.end());
  return lv::kNoErr;
}

lv::OSErr ToNative(lv::FourCC mediaType, const ResourceBox& entry, DescriptionBytes& native) {
  if (mediaType == lv::handler::kVide) return VideoToNative(entry, native);
  native = lvp::SampleDescriptionNativeBytes(mediaType, entry.Bytes());
  return lv::kNoErr;
}

}  // namespace

lv::OSErr ReadSampleDescriptions(const std::optional<ResourceBox>& stsd, lv::FourCC mediaType,
                                 std::vector<DescriptionBytes>& descriptions) {
  descriptions.clear();
  if (!stsd) return lv::kNoErr;
  uint8_t version = 0;
  uint32_t count = 0;
  if (lv::OSErr error = ReadEntryCount(*stsd, kSampleEntryHeader, Versions::kAny, version, count))
    return error;
  // The count was checked against the box first, so it cannot force a huge list: 100 bytes of
  // entries allow at most 6.
  descriptions.resize(count);
  auto description = descriptions.begin();
  return ForEachEntry(*stsd, count, kSampleEntryHeader, [&](const ResourceBox& entry) {
    // Room for the total does not prove each entry long enough: one declaring 12 bytes is refused
    // here, with 8 payload bytes needed and 4 held.
    if (entry.Bytes().size() < kSampleEntryHeader)
      return Refuse(entry, lv::ParseReason::kTooShort, kSampleEntryHeader - lv::kBoxHeaderSize,
                    entry.payload.Size());
    return ToNative(mediaType, entry, *description++);
  });
}

}  // namespace lvp::resource
