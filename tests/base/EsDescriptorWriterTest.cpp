// The ES descriptor as the writer lays it out, read back by the reader in its strict layout.
#include <gtest/gtest.h>

#include <vector>

#include "base/EsDescriptorWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes ES descriptors from filled-in fields plus separate specific information, once against
// exact bytes and then back through the strict reader. The writer nests the parts, so an outer
// size depends on the inner ones: the configuration holds 13 field bytes and a 4-byte specific
// descriptor, 17 in all, and the ES descriptor holds 3 + 19 + 3 = 25. The specific information is
// passed as its own argument and is not taken from the descriptor's fields.
TEST(EsDescriptorWriter, WritesTheStrictLayoutWithShortestSizes) {
  lv::EsDescriptor d;
  d.esId = 7;
  d.objectType = 0x40;
  d.streamByte = 0x15;
  d.bufferSize = 0x102;
  d.maxBitRate = 0x1000;
  d.avgBitRate = 0x800;
  d.slPredefined = 2;
  lv::ByteWriter out;
  lv::PutEsDescriptor(out, d, Bytes{0x12, 0x10});
  const Bytes expected = {3, 25, 0,    7,    0,                                   // ES
                          4, 17, 0x40, 0x15, 0, 1, 2, 0, 0, 0x10, 0, 0, 0, 8, 0,  // config
                          5, 2,  0x12, 0x10,                                      // specific
                          6, 1,  2};                                              // SL
  EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().end()), expected);
}

TEST(EsDescriptorWriter, WhatItWritesReadsBackWhateverTheSizes) {
  // A size byte carries seven bits, so 127 is the last length that fits in one, 128 needs two and
  // 20000 needs three. Length 0 must still produce an empty specific descriptor, since the strict
  // layout refuses input without one.
  for (size_t specific :
       {size_t(0), size_t(1), size_t(127), size_t(128), size_t(162), size_t(20000)}) {
    lv::EsDescriptor d;
    d.esId = 1;
    d.esFlags = 0xE0 | 3;  // optional fields are not written, so their flags go
    d.objectType = 0xE1;
    d.streamByte = 0x15;
    d.avgBitRate = 13000;
    d.slPredefined = 2;
    Bytes info(specific);
    // Cut to a byte, multiples of 7 repeat only after 256 steps, so contents shifted by a few
    // bytes would not compare equal.
    for (size_t i = 0; i < specific; ++i) info[i] = uint8_t(i * 7);
    lv::ByteWriter out;
    lv::PutEsDescriptor(out, d, info);
    lv::EsDescriptor read;
    ASSERT_TRUE(lv::ReadEsDescriptor(lv::ByteCursor(out.Bytes()), lv::EsLayout::kStrict, read))
        << specific;
    // Of 0xE0 | 3 the low bits survive. Had the upper three stayed, the reader would look for
    // optional fields that are not there.
    EXPECT_EQ(read.esFlags, 3) << specific;
    EXPECT_EQ(read.objectType, 0xE1);
    EXPECT_EQ(read.avgBitRate, 13000u);
    EXPECT_EQ(read.slPredefined, 2);
    ASSERT_EQ(read.specificInfo.Size(), specific);
    EXPECT_EQ(Bytes(read.specificInfo.Current(), read.specificInfo.Current() + specific), info);
  }
}

}  // namespace
