// The host's records of the codecs it has.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"

namespace lvp {
namespace {

using namespace lv::fourcc_literals;

struct CodecRecordRow {
  lv::FourCC type;
  std::string_view typeName;
  int16_t revisionLevel;
};

constexpr CodecRecordRow kCodecs[] = {
    {"h263"_4cc, "H.263", 1},
};

}  // namespace
}  // namespace lvp

lv::OSErr lvp::HostCodecInfoRecord(lv::FourCC codecType, lv::CodecInfo* info) {
  if (!info) return lv::kParamErr;
  for (const CodecRecordRow& row : kCodecs) {
    if (row.type != codecType) continue;
    *info = {};
    static_assert(sizeof info->typeName > 1);
    size_t length = std::min(row.typeName.size(), sizeof info->typeName - 1);
    info->typeName[0] = uint8_t(length);
    std::memcpy(info->typeName + 1, row.typeName.data(), length);
    info->revisionLevel = row.revisionLevel;
    return 0;
  }
  return lv::kNoCodecErr;
}
