// The elementary stream descriptor parser on byte fixtures, and the extraction of a video
// entry's decoder configuration through the host's extension services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "tests/support/ComponentHarness.h"
#include "tests/translate/SampleEntryFixtures.h"
#include "translate/EsDescriptor.h"
#include "translate/Mpeg4Warnings.h"

namespace {

using namespace lvtest;
using namespace lv::fourcc_literals;

// The tests pass temporaries that are gone once the call's statement ends, yet they read info
// afterwards, so whatever the parser leaves in info must not point into these bytes.
lv::OSErr Parse(const Bytes& bytes, lv::EsInfo* info) {
  return lv::ParseEsDescriptor(lv::ByteCursor(bytes.data(), bytes.size()), info);
}

// A null handle gives an empty result, so absent information and information of length zero look
// the same here. The handle points to a pointer: one dereference reaches the data, and the length
// has to come from the host.
Bytes DecoderInfoOf(const lv::EsInfo& info) {
  if (!info.decoderInfo) return {};
  const auto* data = reinterpret_cast<const uint8_t*>(*info.decoderInfo);
  return Bytes(data, data + lv::HostHandleLength(info.decoderInfo.get()));
}

class EsDescriptorTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPlugin(); }
};

TEST_F(EsDescriptorTest, ReadsEveryField) {
  EsFields f;
  f.esId = 0x0102;
  // The bits 0x80, 0x40 and 0x20 are clear, so no optional field stands between the flags and the
  // decoder configuration.
  f.flags = 0x05;  // priority only
  f.decoderInfo = {0xAA, 0xBB, 0xCC};
  lv::EsInfo info;
  ASSERT_EQ(Parse(EsDescriptorBytes(f), &info), 0);
  EXPECT_EQ(info.esId, 0x0102);
  EXPECT_EQ(info.esFlags, 0x05);
  EXPECT_EQ(info.objectType, 0x40);
  EXPECT_EQ(info.streamType, 0x15);
  EXPECT_EQ(info.bufferSize, 0x012345u);
  EXPECT_EQ(info.maxBitRate, 128000u);
  EXPECT_EQ(info.avgBitRate, 96000u);
  EXPECT_EQ(DecoderInfoOf(info), (Bytes{0xAA, 0xBB, 0xCC}));
  EXPECT_EQ(info.slPredefined, 2);
}

// One test loops over all variants, so the name goes into each message to tell which one failed.
struct Variant {
  const char* name;
  EsFields fields;
};

// The optional bytes must match the flags, in this order: two bytes for 0x80, a length byte and
// that many characters for 0x40, two bytes for 0x20. Nothing here checks that they do.
EsFields WithFlags(uint8_t flags, Bytes optional) {
  EsFields f;
  f.flags = flags;
  f.optional = std::move(optional);
  return f;
}

TEST_F(EsDescriptorTest, OptionalFieldsAndLongSizesParseAlike) {
  EsFields fourByteSize;
  // Each size byte carries seven bits, and its high bit says that another follows. The leading
  // 0x80 bytes add only zeros, so the size is the same as in the one-byte form.
  fourByteSize.esSizeBytes = 4;  // 0x80 0x80 0x80 size
  const Variant variants[] = {
      {"size in four bytes", fourByteSize},
      {"URL of five bytes", WithFlags(0x40, {5, 'h', 't', 't', 'p', ':'})},
      {"depended-on stream", WithFlags(0x80, {0x00, 0x07})},
      {"OCR stream", WithFlags(0x20, {0x00, 0x09})},
      {"all three", WithFlags(0xE0, {0x00, 0x07, 2, 'a', 'b', 0x00, 0x09})},
  };
  for (const Variant& v : variants) {
    lv::EsInfo info;
    ASSERT_EQ(Parse(EsDescriptorBytes(v.fields), &info), 0) << v.name;
    // These fields come after the optional ones, so skipping even one byte too few or too many
    // would shift them and show up here.
    EXPECT_EQ(info.objectType, 0x40) << v.name;
    EXPECT_EQ(info.avgBitRate, 96000u) << v.name;
    EXPECT_EQ(DecoderInfoOf(info), (Bytes{0x12, 0x10})) << v.name;
    EXPECT_EQ(info.slPredefined, 2) << v.name;
  }
}

