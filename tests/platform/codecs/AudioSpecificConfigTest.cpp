// The AudioSpecificConfig parser on configurations written field by field and one written by
// ffmpeg: object types with the escape, explicit frequencies, program configurations, and
// SBR and parametric stereo signalled either way.
#include <gtest/gtest.h>

#include "platform/codecs/AudioSpecificConfig.h"
#include "tests/platform/codecs/Hex.h"
#include "tests/support/BitWriter.h"

namespace lvtest {
namespace {

using lvp::AudioSpecificConfig;
using lvp::Signalled;

// Object type (with the escape), frequency index (15: 24 bits follow), channel configuration.
BitWriter Head(uint32_t objectType, uint32_t frequencyIndex, uint32_t channels,
               uint32_t frequency = 0) {
  BitWriter w;
  if (objectType >= 31)
    w.Bits(31, 5).Bits(objectType - 32, 6);
  else
    w.Bits(objectType, 5);
  w.Bits(frequencyIndex, 4);
  if (frequencyIndex == 15) w.Bits(frequency, 24);
  return w.Bits(channels, 4);
}

// frameLengthFlag, dependsOnCoreCoder, extensionFlag all clear.
BitWriter& GeneralAudio(BitWriter& w) {
  return w.Bits(0, 3);
}

// The SBR sync extension, SBR present at 48000 Hz.
BitWriter& SbrAt48000(BitWriter& w) {
  return w.Bits(0x2B7, 11).Bits(5, 5).Flag(true).Bits(3, 4);
}

Bytes LcStereo() {
  BitWriter w = Head(2, 4, 2);
  return GeneralAudio(w).Build();
}

Bytes HierarchicalSbr(uint32_t type, uint32_t channels) {
  BitWriter w = Head(type, 6, channels);
  w.Bits(3, 4).Bits(2, 5);  // extension frequency 48000, then the core: AAC LC
  return GeneralAudio(w).Build();
}

// LC at 22050 Hz, then the SBR sync extension at 44100 Hz, with parametric stereo if asked.
Bytes BackwardCompatible(uint32_t channels, bool ps) {
  BitWriter w = Head(2, 7, channels);
  GeneralAudio(w).Bits(0x2B7, 11).Bits(5, 5).Flag(true).Bits(4, 4);
  if (ps) w.Bits(0x548, 11).Flag(true);
  return w.Build();
}

// A program configuration of a front centre, a front pair, a back pair and an LFE, with a mono
// mixdown, the data and coupling elements asked for and a 3-byte comment, followed by the SBR
// extension at 48000 Hz that only a parser that read the whole element finds.
Bytes WithProgramConfiguration(uint32_t data = 0, uint32_t coupling = 0) {
  BitWriter w = Head(2, 6, 0);
  GeneralAudio(w);
  w.Bits(0, 4).Bits(1, 2).Bits(6, 4);             // tag, object type, frequency index
  w.Bits(2, 4).Bits(0, 4).Bits(1, 4).Bits(1, 2);  // front, side, back, LFE elements
  w.Bits(data, 3).Bits(coupling, 4).Flag(true).Bits(1, 4).Flag(false).Flag(false);
  w.Flag(false).Bits(0, 4).Flag(true).Bits(1, 4);  // front: single, pair
  w.Flag(true).Bits(2, 4);                         // back: pair
  w.Bits(0, 4);                                    // LFE
  for (uint32_t i = 0; i < data; ++i) w.Bits(i, 4);
  for (uint32_t i = 0; i < coupling; ++i) w.Flag(i % 2).Bits(i, 4);  // cc_ind_sw, tag
  while (w.BitCount() % 8) w.Flag(false);
  w.Bits(3, 8).Bits('a', 8).Bits('b', 8).Bits('c', 8);
  return SbrAt48000(w).Build();
}

TEST(AudioSpecificConfigTest, ReadsEachFormOfConfiguration) {
  struct {
    const char* name;
    Bytes bytes;
    uint32_t objectType, frequency, channels, frameLength;
    Signalled sbr, ps;
    uint32_t extensionFrequency;
  } const cases[] = {
      {"AAC LC, 44.1 kHz, stereo", Hex("1210"), 2, 44100, 2, 1024, Signalled::kNo, Signalled::kNo,
       0},
      {"ffmpeg's LC mono, SBR signalled absent", Hex("120856e500"), 2, 44100, 1, 1024,
       Signalled::kAbsent, Signalled::kNo, 0},
      {"HE-AAC, object type 5", HierarchicalSbr(5, 2), 2, 24000, 2, 1024, Signalled::kPresent,
       Signalled::kNo, 48000},
      {"HE-AAC v2, object type 29", HierarchicalSbr(29, 1), 2, 24000, 1, 1024, Signalled::kPresent,
       Signalled::kPresent, 48000},
      {"SBR by the sync extension", BackwardCompatible(2, false), 2, 22050, 2, 1024,
       Signalled::kPresent, Signalled::kNo, 44100},
      {"SBR and PS by the sync extensions", BackwardCompatible(1, true), 2, 22050, 1, 1024,
       Signalled::kPresent, Signalled::kPresent, 44100},
      {"8 kHz mono, explicit frequency",
       [] {
         BitWriter w = Head(2, 15, 1, 8000);
         return GeneralAudio(w).Build();
       }(),
       2, 8000, 1, 1024, Signalled::kNo, Signalled::kNo, 0},
      {"960-sample frames", [] { return Head(2, 3, 2).Bits(4, 3).Build(); }(), 2, 48000, 2, 960,
       Signalled::kNo, Signalled::kNo, 0},
      {"AAC LD, epConfig 0",
       [] {
         BitWriter w = Head(23, 3, 1);
         return GeneralAudio(w).Bits(0, 2).Build();
       }(),
       23, 48000, 1, 512, Signalled::kNo, Signalled::kNo, 0},
      {"ER AAC LC, epConfig 0, SBR by the sync extension",
       [] {
         BitWriter w = Head(17, 6, 2);
         return GeneralAudio(w).Bits(0, 2).Bits(0x2B7, 11).Bits(5, 5).Flag(true).Bits(3, 4).Build();
       }(),
       17, 24000, 2, 1024, Signalled::kPresent, Signalled::kNo, 48000},
      {"ER AAC LC with error protection: no sync extension is looked for",
       [] {
         BitWriter w = Head(17, 3, 2);
         return GeneralAudio(w).Bits(2, 2).Bits(0x2B7, 11).Bits(5, 5).Flag(true).Bits(3, 4).Build();
       }(),
       17, 48000, 2, 1024, Signalled::kNo, Signalled::kNo, 0},
      {"escaped object type 39, ELD with dual-rate SBR",
       [] {
         return Head(39, 3, 2).Flag(true).Bits(0, 3).Flag(true).Flag(true).Flag(false).Build();
       }(),
       39, 48000, 2, 480, Signalled::kPresent, Signalled::kNo, 96000},
      {"escaped object type 42, whose own configuration is not read",
       Head(42, 5, 2).Bits(0, 8).Build(), 42, 32000, 2, 0, Signalled::kNo, Signalled::kNo, 0},
      {"program configuration of 5.1", WithProgramConfiguration(), 2, 24000, 6, 1024,
       Signalled::kPresent, Signalled::kNo, 48000},
      {"AAC scalable, layerNr 5, then the sync extension",
       [] {
         BitWriter w = Head(6, 6, 2);
         return SbrAt48000(GeneralAudio(w).Bits(5, 3)).Build();
       }(),
       6, 24000, 2, 1024, Signalled::kPresent, Signalled::kNo, 48000},
      {"ER AAC scalable, layerNr 5, epConfig 0, then the sync extension",
       [] {
         BitWriter w = Head(20, 6, 2);
         return SbrAt48000(GeneralAudio(w).Bits(5, 3).Bits(0, 2)).Build();
       }(),
       20, 24000, 2, 1024, Signalled::kPresent, Signalled::kNo, 48000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSpecificConfig config;
    ASSERT_TRUE(lvp::ParseAudioSpecificConfig(c.bytes, &config));
    EXPECT_EQ(config.objectType, c.objectType);
    EXPECT_EQ(config.samplingFrequency, c.frequency);
    EXPECT_EQ(config.channels, c.channels);
    EXPECT_EQ(config.frameLength, c.frameLength);
    EXPECT_EQ(config.sbr, c.sbr);
    EXPECT_EQ(config.parametricStereo, c.ps);
    EXPECT_EQ(config.extensionSamplingFrequency, c.extensionFrequency);
  }
}

// Each data element takes 4 bits and each coupling element 5; a miscount shows only where it
// moves the byte alignment before the comment, so every count is tried.
TEST(AudioSpecificConfigTest, ProgramConfigurationsOfEveryDataAndCouplingCount) {
  for (uint32_t data = 0; data <= 2; ++data) {
    for (uint32_t coupling = 0; coupling <= 8; ++coupling) {
      SCOPED_TRACE(testing::Message() << data << " data, " << coupling << " coupling elements");
      AudioSpecificConfig config;
      EXPECT_TRUE(lvp::ParseAudioSpecificConfig(WithProgramConfiguration(data, coupling), &config));
      EXPECT_EQ(config.channels, 6u);
      EXPECT_EQ(config.sbr, Signalled::kPresent);
      EXPECT_EQ(config.extensionSamplingFrequency, 48000u);
    }
  }
}

TEST(AudioSpecificConfigTest, TruncatedConfigurationsFailAndTruncatedExtensionsAreLeftOut) {
  // Every prefix shorter than the core configuration fails; the core alone parses.
  struct {
    Bytes full;
    size_t coreBytes;
  } const configurations[] = {
      {LcStereo(), 2},
      {HierarchicalSbr(5, 2), 4},
      {WithProgramConfiguration(), WithProgramConfiguration().size() - 3},
  };
  for (const auto& c : configurations) {
    AudioSpecificConfig config;
    for (size_t length = 0; length < c.coreBytes; ++length) {
      SCOPED_TRACE(length);
      EXPECT_FALSE(
          lvp::ParseAudioSpecificConfig(Bytes(c.full.begin(), c.full.begin() + length), &config));
    }
    EXPECT_TRUE(lvp::ParseAudioSpecificConfig(Bytes(c.full.begin(), c.full.begin() + c.coreBytes),
                                              &config));
  }
  Bytes cut = BackwardCompatible(2, false);
  cut.resize(4);  // the extension's frequency index is missing
  AudioSpecificConfig config;
  ASSERT_TRUE(lvp::ParseAudioSpecificConfig(cut, &config));
  EXPECT_EQ(config.sbr, Signalled::kNo);
  EXPECT_EQ(config.extensionSamplingFrequency, 0u);
}

TEST(AudioSpecificConfigTest, RejectsReservedValues) {
  struct {
    const char* name;
    Bytes bytes;
  } const cases[] = {
      {"object type 0", Head(0, 4, 2).Bits(0, 3).Build()},
      {"frequency index 13", Head(2, 13, 2).Bits(0, 3).Build()},
      {"explicit frequency 0", Head(2, 15, 2, 0).Bits(0, 3).Build()},
      {"channel configuration 8", Head(2, 4, 8).Bits(0, 3).Build()},
      {"extension frequency index 14", Head(5, 6, 2).Bits(14, 4).Bits(2, 5).Bits(0, 3).Build()},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSpecificConfig config;
    EXPECT_FALSE(lvp::ParseAudioSpecificConfig(c.bytes, &config));
  }
}

}  // namespace
}  // namespace lvtest
