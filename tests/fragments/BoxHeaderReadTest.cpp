// Headers of top-level boxes read through the data handler: the sizes that ISO/IEC 14496-12
// gives them, and the sizes no box can have.
#include <gtest/gtest.h>

#include <string>

#include "fragments/DataHandlerReads.h"
#include "host/HostErrors.h"
#include "tests/import3gpp/ImportFixtures.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::Bytes;

// Builds a header of type 'moof' and nothing after it. A size of 1 announces a 64-bit size behind
// the type; withLarge says whether to write it, apart from its value, because a large size of 0 is
// a case of its own.
Bytes Header(uint32_t size, uint64_t large = 0, bool withLarge = false) {
  Bytes out{uint8_t(size >> 24),
            uint8_t(size >> 16),
            uint8_t(size >> 8),
            uint8_t(size),
            'm',
            'o',
            'o',
            'f'};
  if (withLarge)
    for (int i = 7; i >= 0; --i) out.push_back(uint8_t(large >> (8 * i)));
  return out;
}

TEST(ReadBoxHeader, GivesPayloadOffsetAndSize) {
  const struct {
    std::string name;
    Bytes header;
    int64_t at;
    lv::OSErr error;
    int64_t payloadOffset;
    int64_t payloadSize;
  } cases[] = {
      {"Compact", Header(40), 4, 0, 12, 32},
      {"EmptyBox", Header(8), 0, 0, 8, 0},
      {"SizeZeroIsEightBytes", Header(0), 0, 0, 8, 0},
      {"Large", Header(1, 0x123456789, true), 4, 0, 20, 0x123456789 - 16},
      {"LargeZeroIsSixteenBytes", Header(1, 0, true), 0, 0, 16, 0},
      {"SizeBelowHeader", Header(7), 0, lv::kInvalidMovieResource, 0, 0},
      {"LargeBelowHeader", Header(1, 15, true), 0, lv::kInvalidMovieResource, 0, 0},
      {"LargeBeyondAnyOffset", Header(1, UINT64_MAX, true), 0, lv::kInvalidMovieResource, 0, 0},
      {"HeaderCut", Bytes{0, 0, 0, 40, 'm'}, 0, lv::kEofErr, 0, 0},
      {"LargeSizeCut", Bytes{0, 0, 0, 1, 'm', 'o', 'o', 'f', 0, 0}, 0, lv::kEofErr, 0, 0},
  };
  for (const auto& c : cases) {
    // The filler in front makes a read that ignores the offset fail. At offset 4 the compact
    // header gives a payload at 4 + 8 = 12 of 40 - 8 = 32 bytes, and the large one a payload at 4
    // + 16 = 20. The data ends with the header, so the declared payload need not be present for
    // the read to succeed.
    Bytes data(size_t(c.at), 0xEE);
    data.insert(data.end(), c.header.begin(), c.header.end());
    lvtest::OpenData open(data);
    lv::FourCC type = 0;
    // Starting from -1 shows that an expected 0 was really stored by the call.
    int64_t payloadOffset = -1;
    int64_t payloadSize = -1;
    EXPECT_EQ(lv::MFH_ReadBoxHeader(open.get(), c.at, &type, &payloadSize, &payloadOffset), c.error)
        << c.name;
    // On an error only the code is checked, and the zeros in those rows are placeholders.
    if (c.error) continue;
    EXPECT_EQ(type, "moof"_4cc) << c.name;
    EXPECT_EQ(payloadOffset, c.payloadOffset) << c.name;
    EXPECT_EQ(payloadSize, c.payloadSize) << c.name;
  }
}

TEST(ReadData, ReadsAtSixtyFourBitOffsetsOfTheHostsHandler) {
  lvtest::OpenData open(Bytes{1, 2, 3, 4, 5});
  uint8_t bytes[2] = {};
  ASSERT_EQ(lv::MFH_ReadData(open.get(), bytes, 3, 2), 0);
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[1], 5);
  // Two bytes from offset 4 would end at 6, past the 5 bytes there are, and a partial read counts
  // as a failure.
  EXPECT_EQ(lv::MFH_ReadData(open.get(), bytes, 4, 2), lv::kEofErr);
  int64_t size = -1;
  EXPECT_EQ(lv::MFH_GetFileSize(open.get(), &size), 0);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(lv::MFH_GetAvailableSize(open.get(), &size), 0);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(lv::MFH_ScheduleFile(open.get(), 5), 0);
  // The size still holds 5 from the call before, so the 0 below shows that the failing call
  // cleared it.
  EXPECT_NE(lv::MFH_GetAvailableSize(nullptr, &size), 0);
  EXPECT_EQ(size, 0) << "an error leaves no size";
}

}  // namespace
