// The host's records of the codecs it has.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "platform/PlatformOps.h"

namespace lvp {
namespace {

struct CodecRecordRow {
  lv::FourCC type;
  std::string_view typeName;
  int16_t revisionLevel;
};

constexpr CodecRecordRow kCodecs[] = {
    {lv::format::kH263, "H.263", 1},
};

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostCodecInfoRecord(lv::FourCC codecType, lv::CodecInfo* info) {
  if (!info) return lv::kParamErr;
  for (const CodecRecordRow& row : kCodecs) {
    if (row.type != codecType) continue;
    *info = {};
    // Leaves room for the length byte and at least one character.
    static_assert(sizeof info->typeName > 1);
    // The text is stored behind its length: for "H.263" byte 0 holds 5 and bytes 1 to 5 the
    // characters. A name too long for the field is cut.
    size_t length = std::min(row.typeName.size(), sizeof info->typeName - 1);
    info->typeName[0] = uint8_t(length);
    std::memcpy(info->typeName + 1, row.typeName.data(), length);
    info->revisionLevel = row.revisionLevel;
    return 0;
  }
  // The caller's record is still untouched here, as it is cleared only once a row matches.
  return lv::kNoCodecErr;
}
