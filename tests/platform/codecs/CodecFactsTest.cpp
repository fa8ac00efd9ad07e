// The codec facts of sample descriptions built here: the profile and level of each kind of
// configuration, what the fixed fields give when a configuration is missing or cut, and the
// formats the table does not know.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/codecs/CodecFacts.h"
#include "tests/platform/codecs/DescriptionTestHelpers.h"
#include "tests/platform/codecs/EsdsBuilder.h"
#include "tests/platform/codecs/SpsBuilder.h"
#include "tests/support/BitWriter.h"

namespace {

using namespace lv::fourcc_literals;
using lvtest::BitWriter;
using lvtest::Box;
using lvtest::Bytes;

// Builds sample descriptions box by box, passes their bytes to DescribeCodec and compares the
// facts that come back. The small builders wrap a configuration in the box its format keeps it in,
// and Cases pairs each finished entry with the facts it should give. Both tests run over that one
// table: the first compares the facts of whole descriptions, the second the name alone after
// cutting the bytes at each shorter length.
Box AvcEntry(const std::optional<Bytes>& record, int colours = 0) {
  Box entry = lvtest::VideoEntry("avc1", 320, 240, colours);
  if (record) entry.Child(Box("avcC").Raw(*record));
  return entry;
}

Bytes AvcRecord(const lvtest::SpsFields& fields) {
  return lvtest::AvcConfigurationRecord(lvtest::SpsNal(fields));
}

// Descriptor sizes take the default one-byte form, which holds seven bits, so the contents of the
// outer descriptor may not pass 127 bytes.
Bytes Esds(uint8_t objectType, const Bytes& config) {
  lvtest::EsdsFields fields;
  fields.objectType = objectType;
  fields.specificInfo = config;
  return lvtest::Esds(fields);
}

lvtest::SpsFields Sps(uint8_t profile, uint8_t constraints, uint8_t level) {
  lvtest::SpsFields fields;
  fields.profile = profile;
  fields.constraints = constraints;
  fields.level = level;
  return fields;
}

Box VisualEntry(uint8_t profileAndLevel) {
  // A visual object sequence start code with its profile and level byte, then a visual object
  // start code. 0x08 reads as Simple Profile level 0, 0xF3 as Advanced Simple Profile level 3.
  Bytes config = BitWriter().StartCode(0xB0).Bits(profileAndLevel, 8).StartCode(0xB5).Build();
  return lvtest::VideoEntry("mp4v", 176, 144).Child(Box("esds").Full(0, 0).Raw(Esds(0x20, config)));
}

using lvtest::SoundEntry;

// Version 2 of PCM, whose rate and channels lie elsewhere.
Box SoundV2(double rate, uint32_t channels) {
  return lvtest::SoundEntryV2("sowt", {rate, channels, 16, 0, 0, 0});
}

Box AacEntry(uint8_t objectType, const Bytes& config) {
  // The fixed fields say 22050 Hz and two channels, unlike the configurations built below, so the
  // expected numbers tell which source was used.
  return SoundEntry("mp4a", 2, 22050).Child(Box("esds").Full(0, 0).Raw(Esds(objectType, config)));
}

// object type, sampling frequency index, channel configuration; the general audio fields.
Bytes LowComplexity(uint32_t frequencyIndex, uint32_t channels) {
  return BitWriter().Bits(2, 5).Bits(frequencyIndex, 4).Bits(channels, 4).Bits(0, 3).Build();
}

// Explicit hierarchical SBR: type 5, the core's rate, channels, the output rate, then the core.
Bytes HighEfficiency() {
  // Index 8 is the core's 16000 Hz and index 5 the output's 32000 Hz; the latter is the rate the
  // facts must give.
  return BitWriter().Bits(5, 5).Bits(8, 4).Bits(1, 4).Bits(5, 4).Bits(2, 5).Bits(0, 3).Build();
}

// An empty optional demands that the fact be absent, not that it be ignored, because whole
// optionals are compared.
struct Expected {
  std::string name;
  std::optional<std::string> profile, level;
  std::optional<uint32_t> width, height, sampleRate, channels;
};

struct Case {
  const char* what;
  lv::FourCC mediaType;
  Box entry;
  Expected expected;
};

std::vector<Case> Cases() {
  // 0x50 sets constraint flags 1 and 3: flag 1 turns profile 66 into Constrained Baseline, and
  // flag 3 turns level 11 into 1b. main11 below sets flag 3 alone.
  lvtest::SpsFields baseline1b = Sps(66, 0x50, 11);
  lvtest::SpsFields high31 = Sps(100, 0, 31);
  // (79 + 1) * 16 = 1280 and, on the next line, (44 + 1) * 16 = 720, against 320x240 in the
  // entry's own fields.
  high31.widthInMbsMinus1 = 79;
  high31.heightInMapUnitsMinus1 = 44;
  lvtest::SpsFields main11 = Sps(77, 0x10, 11);
  Bytes cut = AvcRecord(high31);
  // Twelve bytes end four bytes into the parameter set. The profile and level bytes of the header
  // are still there, yet the facts must leave both out and fall back on the entry's picture size.
  cut.resize(12);
  // AMR-NB is expected at 8000 Hz mono although its entry says 44100 Hz and two channels, since
  // the coding fixes both. Object type 0x67 names the AAC profile by itself, so an empty
  // configuration still gives LC. A rate that is not a number is left out, while the channels
  // beside it stay.
  return {
      {"H.264 constrained baseline at level 1b",
       "vide"_4cc,
       AvcEntry(AvcRecord(baseline1b)),
       {"H.264", "Constrained Baseline", "1b", 176, 144, {}, {}}},
      {"H.264 main at level 1b",
       "vide"_4cc,
       AvcEntry(AvcRecord(main11)),
       {"H.264", "Main", "1b", 176, 144, {}, {}}},
      {"H.264 high at 3.1: the picture size is the stream's",
       "vide"_4cc,
       AvcEntry(AvcRecord(high31)),
       {"H.264", "High", "3.1", 1280, 720, {}, {}}},
      {"H.264 with its configuration after a colour table",
       "vide"_4cc,
       AvcEntry(AvcRecord(high31), 2),
       {"H.264", "High", "3.1", 1280, 720, {}, {}}},
      {"H.264 without a configuration",
       "vide"_4cc,
       AvcEntry(std::nullopt),
       {"H.264", {}, {}, 320, 240, {}, {}}},
      {"H.264 with a cut configuration",
       "vide"_4cc,
       AvcEntry(cut),
       {"H.264", {}, {}, 320, 240, {}, {}}},
      {"MPEG-4 visual simple profile level 0",
       "vide"_4cc,
       VisualEntry(0x08),
       {"MPEG-4 Visual", "Simple Profile", "0", 176, 144, {}, {}}},
      {"MPEG-4 visual advanced simple profile level 3",
       "vide"_4cc,
       VisualEntry(0xF3),
       {"MPEG-4 Visual", "Advanced Simple Profile", "3", 176, 144, {}, {}}},
      {"H.263 with its d263",
       "vide"_4cc,
       lvtest::VideoEntry("s263", 352, 288).Child(Box("d263").Code("krvo").U8(0).U8(45).U8(0)),
       {"H.263", "Baseline", "45", 352, 288, {}, {}}},
      {"a video format not known",
       "vide"_4cc,
       lvtest::VideoEntry("zzzz", 8, 6),
       {"zzzz", {}, {}, 8, 6, {}, {}}},
      {"AAC LC: rate and channels from its configuration",
       "soun"_4cc,
       AacEntry(0x40, LowComplexity(4, 1)),
       {"AAC", "LC", {}, {}, {}, 44100, 1}},
      {"HE-AAC: the output rate",
       "soun"_4cc,
       AacEntry(0x40, HighEfficiency()),
       {"AAC", "HE-AAC", {}, {}, {}, 32000, 1}},
      {"MPEG-2 AAC LC", "soun"_4cc, AacEntry(0x67, {}), {"AAC", "LC", {}, {}, {}, 22050, 2}},
      {"AAC without an esds: the fixed fields",
       "soun"_4cc,
       SoundEntry("mp4a", 2, 22050),
       {"AAC", {}, {}, {}, {}, 22050, 2}},
      {"AMR-NB in the host's wave box",
       "soun"_4cc,
       SoundEntry("samr", 2, 44100).Child(Box("wave").Child(Box("frma").Code("samr"))),
       {"AMR-NB", {}, {}, {}, {}, 8000, 1}},
      {"a sound entry of version 2: a 64-bit rate",
       "soun"_4cc,
       SoundV2(48000.0, 6),
       {"PCM", {}, {}, {}, {}, 48000, 6}},
      {"a sound entry of version 2 whose rate is not a number",
       "soun"_4cc,
       SoundV2(std::nan(""), 2),
       {"PCM", {}, {}, {}, {}, {}, 2}},
      {"3GPP timed text",
       "text"_4cc,
       Box("tx3g").Zeros(8),
       {"3GPP timed text", {}, {}, {}, {}, {}, {}}},
  };
}

TEST(CodecFacts, EachDescriptionSaysWhatItsStreamIs) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    Bytes bytes = c.entry.Build();
    lv::FourCC format = lvtest::Big32At(bytes, 4);
    lvp::CodecFacts facts = lvp::DescribeCodec(c.mediaType, format, bytes);
    EXPECT_EQ(facts.name, c.expected.name);
    EXPECT_EQ(facts.profile, c.expected.profile);
    EXPECT_EQ(facts.level, c.expected.level);
    EXPECT_EQ(facts.width, c.expected.width);
    EXPECT_EQ(facts.height, c.expected.height);
    EXPECT_EQ(facts.sampleRate, c.expected.sampleRate);
    EXPECT_EQ(facts.channels, c.expected.channels);
  }
}

// Every prefix of a description: nothing is read beyond the bytes, and the name stays.
TEST(CodecFacts, CutDescriptionsKeepTheirName) {
  for (const Case& c : Cases()) {
    Bytes bytes = c.entry.Build();
    for (size_t size = 0; size < bytes.size(); ++size) {
      Bytes prefix(bytes.begin(), bytes.begin() + ptrdiff_t(size));
      // The format code comes from the whole entry, because a prefix shorter than eight bytes does
      // not contain it; even the empty prefix must give the name.
      EXPECT_EQ(lvp::DescribeCodec(c.mediaType, lvtest::Big32At(bytes, 4), prefix).name,
                c.expected.name)
          << c.what << ", " << size << " bytes";
    }
  }
}

}  // namespace
