// The host's codec records.
#include <gtest/gtest.h>

#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"

namespace lvtest {
namespace {

using namespace lv::fourcc_literals;

// Asks for codec records by format code and checks the one record found, the refusal of three
// other codes and the refusal of a null record.
TEST(CodecInfoTest, TheHostHasAnH263CodecRecordAndNoOthers) {
  lv::CodecInfo info{};
  ASSERT_EQ(lvp::HostCodecInfoRecord("h263"_4cc, &info), 0);
  // A length-prefixed string: byte 0 is the count, the characters follow.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.typeName + 1), info.typeName[0]),
            "H.263");
  EXPECT_EQ(info.revisionLevel, 1);
  for (lv::FourCC other : {"s263"_4cc, "avc1"_4cc, 0u}) {
    lv::CodecInfo none{};
    EXPECT_EQ(lvp::HostCodecInfoRecord(other, &none), lv::kNoCodecErr);
  }
  EXPECT_EQ(lvp::HostCodecInfoRecord("h263"_4cc, nullptr), lv::kParamErr);
}

}  // namespace
}  // namespace lvtest
