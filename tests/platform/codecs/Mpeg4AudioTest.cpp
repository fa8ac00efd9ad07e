// Stream information and the 'escl' channel layout of MPEG-4 audio elementary stream
// descriptors, from a real file and from written ones.
#include <gtest/gtest.h>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/codecs/AudioChannels.h"
#include "tests/platform/codecs/EsdsBuilder.h"
#include "tests/platform/codecs/Hex.h"
#include "tests/platform/codecs/MediaBoxes.h"
#include "tests/support/BitWriter.h"

namespace lvtest {
namespace {

using namespace lv::fourcc_literals;
using lvp::ChannelArrangement;

// Feeds elementary stream descriptors to the host's audio calls and checks the stream information,
// the 'escl' layout and the error codes that come back. WithConfig wraps a configuration given in
// hex into a descriptor, and InfoOf turns a descriptor into stream information, expecting success
// on the way. The layout tests ask for the property's size first and pass that size on to the
// fetch. They also compare the layout's channel count with InfoOf's, so the two host answers must
// agree.
lv::AudioStreamInfo InfoOf(const Bytes& descriptor) {
  lv::AudioStreamInfo info{};
  EXPECT_EQ(lvp::HostStreamInfoFromEsds(descriptor.data(), uint32_t(descriptor.size()), &info), 0);
  return info;
}

// The default object type, 0x40, is MPEG-4 audio. Other values keep the same configuration bytes,
// so a differing result comes from the object type alone.
Bytes WithConfig(const char* hex, uint8_t objectType = 0x40) {
  EsdsFields f;
  f.objectType = objectType;
  f.specificInfo = Hex(hex);
  return Esds(f);
}

TEST(Mpeg4AudioTest, StreamInfoOfARealFile) {
  std::optional<Bytes> file = SharedMediaFile("sample_fragmented.mp4");
  if (!file) GTEST_SKIP() << "no shared media";
  // The audio track is the second.
  std::optional<Bytes> esds =
      BoxPayload(*file, {"moov", "trak", "mdia", "minf", "stbl", "stsd", "mp4a", "esds"});
  // BoxPayload moves on to the next trak when the rest of the path is not found below the first,
  // which is how it reaches the audio. The assertion must stop the test here, since esds is
  // dereferenced next.
  ASSERT_TRUE(esds);
  // The box payload opens with four bytes of version and flags; the host takes the descriptor that
  // follows them.
  Bytes descriptor(esds->begin() + 4, esds->end());
  lv::AudioStreamInfo info = InfoOf(descriptor);
  // ffprobe: aac (LC), 44100 Hz, mono.
  EXPECT_EQ(info.format, "mp4a"_4cc);
  EXPECT_EQ(info.sampleRate, 44100.0);
  EXPECT_EQ(info.channelsPerFrame, 1u);
  // The flags carry the MPEG-4 audio object type, 2 for AAC LC. The cases of the next test expect
  // 5 and 29 for the two HE-AAC forms.
  EXPECT_EQ(info.formatFlags, 2u);
  EXPECT_EQ(info.framesPerPacket, 1024u);
  EXPECT_EQ(info.bytesPerPacket, 0u);
}

// The expected values describe the decoder's output, not the coded core. For HE-AAC a packet gives
// 2048 frames at 48000 Hz, which last as long as 1024 frames at 24000 Hz, and the mono stream with
// parametric stereo counts two channels.
TEST(Mpeg4AudioTest, StreamInfoGivesTheDecodedRateChannelsAndFrames) {
  struct {
    const char* name;
    Bytes descriptor;
    double rate;
    uint32_t channels, flags, frames;
  } const cases[] = {
      {"AAC LC stereo", WithConfig("1210"), 44100, 2, 2, 1024},
      {"MPEG-2 AAC LC", WithConfig("1210", 0x67), 44100, 2, 2, 1024},
      {"HE-AAC", WithConfig("2b118800"), 48000, 2, 5, 2048},
      {"HE-AAC v2 from mono", WithConfig("eb098800"), 48000, 2, 29, 2048},
      {"8 kHz mono, explicit", WithConfig("17800fa008"), 8000, 1, 2, 1024},
      {"96 kHz 5.1", WithConfig("1030"), 96000, 6, 2, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lv::AudioStreamInfo info = InfoOf(c.descriptor);
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.channelsPerFrame, c.channels);
    EXPECT_EQ(info.formatFlags, c.flags);
    EXPECT_EQ(info.framesPerPacket, c.frames);
  }
}

TEST(Mpeg4AudioTest, DescriptorFormsThatReadAlike) {
  EsdsFields f;
  f.specificInfo = Hex("1210");
  // Spreads the descriptor sizes over four bytes, a longer spelling of the same numbers.
  EsdsFields wide = f;
  wide.sizeBytes = 4;
  // The optional fields take 2 + (1 + 5) + 2 = 10 bytes, which the reader has to step over to
  // reach the decoder configuration.
  EsdsFields url = f;
  // Every optional field: the stream it depends on, a 5-byte URL, the clock reference stream.
  url.esHeader = Concat({Hex("0001e0000205"), Bytes{'a', 'b', 'c', 'd', 'e'}, Hex("0003")});
  EsdsFields extraDescriptor = f;
  // Puts a descriptor of another tag where the decoder configuration would come first, so the
  // reader must pass over it by its size.
  extraDescriptor.beforeDecoderConfig = Descriptor(0x0E, {0, 0, 0, 1});
  for (const EsdsFields& form : {wide, url, extraDescriptor}) {
    lv::AudioStreamInfo info = InfoOf(Esds(form));
    EXPECT_EQ(info.sampleRate, 44100.0);
    EXPECT_EQ(info.channelsPerFrame, 2u);
  }
}

// Two errors are told apart: kNoCodecErr for a well-formed descriptor of another codec, and
// kParamErr for one that is malformed or incomplete.
TEST(Mpeg4AudioTest, DescriptorsTheHostCannotDescribe) {
  EsdsFields noInfo;
  noInfo.withSpecificInfo = false;
  Bytes good = WithConfig("1210");
  Bytes overrun = good;
  // Byte 1 follows the tag and belongs to the outer size, so the descriptor now claims more than
  // the buffer holds.
  overrun[1] += 1;
  // Four continuation bytes and 0x10 spell 16, which matches the 16 bytes that follow. The size is
  // thus in range, and its five-byte length is what sets this case apart from the overrun.
  Bytes fiveByteSize = Concat({Bytes{3, 0x80, 0x80, 0x80, 0x80, 0x10}, Bytes(16, 0)});
  struct {
    const char* name;
    Bytes descriptor;
    lv::OSErr error;
  } const cases[] = {
      {"MPEG-1 layer 3", WithConfig("1210", 0x6B), lv::kNoCodecErr},
      {"13K QCELP", WithConfig("1210", 0xE1), lv::kNoCodecErr},
      {"no decoder-specific information", Esds(noInfo), lv::kParamErr},
      {"a malformed configuration", WithConfig("0000"), lv::kParamErr},
      {"a size past the end", overrun, lv::kParamErr},
      {"a five-byte size", fiveByteSize, lv::kParamErr},
      {"a decoder configuration in place of the ES descriptor", Descriptor(4, Bytes(13, 0)),
       lv::kParamErr},
      {"nothing", {}, lv::kParamErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lv::AudioStreamInfo info{};
    EXPECT_EQ(
        lvp::HostStreamInfoFromEsds(c.descriptor.data(), uint32_t(c.descriptor.size()), &info),
        c.error);
  }
  // A good descriptor with nowhere to put the result, then a null descriptor with a nonzero size.
  EXPECT_EQ(lvp::HostStreamInfoFromEsds(good.data(), uint32_t(good.size()), nullptr),
            lv::kParamErr);
  lv::AudioStreamInfo info{};
  EXPECT_EQ(lvp::HostStreamInfoFromEsds(nullptr, 4, &info), lv::kParamErr);
}

// A configuration with a program configuration element of five channels and an LFE.
Bytes SixDiscreteChannels() {
  BitWriter w;
  // The last 4-bit field is the channel configuration. Zero there means that the channels are
  // described by the program configuration element written next.
  w.Bits(2, 5).Bits(3, 4).Bits(0, 4).Bits(0, 3);
  // The element counts: two front, no side, one back and one LFE.
  w.Bits(0, 4).Bits(1, 2).Bits(3, 4).Bits(2, 4).Bits(0, 4).Bits(1, 4).Bits(1, 2);
  w.Bits(0, 3).Bits(0, 4).Bits(0, 3);
  // A cleared flag marks a single channel and a set one a pair, so the elements add up to 1 + 2 +
  // 2 + 1 = 6 channels. The 69 bits so far are then padded to 72, because the comment length that
  // ends the element, zero here, starts on a byte boundary.
  w.Flag(false).Bits(0, 4).Flag(true).Bits(1, 4).Flag(true).Bits(2, 4).Bits(0, 4);
  while (w.BitCount() % 8) w.Flag(false);
  return w.Bits(0, 8).Build();
}

TEST(Mpeg4AudioTest, ChannelLayoutsByConfiguration) {
  EsdsFields pce;
  pce.specificInfo = SixDiscreteChannels();
  struct {
    const char* name;
    Bytes descriptor;
    ChannelArrangement arrangement;
    uint32_t channels;
  } const cases[] = {
      {"mono", WithConfig("1208"), ChannelArrangement::kMono, 1},
      {"stereo", WithConfig("1210"), ChannelArrangement::kStereo, 2},
      {"5.1", WithConfig("1230"), ChannelArrangement::kFront3Surround2Lfe, 6},
      {"7.1 of configuration 7", WithConfig("1238"), ChannelArrangement::kFront5Surround2Lfe, 8},
      {"parametric stereo from mono", WithConfig("eb098800"), ChannelArrangement::kStereo, 2},
      {"a program configuration", Esds(pce), ChannelArrangement::kDiscrete, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes& d = c.descriptor;
    uint32_t size = 0;
    // The size call has to succeed before the fetch, which takes the same variable as the capacity
    // of the output.
    ASSERT_EQ(lvp::HostAudioPropertySize("escl"_4cc, uint32_t(d.size()), d.data(), &size), 0);
    ASSERT_EQ(size, sizeof(lvp::ChannelLayoutRecord));
    lvp::ChannelLayoutRecord layout{};
    ASSERT_EQ(lvp::HostAudioProperty("escl"_4cc, uint32_t(d.size()), d.data(), &size, &layout), 0);
    EXPECT_EQ(layout.tag, lvp::ChannelLayoutTag(c.arrangement, c.channels));
    // The low 16 bits of a layout tag hold its channel count, for discrete layouts too.
    EXPECT_EQ(layout.tag & 0xFFFF, c.channels);
    // The tag alone tells the layout, so no channel descriptions follow the record.
    EXPECT_EQ(layout.descriptionCount, 0u);
    EXPECT_EQ(InfoOf(d).channelsPerFrame, c.channels);
  }
}

TEST(Mpeg4AudioTest, ChannelLayoutErrors) {
  Bytes d = WithConfig("1210");
  auto n = uint32_t(d.size());
  // One byte less than the output buffer, too small for a layout record.
  uint32_t size = 11;
  uint8_t value[12];
  EXPECT_EQ(lvp::HostAudioProperty("escl"_4cc, n, d.data(), &size, value), lv::kParamErr);
  EXPECT_EQ(lvp::HostAudioProperty("escl"_4cc, n, d.data(), nullptr, value), lv::kParamErr);
  EXPECT_EQ(lvp::HostAudioPropertySize("escl"_4cc, n, d.data(), nullptr), lv::kParamErr);
  EXPECT_EQ(lvp::HostAudioPropertySize("fmti"_4cc, n, d.data(), &size),
            lv::kPropertyNotSupportedErr);
  // A refused size query sets the size to zero and does not leave the earlier 11 in place.
  EXPECT_EQ(size, 0u);
  // Room enough for a record, so the next refusal is due to the property and not to the size.
  size = 12;
  EXPECT_EQ(lvp::HostAudioProperty("fmti"_4cc, n, d.data(), &size, value),
            lv::kPropertyNotSupportedErr);
  Bytes mp3 = WithConfig("1210", 0x6B);
  EXPECT_EQ(lvp::HostAudioPropertySize("escl"_4cc, uint32_t(mp3.size()), mp3.data(), &size),
            lv::kNoCodecErr);
}

}  // namespace
}  // namespace lvtest
