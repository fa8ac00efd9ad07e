/*
 * Judges data by their first box header alone, read through a data handler opened just for this
 * look. A failure to open, measure or read answers false, the same as data of another form, so a
 * caller cannot tell the two apart.
 */
#include "platform/importing/BoxFileSniff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "platform/PlatformOps.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

// The boxes that a file cut short may declare longer than what is there.
constexpr lv::FourCC kLongBoxes[] = {lv::box::kMdat, lv::box::kMoov, lv::box::kMoof};

struct HandleReleaser {
  void operator()(char** h) const { HostReleaseHandle(h); }
};
struct ComponentCloser {
  void operator()(lv::ComponentInstanceRecord* ci) const { HostCloseComponent(ci); }
};
using OwnedHandle = std::unique_ptr<char*, HandleReleaser>;
using OwnedComponent = std::unique_ptr<lv::ComponentInstanceRecord, ComponentCloser>;

// Tests the four bytes from the highest down; a space passes, so "eat " is printable, while
// 0x00000001 fails at its first byte.
bool Printable(lv::FourCC type) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    uint8_t c = uint8_t(type >> shift);
    if (c < 0x20 || c >= 0x7F) return false;
  }
  return true;
}

}  // namespace

bool BeginsAsBoxes(lv::Handle dataRef, lv::FourCC dataRefType) {
  lv::DataHandler opened = nullptr;
  if (HostOpenDataHandler(dataRef, dataRefType, nullptr, 0, nullptr, 1, &opened) != 0 || !opened)
    return false;
  // Owned from here on, so each early return closes it; head, declared later, is released first.
  OwnedComponent handler(opened);
  int64_t fileSize = 0;
  // The read below has a fixed length, so shorter data answer false even when they hold a complete
  // small box.
  if (HostDataOpenForRead(handler.get()) != 0 ||
      HostDataGetFileSize64(handler.get(), &fileSize) != 0 ||
      fileSize < int64_t(lv::kLargeBoxHeaderSize))
    return false;
  OwnedHandle head(HostMakeHandle(int32_t(lv::kLargeBoxHeaderSize)));
  if (!head || HostDataGetData(handler.get(), head.get(), 0, 0, lv::kLargeBoxHeaderSize) != 0)
    return false;
  lv::BoxHeader header;
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(*head.get()),
                                 lv::kLargeBoxHeaderSize);
  if (lv::DecodeBoxHeader(bytes, lv::kIsoBoxes, header) != lv::ParseReason::kNone || !Printable(header.type)) return false;
  const lv::FourCC* end = std::end(kLongBoxes);
  // The size check above keeps fileSize positive, so the cast preserves it. With 1000 bytes of
  // data, a first box declaring 2000 passes only if its type is in kLongBoxes.
  return header.toEnd || header.size <= uint64_t(fileSize) ||
         std::find(std::begin(kLongBoxes), end, header.type) != end;
}

}  // namespace lvp