// The decoder-specific information is bounded by the ES descriptor, not by the decoder
// configuration that should hold it.
TEST_F(EsDescriptorTest, DecoderInfoMayFollowAShortDecoderConfiguration) {
  // These thirteen bytes are the fixed fields alone: two single bytes, a three-byte buffer size
  // and two four-byte bit rates. The descriptor with tag 4 therefore ends before tag 5 starts,
  // which makes the two siblings.
  Bytes config = {0x40, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes es = Concat({{0, 1, 0}, Descriptor(4, config), Descriptor(5, {7, 8}), Descriptor(6, {2})});
  lv::EsInfo info;
  ASSERT_EQ(Parse(Descriptor(3, es), &info), 0);
  EXPECT_EQ(DecoderInfoOf(info), (Bytes{7, 8}));
}

struct MalformedCase {
  const char* name;
  Bytes bytes;
};

// The prefix is ES identifier 1 and flags of zero, so the given bytes start right where the
// decoder configuration is expected.
Bytes EsWith(const Bytes& afterFlags) {
  return Descriptor(3, Concat({{0, 1, 0}, afterFlags}));
}
const Bytes kConfigFields = {0x40, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST_F(EsDescriptorTest, RejectsMalformedDescriptors) {
  EsFields fiveByteSize;
  fiveByteSize.esSizeBytes = 5;
  Bytes whole = EsDescriptorBytes({});
  // Several cases promise more than they hold: {5, 9, 1, 2} announces nine bytes and has two, and
  // the URL announces 200 and has one. Skipping two bytes of the whole descriptor drops its tag
  // and one-byte size, so the same payload can be wrapped under tag 4.
  const MalformedCase cases[] = {
      {"empty", {}},
      {"size in five bytes", EsDescriptorBytes(fiveByteSize)},
      {"not an ES descriptor", Descriptor(4, Bytes(whole.begin() + 2, whole.end()))},
      {"ES size beyond the payload", Bytes(whole.begin(), whole.end() - 1)},
      {"size bytes cut off", {3, 0x80}},
      {"no decoder configuration", EsWith(Descriptor(6, {2}))},
      {"decoder configuration too short",
       EsWith(Concat({Descriptor(4, {0x40, 0x15, 0, 0}), Descriptor(5, {1}), Descriptor(6, {2})}))},
      {"no decoder-specific information",
       EsWith(Concat({Descriptor(4, kConfigFields), Descriptor(6, {2})}))},
      {"another descriptor before it",
       EsWith(Descriptor(4, Concat({kConfigFields, Descriptor(0x14, {1}), Descriptor(5, {1})})))},
      {"another descriptor after it",
       EsWith(Concat(
           {Descriptor(4, Concat({kConfigFields, Descriptor(5, {1}), Descriptor(0x14, {1})})),
            Descriptor(6, {2})}))},
      {"decoder-specific information beyond the ES descriptor",
       EsWith(Concat({Descriptor(4, kConfigFields), {5, 9, 1, 2}}))},
      {"no SL configuration", EsWith(Descriptor(4, Concat({kConfigFields, Descriptor(5, {1})})))},
      {"empty SL configuration",
       EsWith(Concat(
           {Descriptor(4, Concat({kConfigFields, Descriptor(5, {1})})), Descriptor(6, {})}))},
      {"URL longer than the descriptor", Descriptor(3, {0, 1, 0x40, 200, 'x'})},
      {"ES identifier cut off", Descriptor(3, {0})},
  };
  for (const MalformedCase& c : cases) {
    lv::EsInfo info;
    EXPECT_EQ(Parse(c.bytes, &info), lv::kMalformedEsDescriptor) << c.name;
    // This also covers input that fails late, such as the empty SL configuration, where the
    // decoder-specific information before it is well formed.
    EXPECT_EQ(info.decoderInfo, nullptr) << c.name << ": nothing is left to release";
  }
}

// ---- the decoder configuration of a video entry

// A video entry in the host's native order, as the sample-description handler hands it over.
lv::UniqueHandle NativeEntry(const Box& entry) {
  lv::UniqueHandle h(HandleOf(entry.Build()));
  // An ASSERT would not compile here, because it returns without a value and this function returns
  // a handle.
  EXPECT_EQ(lv::HostVideoDescToNative(h.get()), 0);
  return h;
}

// Unlike DecoderInfoOf, this needs a handle that is not null.
Bytes BytesOf(lv::Handle h) {
  const auto* data = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(data, data + lv::HostHandleLength(h));
}

class DecoderConfigTest : public EsDescriptorTest {
 protected:
  void SetUp() override {
    EsDescriptorTest::SetUp();
    // The tests compare the complete list of notices, so one left from an earlier test would make
    // them fail.
    lvp::ClearNotices();
  }
};

TEST_F(DecoderConfigTest, CopiesTheDecoderSpecificInformation) {
  Bytes config = VisualConfig();
  lv::UniqueHandle entry = NativeEntry(VisualEntry("mp4v", {Esds(VisualEsds(config))}));
  // The output starts with forty bytes of other content, so that the comparison also shows whether
  // the old length or an old tail survived.
  lv::UniqueHandle out(
      HandleOf({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}));
  ASSERT_EQ(lv::ExtractDecoderConfig(entry.get(), out.get(), WarningTarget()), 0);
  EXPECT_EQ(BytesOf(out.get()), config) << "resized to the information, nothing left over";
  EXPECT_TRUE(TakeNoticeCodes().empty());
}

TEST_F(DecoderConfigTest, WithoutEsdsAnswersTheHostsError) {
  lv::UniqueHandle entry = NativeEntry(VisualEntry("mp4v", {Box("btrt").U32(0).U32(1).U32(2)}));
  lv::Handle probe = nullptr;
  // The host is asked directly for its error, so the test expects that same code to be passed on
  // and does not fix a value of its own.
  lv::OSErr missing = lv::HostGetVideoDescExtension(entry.get(), "esds"_4cc, 1, &probe);
  // The release comes before the assertion, which would leave the test at once and leak a handle
  // the host had returned after all.
  lv::HostReleaseHandle(probe);
  ASSERT_NE(missing, 0);
  lv::UniqueHandle out(HandleOf({}));
  EXPECT_EQ(lv::ExtractDecoderConfig(entry.get(), out.get(), WarningTarget()), missing);
  EXPECT_TRUE(TakeNoticeCodes().empty());
}

TEST_F(DecoderConfigTest, MalformedDescriptorWarnsAndFails) {
  // Only the SL configuration is missing. The parser answers this input with
  // kMalformedEsDescriptor, but the extraction reports kInvalidMovie.
  Bytes noSl = EsWith(Descriptor(4, Concat({kConfigFields, Descriptor(5, {1})})));
  const Box entries[] = {
      VisualEntry("mp4v", {Esds(noSl)}),
      VisualEntry("mp4v", {Box("esds").U16(0)}),  // not even version and flags
  };
  for (const Box& e : entries) {
    lv::UniqueHandle entry = NativeEntry(e);
    lv::UniqueHandle out(HandleOf({}));
    EXPECT_EQ(lv::ExtractDecoderConfig(entry.get(), out.get(), WarningTarget()), lv::kInvalidMovie);
    // Taking the codes must also empty the list, or the check after the second call would see -1
    // and -6 again.
    EXPECT_EQ(TakeNoticeCodes(), (std::vector<int32_t>{-1, -6}));
    // Without a target nothing is posted.
    EXPECT_EQ(lv::ExtractDecoderConfig(entry.get(), out.get(), nullptr), lv::kInvalidMovie);
    EXPECT_TRUE(TakeNoticeCodes().empty());
  }
}

}  // namespace
