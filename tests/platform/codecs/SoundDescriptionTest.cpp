// The host's sound descriptions: an MPEG-4 audio description from stream information, and
// extensions attached to a native-order description.
#include <gtest/gtest.h>

#include "host/HostErrors.h"
#include "platform/codecs/AudioChannels.h"
#include "platform/movie/SampleDescriptionBytes.h"
#include "tests/platform/codecs/DescriptionTestHelpers.h"
#include "tests/platform/codecs/EsdsBuilder.h"

namespace lvtest {
namespace {

// Builds sound descriptions through the host and checks them byte by byte, in memory and in file
// form. Info and Configuration supply the stream facts and the descriptor, and Describe passes
// both to the host. WaveBox wraps that same descriptor in the extension the result should carry,
// so input and expectation change together. The later tests attach extensions to handles made by
// hand. NativeAt reads fields in the machine's order, while Big32At reads the big-endian file
// form.
lv::AudioStreamInfo Info(double rate, uint32_t channels) {
  lv::AudioStreamInfo info{};
  info.sampleRate = rate;
  info.format = "mp4a"_4cc;
  info.formatFlags = 2;
  info.framesPerPacket = 1024;
  info.channelsPerFrame = channels;
  return info;
}

Bytes Configuration() {
  EsdsFields f;
  f.specificInfo = Hex("1210");
  return Esds(f);
}

// A null layout goes with a size of zero, whatever layoutSize says. The result is the host's error
// code, and after success the caller owns the handle left in description.
lv::OSErr Describe(const lv::AudioStreamInfo& info, const lvp::ChannelLayoutRecord* layout,
                   lv::Handle* description, lv::FourCC flavor = "mvlo"_4cc,
                   uint32_t layoutSize = sizeof(lvp::ChannelLayoutRecord)) {
  Bytes config = Configuration();
  return lvp::HostSoundDescriptionFromStreamInfo(&info, layout, layout ? layoutSize : 0,
                                                 config.data(), uint32_t(config.size()), flavor,
                                                 description);
}

// The box ends with a terminator, a bare header of size 8 and type 0. The 'esds' box puts version
// and flags before the descriptor, which the host is given without them.
Bytes WaveBox() {
  return Box("wave")
      .Child(Box("frma").Code("mp4a"))
      .Child(Box("esds").Full(0, 0).Raw(Configuration()))
      .U32(8)
      .U32(0)
      .Build();
}

TEST(SoundDescriptionTest, AStereoStreamAt44100GetsAVersion1DescriptionWithItsLayout) {
  lvp::ChannelLayoutRecord layout{lvp::ChannelLayoutTag(lvp::ChannelArrangement::kStereo, 2), 0, 0};
  lv::Handle made = nullptr;
  ASSERT_EQ(Describe(Info(44100, 2), &layout, &made), 0);
  // Takes ownership only once the call is known to have succeeded.
  OwnedHandle h(made);
  Bytes wave = WaveBox();
  Bytes chan = Box("chan").Full(0, 0).U32(layout.tag).U32(0).U32(0).Build();
  // The fixed part is 52 bytes: 36 of the basic description and four 32-bit fields that version 1
  // adds. The extensions follow it without gaps, 'wave' before 'chan'.
  ASSERT_EQ(lvp::HandleSize(h.get()), int32_t(52 + wave.size() + chan.size()));
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 0), 52 + wave.size() + chan.size());
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 4), "mp4a"_4cc);
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 14), 1);
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 16), 1);  // version
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 24), 2);
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 26), 16);
  // The compression ID -2 marks packets of variable size.
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 28), -2);
  // The rate is 16.16 fixed point. 44100 fits in the upper 16 bits, which is what lets version 1
  // hold it.
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 32), 44100u << 16);
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 36), 1024u);
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 48), 2u);
  Bytes bytes = BytesOf(h.get());
  EXPECT_EQ(Bytes(bytes.begin() + 52, bytes.begin() + 52 + long(wave.size())), wave);
  EXPECT_EQ(Bytes(bytes.end() - long(chan.size()), bytes.end()), chan);

  // The movie model writes it out big-endian, extensions as they are.
  Bytes file = lvp::SampleDescriptionFileBytes("soun"_4cc, bytes);
  EXPECT_EQ(Big32At(file, 0), bytes.size());
  EXPECT_EQ(Big32At(file, 32), 44100u << 16);
  EXPECT_EQ(Big32At(file, 36), 1024u);
  // Only the fixed part changes byte order. The extensions were built big-endian, so swapping them
  // as well would spoil them.
  EXPECT_TRUE(std::equal(file.begin() + 52, file.end(), bytes.begin() + 52));
}

