// The ES descriptor under both layouts: what each accepts and what it reads.
#include <gtest/gtest.h>

#include <string>

#include "base/EsDescriptor.h"
#include "tests/support/BoxBuilder.h"

namespace {

using lvtest::Bytes;
using lvtest::Concat;

// A descriptor with a one-byte size.
Bytes Descriptor(uint8_t tag, const Bytes& contents) {
  // The size must stay below 128, because the high bit of a size byte says that another one
  // follows.
  Bytes out{tag, uint8_t(contents.size())};
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}
// Thirteen bytes in order: object type 0x40, stream byte 0x15, the 24-bit buffer size 0x000102,
// and the maximum and average bit rates 0x1000 and 0x800 in 32 bits each.
const Bytes kConfigFields{0x40, 0x15, 0x00, 0x01, 0x02, 0, 0, 0x10, 0, 0, 0, 0x08, 0};
const Bytes kSpecific = Descriptor(5, {0x12, 0x10});
const Bytes kSl = Descriptor(6, {2});
const Bytes kEsFields{0x00, 0x07, 0x00};  // ES_ID 7, no optional fields

// The children follow the three fixed bytes directly, as the flags byte of zero announces no
// optional fields.
Bytes Es(std::initializer_list<Bytes> children) {
  return Descriptor(3, Concat({kEsFields, Concat(children)}));
}

// The layouts part where children are missing or moved. Strict wants the configuration, the
// specific information and the SL descriptor in this order, but also takes specific information
// that stands after the configuration instead of inside it. Any-order skips unknown children and
// needs no SL descriptor, yet finds specific information only inside the configuration, so it
// accepts the moved one and reports none.
TEST(EsDescriptor, EachLayoutAcceptsItsOwn) {
  const struct {
    std::string name;
    Bytes bytes;
    bool strict, anyOrder;
    bool specificInStrict, specificInAnyOrder;
  } cases[] = {
      {"the usual layout", Es({Descriptor(4, Concat({kConfigFields, kSpecific})), kSl}), true, true,
       true, true},
      {"specific information after a short configuration",
       Es({Descriptor(4, kConfigFields), kSpecific, kSl}), true, true, true, false},
      {"no specific information", Es({Descriptor(4, kConfigFields), kSl}), false, true, false,
       false},
      {"no SL configuration", Es({Descriptor(4, Concat({kConfigFields, kSpecific}))}), false, true,
       false, true},
      {"an unknown descriptor first",
       Es({Descriptor(9, {1}), Descriptor(4, Concat({kConfigFields, kSpecific})), kSl}), false,
       true, false, true},
      {"no decoder configuration", Es({kSl}), false, false, false, false},
      {"configuration fields cut short",
       Es({Descriptor(4, Bytes(kConfigFields.begin(), kConfigFields.end() - 1))}), false, false,
       false, false},
      {"not an ES descriptor", Descriptor(4, kConfigFields), false, false, false, false},
      {"size in five bytes", Bytes{3, 0x80, 0x80, 0x80, 0x80, 0x01, 0}, false, false, false, false},
      {"a child past its parent's end", Descriptor(3, Concat({kEsFields, Bytes{4, 40}})), false,
       false, false, false},
      {"the ES descriptor past the bytes", Bytes{3, 20, 0, 7, 0}, false, false, false, false},
      {"the URL past the end", Descriptor(3, {0, 7, 0x40, 9, 'a'}), false, false, false, false},
  };
  for (const auto& c : cases) {
    // Both layouts read the same bytes into fresh descriptors, so no result carries over from one
    // to the other or from an earlier row.
    lv::EsDescriptor strict, anyOrder;
    lv::ByteCursor bytes(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(lv::ReadEsDescriptor(bytes, lv::EsLayout::kStrict, strict), c.strict) << c.name;
    EXPECT_EQ(lv::ReadEsDescriptor(bytes, lv::EsLayout::kAnyOrder, anyOrder), c.anyOrder) << c.name;
    // Whether specific information was found is compared only for an accepted descriptor.
    if (c.strict) {
      EXPECT_EQ(strict.hasSpecificInfo, c.specificInStrict) << c.name;
    }
    if (c.anyOrder) {
      EXPECT_EQ(anyOrder.hasSpecificInfo, c.specificInAnyOrder) << c.name;
    }
  }
}

TEST(EsDescriptor, ReadsTheFieldsAndPointsAtTheSpecificInformation) {
  Bytes bytes =
      Descriptor(3, Concat({Bytes{0x00, 0x07, 0xE0, 0x00, 0x02, 3, 'u', 'r', 'l', 0x00, 0x05},
                            Descriptor(4, Concat({kConfigFields, kSpecific})), kSl}));
  // The flags 0xE0 announce three optional fields: two bytes, a URL of three bytes behind its
  // length, and two more bytes. Both layouts have to step over these 8 bytes to reach the
  // configuration, and a wrong step would spoil the fields checked below.
  for (lv::EsLayout layout : {lv::EsLayout::kStrict, lv::EsLayout::kAnyOrder}) {
    lv::EsDescriptor d;
    ASSERT_TRUE(lv::ReadEsDescriptor(lv::ByteCursor(bytes.data(), bytes.size()), layout, d));
    EXPECT_EQ(d.esId, 7);
    EXPECT_EQ(d.esFlags, 0xE0);
    EXPECT_EQ(d.objectType, 0x40);
    EXPECT_EQ(d.streamByte, 0x15);
    EXPECT_EQ(d.bufferSize, 0x000102u);
    EXPECT_EQ(d.maxBitRate, 0x1000u);
    EXPECT_EQ(d.avgBitRate, 0x0800u);
    ASSERT_TRUE(d.hasSpecificInfo);
    // The cursor covers the contents alone, without the tag 5 and the size 2 in front of them. It
    // is read while the source bytes are still alive.
    EXPECT_EQ(Bytes(d.specificInfo.Current(), d.specificInfo.Current() + d.specificInfo.Size()),
              (Bytes{0x12, 0x10}));
  }
}

}  // namespace
