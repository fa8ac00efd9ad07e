#include "platform/resource/SampleDescriptions.h"

#include <memory>

#include "base/VideoEntryFields.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/memory/HandleBytes.h"
#include "platform/memory/Handles.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "platform/resource/AtomView.h"

namespace lvp::resource {
namespace {

using namespace lv::fourcc_literals;

constexpr size_t kSampleEntryHeader = 16;  // size, format, reserved, data reference index

struct HandleDisposer {
  void operator()(char** h) const { lvp::DisposeHandle(h); }
};
using OwnedHandle = std::unique_ptr<char*, HandleDisposer>;

lv::OSErr VideoToNative(std::span<const uint8_t> entry, DescriptionBytes& native) {
  if (entry.size() < lv::kVideoEntryFixedSize) return lv::kInvalidMovieResource;
  OwnedHandle h(lvp::NewHandleFromBytes(entry.data(), int32_t(entry.size())));
  if (!h) return lv::kMemFullErr;
  // A layout the service refuses (a colour table passing the entry's end) is the resource's.
  lv::OSErr error = lvp::HostVideoDescToNative(h.get());
  if (error == lv::kParamErr) return lv::kInvalidMovieResource;
  if (error) return error;
  std::span<const uint8_t> bytes = lvp::HandleBytes(h.get());
  native.assign(bytes.begin(), bytes.end());
  return lv::kNoErr;
}

lv::OSErr ToNative(lv::FourCC mediaType, std::span<const uint8_t> entry, DescriptionBytes& native) {
  if (mediaType == "vide"_4cc) return VideoToNative(entry, native);
  native = lvp::SampleDescriptionNativeBytes(mediaType, entry);
  return lv::kNoErr;
}

}  // namespace

lv::OSErr ReadSampleDescriptions(const std::optional<lv::ByteCursor>& stsd, lv::FourCC mediaType,
                                 std::vector<DescriptionBytes>& descriptions) {
  descriptions.clear();
  if (!stsd) return lv::kNoErr;
  lv::ByteCursor body = *stsd;
  uint8_t version = 0;
  uint32_t flags = 0;
  uint32_t count = 0;
  if (lv::OSErr error = ReadFullHeader(body, 255, version, flags)) return error;
  if (lv::OSErr error = ReadFields(body, count)) return error;
  if (uint64_t(count) * kSampleEntryHeader > body.Remaining()) return lv::kInvalidMovieResource;
  descriptions.resize(count);
  for (DescriptionBytes& description : descriptions) {
    const uint8_t* start = body.Current();
    AtomView entry;
    if (lv::OSErr error = NextChild(body, entry)) return error;
    std::span<const uint8_t> bytes(start, size_t(body.Current() - start));
    if (bytes.size() < kSampleEntryHeader) return lv::kInvalidMovieResource;
    if (lv::OSErr error = ToNative(mediaType, bytes, description)) return error;
  }
  return lv::kNoErr;
}

}  // namespace lvp::resource