// 96000 is above 65535 and cannot stand in a 16.16 field, so the host turns to version 2, which
// stores the rate as a double.
TEST(SoundDescriptionTest, RatesBeyond16BitsNeedVersion2) {
  lv::Handle made = nullptr;
  ASSERT_EQ(Describe(Info(96000, 6), nullptr, &made), 0);
  OwnedHandle h(made);
  // Version 2 has a fixed part of 72 bytes. Without a layout there is no 'chan' box, and 'wave' is
  // the only extension.
  EXPECT_EQ(lvp::HandleSize(h.get()), int32_t(72 + WaveBox().size()));
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 16), 2);
  // The old fields hold constants in version 2: 3 here for the channels and 65536, or 1.0 in
  // 16.16, for the rate. The real values are at offsets 48 and 40.
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 24), 3);
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 26), 16);
  EXPECT_EQ(NativeAt<int16_t>(h.get(), 28), -2);
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 32), 65536u);
  // The size of the fixed part, which is also the offset where the extensions begin.
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 36), 72u);
  EXPECT_EQ(NativeAt<double>(h.get(), 40), 96000.0);
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 48), 6u);
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 52), 0x7F000000u);
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 60), 2u);
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 68), 1024u);
  Bytes bytes = BytesOf(h.get());
  EXPECT_EQ(Bytes(bytes.begin() + 72, bytes.end()), WaveBox());
}

TEST(SoundDescriptionTest, WhatCannotBeDescribed) {
  lvp::ChannelLayoutRecord layout{0x00020002, 0, 0};
  // Claims one channel description, but the size passed covers the bare record and leaves no room
  // for it.
  lvp::ChannelLayoutRecord claimsADescription{0x00020002, 0, 1};
  lv::AudioStreamInfo otherFormat = Info(44100, 2);
  otherFormat.format = "alac"_4cc;
  // A non-null start value, never dereferenced, makes it visible that a failed call clears the
  // output.
  lv::Handle made = reinterpret_cast<lv::Handle>(1);
  EXPECT_EQ(Describe(Info(44100, 2), nullptr, &made, "mvv1"_4cc), lv::kParamErr);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(Describe(otherFormat, nullptr, &made), lv::kNoCodecErr);
  EXPECT_EQ(Describe(Info(0, 2), nullptr, &made), lv::kParamErr);
  EXPECT_EQ(Describe(Info(44100, 0), nullptr, &made), lv::kParamErr);
  EXPECT_EQ(Describe(Info(44100, 2), &layout, &made, "mvlo"_4cc, 11), lv::kParamErr);
  EXPECT_EQ(Describe(Info(44100, 2), &claimsADescription, &made), lv::kParamErr);
  // Describe always passes a configuration, so the case without one calls the host directly.
  lv::AudioStreamInfo info = Info(44100, 2);
  EXPECT_EQ(
      lvp::HostSoundDescriptionFromStreamInfo(&info, nullptr, 0, nullptr, 0, "mvlo"_4cc, &made),
      lv::kParamErr);
  EXPECT_EQ(made, nullptr);
  // With no place for the handle the call has to fail without writing through the null pointer.
  EXPECT_EQ(Describe(info, nullptr, nullptr), lv::kParamErr);
}

TEST(SoundDescriptionTest, AttachedExtensionsFollowTheLastOne) {
  Bytes fixed(36, 0);
  uint32_t size = 36;
  // The size field is copied in the machine's own order, as the host keeps descriptions in memory.
  std::memcpy(fixed.data(), &size, sizeof size);
  OwnedHandle h = HandleOf(fixed);
  OwnedHandle first = HandleOf(Hex("0102"));
  OwnedHandle second = HandleOf(Hex("03"));
  // The handle passed in stays the test's own, and the host adds the 8-byte box header around its
  // bytes.
  ASSERT_EQ(lvp::HostAttachSoundExtension(h.get(), "wave"_4cc, first.get()), 0);
  ASSERT_EQ(lvp::HostAttachSoundExtension(h.get(), "chan"_4cc, second.get()), 0);
  // Two payload bytes make a box of 10 and one makes a box of 9, so the size grows from 36 to 55.
  // The odd length gets no padding.
  EXPECT_EQ(NativeAt<uint32_t>(h.get(), 0), 36u + 10 + 9);
  Bytes bytes = BytesOf(h.get());
  Bytes extensions(bytes.begin() + 36, bytes.end());
  EXPECT_EQ(extensions,
            Concat({Box("wave").Raw(Hex("0102")).Build(), Box("chan").Raw(Hex("03")).Build()}));
}

TEST(SoundDescriptionTest, AttachingNeedsADescriptionAndAnExtension) {
  Bytes tooShort(20, 0);
  tooShort[0] = 20;  // little- or big-endian, the size says 20 or more than there is
  Bytes beyond(36, 0);
  // The same byte at both ends reads as 0x28000028 in either byte order, far more than the 36
  // bytes present.
  beyond[0] = beyond[3] = 40;
  OwnedHandle payload = HandleOf(Hex("01"));
  for (const Bytes& bad : {tooShort, beyond}) {
    OwnedHandle h = HandleOf(bad);
    EXPECT_EQ(lvp::HostAttachSoundExtension(h.get(), "wave"_4cc, payload.get()), lv::kParamErr);
    // A refused description keeps its length and its bytes.
    EXPECT_EQ(BytesOf(h.get()), bad);
  }
  OwnedHandle h = HandleOf(Bytes(36, 0));
  // A null handle, for the extension or for the description, has an error of its own, apart from
  // the kParamErr given for bad contents.
  EXPECT_EQ(lvp::HostAttachSoundExtension(h.get(), "wave"_4cc, nullptr), lv::kNilHandleErr);
  EXPECT_EQ(lvp::HostAttachSoundExtension(nullptr, "wave"_4cc, payload.get()), lv::kNilHandleErr);
}

}  // namespace
}  // namespace lvtest
