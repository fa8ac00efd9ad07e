// The host's AVC decoder component: found and opened through the component manager, and its
// 'h264' properties read from decoder configurations of real files and of written ones.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "tests/platform/codecs/MediaBoxes.h"
#include "tests/platform/codecs/SpsBuilder.h"

namespace lvtest {
namespace {

using namespace lv::fourcc_literals;

// Opens the host's AVC decoder through the component manager and checks what it answers about a
// decoder configuration. Ask puts the address of the configuration bytes into the value buffer,
// makes the property call and returns result, length and buffer together; At then reads typed
// fields out of that buffer. An Instance closes its component at the end of its scope, and a null
// one closes nothing.
struct InstanceCloser {
  void operator()(lv::ComponentInstanceRecord* ci) const { lvp::HostCloseComponent(ci); }
};
using Instance = std::unique_ptr<lv::ComponentInstanceRecord, InstanceCloser>;

Instance Decoder() {
  return Instance(lvp::HostInstantiateDefaultComponent("imdc"_4cc, "avc1"_4cc));
}

// The value buffer carries the address of the configuration in, and the answer out.
struct Answer {
  lv::ComponentResult result;
  uint32_t used;
  uint8_t value[16];
};

// The size passed is that of the configuration, not of the 16-byte buffer, so the call is not told
// how much room the answer has. The record itself is not copied here, so it has to stay alive
// until the call returns.
Answer Ask(lv::ComponentInstance ci, lv::FourCC id, const Bytes& record) {
  Answer a{};
  const uint8_t* address = record.data();
  std::memcpy(a.value, &address, sizeof address);
  // A value no test here expects, so that a later check for 0, 8 or 10 shows that the call itself
  // wrote the length.
  a.used = 99;
  a.result =
      lvp::HostComponentGetProperty(ci, "h264"_4cc, id, uint32_t(record.size()), a.value, &a.used);
  return a;
}

template <class T>
T At(const Answer& a, size_t offset) {
  // Copying makes the alignment of the offset irrelevant and keeps the machine's own byte order.
  // The offset plus the size of T must stay within the 16 bytes.
  T value;
  std::memcpy(&value, a.value + offset, sizeof value);
  return value;
}

TEST(AvcDecoderTest, IsRegisteredAndOpensByComponentOrAsTheDefault) {
  lv::ComponentDescription looking{"imdc"_4cc, "avc1"_4cc, "krvo"_4cc, 0, 0};
  lv::Component component = lvp::HostFindComponent(nullptr, &looking);
  ASSERT_NE(component, nullptr);
  lv::ComponentDescription description{};
  ASSERT_EQ(lvp::HostGetComponentDescription(component, &description), 0);
  EXPECT_EQ(description.componentManufacturer, "krvo"_4cc);
  Instance byComponent(lvp::HostInstantiateComponent(component));
  ASSERT_NE(byComponent, nullptr);
  EXPECT_EQ(lvp::HostGetInstanceComponent(byComponent.get()), component);
  Instance byDefault = Decoder();
  ASSERT_NE(byDefault, nullptr);
  EXPECT_EQ(lvp::HostGetInstanceComponent(byDefault.get()), component);
  EXPECT_NE(byDefault.get(), byComponent.get());

  EXPECT_EQ(lvp::HostInstantiateDefaultComponent("imdc"_4cc, "hvc1"_4cc), nullptr);
  EXPECT_EQ(lvp::HostInstantiateDefaultComponent(0, "avc1"_4cc), nullptr);
  EXPECT_EQ(lvp::HostInstantiateComponent(nullptr), nullptr);
}

// What ffprobe reads from the same files' parameter sets.
TEST(AvcDecoderTest, AnswersFromTheConfigurationsOfRealFiles) {
  struct {
    const char* file;
    uint32_t sarH, sarV;
    std::optional<std::array<uint16_t, 3>> colours;
  } const cases[] = {
      {"h264_white_frame_sar_16_9.mp4", 16, 9, std::nullopt},
      {"video_colr_nclx_two_colr.mp4", 1, 1, std::array<uint16_t, 3>{9, 18, 9}},  // BT.2020, HLG
      {"sample_fragmented.mp4", 1, 1, std::nullopt},
  };
  // One instance serves the three files in turn, so an answer kept from an earlier configuration
  // would show: 16:9 from the first file must give way to 1:1 for the second.
  Instance decoder = Decoder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::optional<Bytes> record = AvcConfigurationOf(c.file);
    // Skipping leaves the whole test, not just this round; checks already made on earlier files
    // still count.
    if (!record) GTEST_SKIP() << "no shared media";
    Answer pasp = Ask(decoder.get(), "pasp"_4cc, *record);
    ASSERT_EQ(pasp.result, 0);
    EXPECT_EQ(pasp.used, 8u);
    EXPECT_EQ(At<uint32_t>(pasp, 0), c.sarH);
    EXPECT_EQ(At<uint32_t>(pasp, 4), c.sarV);
    Answer nclc = Ask(decoder.get(), "nclc"_4cc, *record);
    if (!c.colours) {
      EXPECT_EQ(nclc.result, lv::kPropertyValueAbsentErr);
      continue;
    }
    ASSERT_EQ(nclc.result, 0);
    // Four bytes of type, then three 16-bit codes: 4 + 3 * 2 = 10.
    EXPECT_EQ(nclc.used, 10u);
    EXPECT_EQ(At<uint32_t>(nclc, 0), "nclc"_4cc);
    EXPECT_EQ(At<uint16_t>(nclc, 4), (*c.colours)[0]);
    EXPECT_EQ(At<uint16_t>(nclc, 6), (*c.colours)[1]);
    EXPECT_EQ(At<uint16_t>(nclc, 8), (*c.colours)[2]);
  }
}

TEST(AvcDecoderTest, ValuesTheStreamLeavesUnstatedAreAbsent) {
  SpsFields withVui;
  withVui.profile = 100;
  SpsVui v;
  v.aspectRatioIdc = 0;
  v.videoSignalType = true;  // without a colour description
  withVui.vui = v;
  Instance decoder = Decoder();
  // The first parameter set has no VUI, the second has one whose aspect ratio indicator 0 means
  // unspecified in H.264. Both have to end in the same absent answer, with the length changed from
  // 99 to 0.
  for (const Bytes& sps : {SpsNal(SpsFields{}), SpsNal(withVui)}) {
    Bytes record = AvcConfigurationRecord(sps);
    for (lv::FourCC id : {"nclc"_4cc, "pasp"_4cc}) {
      Answer a = Ask(decoder.get(), id, record);
      EXPECT_EQ(a.result, lv::kPropertyValueAbsentErr);
      EXPECT_EQ(a.used, 0u);
    }
  }
}

TEST(AvcDecoderTest, AnswersFromWrittenParameterSets) {
  SpsFields f;
  f.profile = 77;
  SpsVui v;
  v.aspectRatioIdc = 4;
  v.videoSignalType = true;
  v.colour = SpsColour{6, 6, 6};
  f.vui = v;
  Instance decoder = Decoder();
  Bytes record = AvcConfigurationRecord(SpsNal(f));
  Answer nclc = Ask(decoder.get(), "nclc"_4cc, record);
  ASSERT_EQ(nclc.result, 0);
  EXPECT_EQ(At<uint16_t>(nclc, 4), 6);
  Answer pasp = Ask(decoder.get(), "pasp"_4cc, record);
  ASSERT_EQ(pasp.result, 0);
  // Indicator 4 stands for 16:11 in H.264's table of sample aspect ratios, so the decoder has to
  // translate it rather than copy numbers from the stream.
  EXPECT_EQ(At<uint32_t>(pasp, 0), 16u);
  EXPECT_EQ(At<uint32_t>(pasp, 4), 11u);
}

TEST(AvcDecoderTest, MalformedConfigurationsAndUnknownPropertiesAreErrors) {
  Instance decoder = Decoder();
  Bytes good = AvcConfigurationRecord(SpsNal(SpsFields{}));
  Bytes truncatedSps(good.begin(), good.begin() + 10);
  Bytes ppsFirst = AvcConfigurationRecord(NalUnit(0x68, {0xCE, 0x3C, 0x80}));
  // In order: nothing; a header whose last byte, 0xE0, counts zero parameter sets in its low five
  // bits; a set cut short of its stated length (ten bytes are six of header, two of length and two
  // of the set); and a unit of type 8 (0x68 & 0x1F), a picture parameter set, where type 7
  // belongs.
  for (const Bytes& bad : {Bytes{}, Bytes{1, 66, 0, 30, 0xFF, 0xE0}, truncatedSps, ppsFirst}) {
    EXPECT_EQ(Ask(decoder.get(), "pasp"_4cc, bad).result, lv::kParamErr);
  }
  EXPECT_EQ(Ask(decoder.get(), "clap"_4cc, good).result, lv::kPropertyNotSupportedErr);
  uint32_t used = 0;
  EXPECT_EQ(lvp::HostComponentGetProperty(decoder.get(), "h264"_4cc, "pasp"_4cc, 4, nullptr, &used),
            lv::kParamErr);
  uint8_t value[16] = {};
  EXPECT_EQ(lvp::HostComponentGetProperty(decoder.get(), "h264"_4cc, "pasp"_4cc, 4, value, nullptr),
            lv::kParamErr)
      << "a null configuration of nonzero length";
  EXPECT_EQ(lvp::HostComponentGetProperty(decoder.get(), "avc1"_4cc, "pasp"_4cc, 0, value, &used),
            lv::kPropertyNotSupportedErr);
}

TEST(ComponentPropertyTest, DataHandlersAndClosedInstancesHaveNoProperties) {
  lv::Component handler = lvp::HostDataRefCanDo(nullptr, "alis"_4cc, 1);
  ASSERT_NE(handler, nullptr);
  Instance dh(lvp::HostInstantiateComponent(handler));
  ASSERT_NE(dh, nullptr);
  // Both start nonzero, so the refusal can be seen to clear the length and leave the value byte
  // alone.
  uint8_t value = 7;
  uint32_t used = 5;
  EXPECT_EQ(lvp::HostComponentGetProperty(dh.get(), "inet"_4cc, "apra"_4cc, 1, &value, &used),
            lv::kPropertyNotSupportedErr);
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(lvp::HostComponentSetProperty(dh.get(), "inet"_4cc, "apra"_4cc, 1, &value),
            lv::kPropertyNotSupportedErr);

  // Not held in an Instance, whose destructor would close it a second time.
  lv::ComponentInstance closed = lvp::HostInstantiateDefaultComponent("imdc"_4cc, "avc1"_4cc);
  ASSERT_EQ(lvp::HostCloseComponent(closed), 0);
  EXPECT_EQ(lvp::HostComponentGetProperty(closed, "h264"_4cc, "pasp"_4cc, 1, &value, &used),
            lv::kBadComponentInstance);
  EXPECT_EQ(lvp::HostComponentSetProperty(nullptr, "h264"_4cc, "pasp"_4cc, 1, &value),
            lv::kBadComponentInstance);
}

}  // namespace
}  // namespace lvtest
