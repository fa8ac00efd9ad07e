// The sound description builders on sample-entry fixtures: the whole bytes of the QCELP and
// AMR descriptions, the MPEG-4 audio description through the host, the tests that choose
// among them, and the conversion of native descriptions to big-endian.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "tests/support/ComponentHarness.h"
#include "tests/translate/SampleEntryFixtures.h"
#include "translate/SoundDescriptions.h"

namespace {

using namespace lvtest;
using namespace lv::fourcc_literals;

// The length comes from the host's record of the handle, not from the size field in the data, so a
// description whose size field is wrong still compares as it really is. The bytes are copied and
// outlive the handle.
Bytes BytesOf(lv::Handle h) {
  const auto* data = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(data, data + lv::HostHandleLength(h));
}
// Reads through at(), so an offset beyond a short result throws and fails the test instead of
// reading past the buffer.
uint32_t Big32At(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 |
         b.at(at + 3);
}
uint16_t Big16At(const Bytes& b, size_t at) {
  return uint16_t(b.at(at) << 8 | b.at(at + 1));
}

// A box with a type of four zero bytes and no contents, 8 bytes in all. It closes the 'wave' lists
// of the AMR and QCELP descriptions below.
const Box kTerminator = Box("\0\0\0\0");

// What Build hands back: the builder's error and a copy of the description, which stays empty when
// the builder failed.
struct Built {
  lv::OSErr error;
  Bytes bytes;
};

using Builder = lv::OSErr (*)(lv::Handle, lv::Handle*);

// Runs a builder on a handle holding the entry, which must stay as it was.
Built Build(Builder builder, const Bytes& entry) {
  lv::UniqueHandle input(HandleOf(entry));
  // Starts as a non-null value that is no real handle, so a builder that fails without clearing
  // its output is caught by the null check below.
  lv::Handle made = reinterpret_cast<lv::Handle>(&made);  // must be replaced
  Built b{builder(input.get(), &made), {}};
  lv::UniqueHandle description(made);
  if (b.error) {
    EXPECT_EQ(made, nullptr) << "a failed builder hands out nothing";
    // Lets go without disposing: if the builder left the starting value in place, the UniqueHandle
    // would otherwise try to free something that was never a handle.
    description.release();
  } else {
    b.bytes = BytesOf(description.get());
  }
  EXPECT_EQ(BytesOf(input.get()), entry) << "the entry is left unchanged";
  return b;
}

class SoundDescriptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterPlugin(); }
};

// The entry is one the AMR builder accepts, so for that builder the null output alone explains the
// refusal.
TEST_F(SoundDescriptionsTest, NullArgumentsAreRefused) {
  lv::UniqueHandle entry(HandleOf(SoundEntry("samr", 1, {Damr()}).Build()));
  lv::Handle out = nullptr;
  bool yes = false;
  for (Builder b : {lv::BuildQcelpSoundDescription, lv::BuildAmrEntrySoundDescription,
                    lv::BuildMpeg4AudioSoundDescription}) {
    EXPECT_EQ(b(nullptr, &out), lv::kParamErr);
    EXPECT_EQ(b(entry.get(), nullptr), lv::kParamErr);
  }
  EXPECT_EQ(lv::IsQcelpInEsds(nullptr, &yes), lv::kParamErr);
  EXPECT_EQ(lv::IsQcelpInEsds(entry.get(), nullptr), lv::kParamErr);
  EXPECT_EQ(lv::IsAmrEntry(nullptr, &yes), lv::kParamErr);
  EXPECT_EQ(lv::IsAmrEntry(entry.get(), nullptr), lv::kParamErr);
  EXPECT_EQ(lv::SoundDescToBig(nullptr), lv::kParamErr);
}

// ---- AMR

TEST_F(SoundDescriptionsTest, AmrEntryBecomesAVersion0DescriptionWithItsDecoderInformation) {
  Bytes entry = SoundEntry("samr", 3, {Damr()}).Build();
  // 36 bytes of fixed fields (an 8-byte header and 28 bytes of contents) and a 'damr' of 17: its
  // header, then 4 + 1 + 2 + 1 + 1.
  ASSERT_EQ(entry.size(), 53u);
  Built b = Build(lv::BuildAmrEntrySoundDescription, entry);
  ASSERT_EQ(b.error, 0);
  Bytes damr = Damr().Build();
  // Drops the size and type of the 'damr' box. The 9 bytes left are carried into the description
  // under the type 'samr', with one zero byte added after them.
  Bytes damrPayload(damr.begin() + 8, damr.end());
  // The entry declares 2 channels at 44100 Hz, but the description must say 1 channel at 8000 Hz
  // (0x1F40 in the upper half of the rate): those values are set by the builder, and just the data
  // reference index is taken over from the fixed fields.
  Bytes expected =
      Box("samr")
          .Zeros(6)
          .U16(3)  // the entry's data reference index
          .U16(0)
          .U16(0)
          .Code("POPW")
          .U16(1)
          .U16(16)
          .U16(0xFFFE)
          .U16(0)
          .U32(0x1F400000)
          .Child(Box("wave").Children({Box("frma").Code("samr"), Box("enda").U16(0),
                                       Box("samr").Raw(damrPayload).U8(0), kTerminator}))
          .Build();
  // 36 fixed bytes and a 'wave' of 56: its header 8, 'frma' 12, 'enda' 10, 'samr' 18 and the
  // terminator 8.
  ASSERT_EQ(expected.size(), 92u);
  EXPECT_EQ(b.bytes, expected);
}

// Two errors are told apart: kBadSoundDescription when the format is wrong or nothing follows the
// fixed fields, and -1 when something follows but is not a whole 'damr'. Three stray bytes are
// enough to move an entry from the first to the second.
TEST_F(SoundDescriptionsTest, AmrEntriesThatCannotBeTranslated) {
  Bytes fixedOnly = SoundEntry("samr", 1, {}).Build();
  const struct {
    const char* name;
    Bytes entry;
    lv::OSErr expected;
  } cases[] = {
      {"no room after the fixed fields", fixedOnly, lv::kBadSoundDescription},
      {"another format", SoundEntry("sawb", 1, {Damr()}).Build(), lv::kBadSoundDescription},
      {"'esds' in place of 'damr'", SoundEntry("samr", 1, {Esds(EsDescriptorBytes({}))}).Build(),
       -1},
      {"'damr' cut short", SoundEntry("samr", 1, {Box("damr").Code("FFMP").U8(0)}).Build(), -1},
      {"'damr' longer than the entry",
       SoundEntry("samr", 1,
                  {Box("damr").Code("FFMP").U8(0).U16(0x81FF).U8(0).U8(1).DeclaredSize(40)})
           .Build(),
       -1},
      {"only a child header's first bytes", Concat({fixedOnly, {0, 0, 0}}), -1},
  };
  for (const auto& c : cases) {
    Bytes entry = c.entry;
    uint32_t size = uint32_t(entry.size());
    // Writes the real length into the entry's size field, most significant byte first. The entry
    // with three bytes added still declares 36 but holds 39; without this the case could fail over
    // its size rather than over the partial child header.
    for (int i = 0; i < 4; ++i) entry[i] = uint8_t(size >> (24 - 8 * i));
    EXPECT_EQ(Build(lv::BuildAmrEntrySoundDescription, entry).error, c.expected) << c.name;
  }
}

// A true answer does not promise that the builder will succeed: a 'samr' entry without 'damr'
// passes here and is refused by BuildAmrEntrySoundDescription. An entry that ends inside its
// format code gives false, not an error.
TEST_F(SoundDescriptionsTest, AmrTestLooksAtTheFormatOnly) {
  const struct {
    Bytes entry;
    bool amr;
  } cases[] = {{SoundEntry("samr", 1, {}).Build(), true},
               {SoundEntry("sawb", 1, {Damr()}).Build(), false},
               {SoundEntry("mp4a", 1, {}).Build(), false},
               {{0, 0, 0, 8, 's', 'a'}, false}};
  for (const auto& c : cases) {
    lv::UniqueHandle h(HandleOf(c.entry));
    // Starts as the opposite of the expected answer, so a call that returns 0 without writing its
    // output fails.
    bool amr = !c.amr;
    EXPECT_EQ(lv::IsAmrEntry(h.get(), &amr), 0);
    EXPECT_EQ(amr, c.amr);
  }
}

// ---- QCELP

Bytes QcelpEntry(const QcelpFields& q, uint16_t dataRefIndex = 2) {
  // With the default 162-byte header the entry is 238 bytes: 36 fixed, 12 of 'esds' header and 190
  // of descriptor. The default index 2 differs from the 1 that the description must carry.
  return SoundEntry("mp4a", dataRefIndex, {Esds(QcelpEsds(QcelpHeader(q)))}).Build();
}

Bytes ExpectedQcelp(const QcelpFields& q, const char (&rate)[5], uint32_t bytesPerSample) {
  // The version 1 layout: 52 fixed bytes, then a 'wave' of 48, which gives the 100 bytes checked
  // below. The packet size appears three times: in the 16-bit field before the rate, then as bytes
  // per packet and per frame.
  return Box("Qclq")
      .Zeros(6)
      .U16(1)  // data reference index, whatever the entry said
      .U16(1)
      .U16(0)
      .U32(0)
      .U16(1)
      .U16(q.sampleSize)
      .U16(0xFFFE)
      .U16(q.packetSize)
      .U32(uint32_t(q.samplingRate) << 16)
      .U32(q.blockSize)
      .U32(q.packetSize)
      .U32(q.packetSize)
      .U32(bytesPerSample)
      .Child(Box("wave").Children(
          {Box("frma").Code("Qclp"), Box("Qclp").Child(Box(rate).U32(0)), kTerminator}))
      .Build();
}

// The first two cases pair a name with the opposite bit rate to show that the name wins. Other
// names fall back to the rate: 14000 gives Fclp, 6800 gives Hclp, and 8500 matches neither and
// gives Qclp. The last name has one character too many; a prefix comparison would wrongly yield
// Fclp.
TEST_F(SoundDescriptionsTest, QcelpRateComesFromTheNameThenTheBitRate) {
  const struct {
    std::string name;
    uint16_t bitRate;
    const char* rate;
  } cases[] = {
      {"Qcelp 6.8K fixed rate", 14000, "Hclp"},
      {"Qcelp 14K fixed rate", 6800, "Fclp"},
      {"Qcelp 13K", 14000, "Fclp"},
      {"Qcelp 13K", 6800, "Hclp"},
      {"Qcelp 13K", 8500, "Qclp"},
      {"Qcelp 14K fixed rate!", 8500, "Qclp"},  // the name is compared with its zero
  };
  for (const auto& c : cases) {
    QcelpFields q;
    q.name = c.name;
    q.averageBitRate = c.bitRate;
    Built b = Build(lv::BuildQcelpSoundDescription, QcelpEntry(q));
    ASSERT_EQ(b.error, 0) << c.name;
    ASSERT_EQ(b.bytes.size(), 100u);
    // Box types are taken as arrays of five characters, which a pointer cannot bind to. Four are
    // copied and the fifth stays zero.
    char rate[5] = {};
    std::memcpy(rate, c.rate, 4);
    Bytes expected = ExpectedQcelp(q, rate, 2);
    EXPECT_EQ(b.bytes, expected) << c.name << " " << c.bitRate;
  }
}

// Bits are rounded up to whole bytes: 9 and 13 bits need 2 bytes, 8 bits need 1. The sample size
// itself, at offset 26, is kept unrounded.
TEST_F(SoundDescriptionsTest, QcelpBytesPerSampleRoundUp) {
  const struct {
    uint16_t sampleSize;
    uint32_t bytes;
  } cases[] = {{16, 2}, {13, 2}, {8, 1}, {9, 2}};
  for (const auto& c : cases) {
    QcelpFields q;
    q.sampleSize = c.sampleSize;
    Built b = Build(lv::BuildQcelpSoundDescription, QcelpEntry(q, 1));
    ASSERT_EQ(b.error, 0);
    EXPECT_EQ(Big16At(b.bytes, 26), c.sampleSize);
    EXPECT_EQ(Big32At(b.bytes, 48), c.bytes) << c.sampleSize;
  }
}

TEST_F(SoundDescriptionsTest, QcelpEntriesThatCannotBeTranslated) {
  QcelpFields shortHeader, wholeHeader, wrongForm;
  // The sample size is the last field read and occupies bytes 120 and 121, so 122 bytes are the
  // least that will do and 121 cut it in half.
  shortHeader.size = 121;
  wholeHeader.size = 122;
  wrongForm.form = "QLCN";
  Bytes esdsThenMore = Concat({QcelpEntry({}), {0, 0, 0, 0}});
  // Four bytes bring the entry from 238 to 242, which still fits the low byte of the size field.
  // The entry then agrees with its handle, and the one thing wrong is that the 'esds' ends four
  // bytes early.
  esdsThenMore[3] = uint8_t(esdsThenMore.size());
  EsFields noSlFields;
  noSlFields.objectType = 0xE1;
  noSlFields.decoderInfo = QcelpHeader({});
  // Everything QCELP needs is present except the final descriptor, so this reaches the descriptor
  // parser and gives its -1 instead of kParamErr.
  noSlFields.slConfig = false;
  Bytes noSl = EsDescriptorBytes(noSlFields);
  const struct {
    const char* name;
    Bytes entry;
    lv::OSErr expected;
  } cases[] = {
      {"header shorter than 122 bytes", QcelpEntry(shortHeader), lv::kParamErr},
      {"not a QLCM form", QcelpEntry(wrongForm), lv::kParamErr},
      {"esds that does not fill the entry", esdsThenMore, lv::kParamErr},
      {"no esds", SoundEntry("mp4a", 1, {Damr()}).Build(), lv::kParamErr},
      {"entry too short for an esds", SoundEntry("mp4a", 1, {Box("esds")}).Build(), lv::kParamErr},
      {"malformed descriptor", SoundEntry("mp4a", 1, {Esds(noSl)}).Build(), -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Build(lv::BuildQcelpSoundDescription, c.entry).error, c.expected) << c.name;
  EXPECT_EQ(Build(lv::BuildQcelpSoundDescription, QcelpEntry(wholeHeader)).error, 0)
      << "a header of exactly 122 bytes is whole";
}

// Unlike the builder, the test reports entries it cannot parse as "not QCELP" with no error. The
// AAC case carries a complete QCELP header under object type 0x40, so the object type decides and
// not the header.
TEST_F(SoundDescriptionsTest, QcelpTestNeedsTheObjectTypeInAFillingEsds) {
  Bytes esdsThenMore = Concat({QcelpEntry({}), {0, 0, 0, 0}});
  esdsThenMore[3] = uint8_t(esdsThenMore.size());
  Bytes truncated = QcelpEntry({});
  // Keeps the fixed fields, the 'esds' header and the first 12 bytes of the descriptor. The object
  // type, at offset 57, survives the cut, and must not be enough for a true answer.
  truncated.resize(60);
  truncated[3] = 60;
  const struct {
    const char* name;
    Bytes entry;
    bool qcelp;
  } cases[] = {
      {"QCELP", QcelpEntry({}), true},
      {"AAC", SoundEntry("mp4a", 1, {Esds(QcelpEsds(QcelpHeader({}), 0x40))}).Build(), false},
      {"esds not filling the entry", esdsThenMore, false},
      {"descriptor cut short", truncated, false},
      {"AMR", SoundEntry("samr", 1, {Damr()}).Build(), false},
  };
  for (const auto& c : cases) {
    lv::UniqueHandle h(HandleOf(c.entry));
    bool qcelp = !c.qcelp;
    EXPECT_EQ(lv::IsQcelpInEsds(h.get(), &qcelp), 0) << c.name;
    EXPECT_EQ(qcelp, c.qcelp) << c.name;
  }
}

// ---- MPEG-4 audio

// AAC LC at 44100 Hz, stereo.
Bytes AacEntry(uint16_t dataRefIndex) {
  EsFields es;
  es.objectType = 0x40;
  // Read as bits, 00010 0100 0010 000: object type 2 (AAC LC), frequency index 4 (44100 Hz) and
  // channel configuration 2.
  es.decoderInfo = {0x12, 0x10};
  return SoundEntry("mp4a", dataRefIndex, {Esds(EsDescriptorBytes(es))}).Build();
}

TEST_F(SoundDescriptionsTest, Mpeg4AudioDescriptionIsTheHostsWithTheEntrysDataReference) {
  Bytes entry = AacEntry(3);
  Built b = Build(lv::BuildMpeg4AudioSoundDescription, entry);
  ASSERT_EQ(b.error, 0);
  // 52 bytes are the fixed part of a version 1 description; the extensions start there, with a
  // size at 52 and a type at 56.
  ASSERT_GE(b.bytes.size(), 52u);
  EXPECT_EQ(Big32At(b.bytes, 0), b.bytes.size()) << "big-endian size";
  EXPECT_EQ(Big32At(b.bytes, 4), "mp4a"_4cc);
  EXPECT_EQ(Big16At(b.bytes, 14), 3);
  EXPECT_EQ(Big16At(b.bytes, 16), 1) << "version";
  EXPECT_EQ(Big16At(b.bytes, 24), 2) << "channels";
  EXPECT_EQ(Big32At(b.bytes, 32), 44100u << 16);
  EXPECT_EQ(Big32At(b.bytes, 36), 1024u) << "samples per packet";
  // The host's extensions follow, untouched: 'wave' with the descriptor, then the layout.
  ASSERT_GE(b.bytes.size(), 60u);
  EXPECT_EQ(Big32At(b.bytes, 56), "wave"_4cc);
  // The descriptor begins after the 36 fixed bytes and the 12 of the 'esds' header, and must turn
  // up byte for byte somewhere in the description.
  Bytes descriptor(entry.begin() + 48, entry.end());
  EXPECT_NE(std::search(b.bytes.begin(), b.bytes.end(), descriptor.begin(), descriptor.end()),
            b.bytes.end());
  // Steps over 'wave' by its own size to reach the next extension. The check that follows makes
  // sure its header is there before the type is read.
  uint32_t afterWave = 52 + Big32At(b.bytes, 52);
  ASSERT_LT(afterWave + 8, b.bytes.size());
  EXPECT_EQ(Big32At(b.bytes, afterWave + 4), "chan"_4cc);
}

// This builder gives one error for every case, malformed descriptors included, where the AMR and
// QCELP builders return -1 for some of theirs.
TEST_F(SoundDescriptionsTest, Mpeg4AudioEntriesThatCannotBeTranslated) {
  Bytes aac = AacEntry(1);
  // The 'esds' is 10 bytes long. The 'free' box brings the entry to 58, past the 48-byte minimum,
  // so the child's length is what gets it refused.
  Bytes shortChild = SoundEntry("mp4a", 1, {Box("esds").U16(0), Box("free").U32(0)}).Build();
  Bytes longChild = aac;
  longChild[39] = uint8_t(longChild[39] + 1);  // the child one byte beyond the entry
  Bytes beyondHandle = aac;
  // The entry declares 76 bytes while its handle holds 75.
  beyondHandle[3] = uint8_t(beyondHandle[3] + 1);
  EsFields video;
  // The stream type keeps its default, the same as in the accepted AAC entry, so the object type
  // alone makes this stream unacceptable.
  video.objectType = 0x20;
  const struct {
    const char* name;
    Bytes entry;
  } cases[] = {
      {"another format", SoundEntry("sawb", 1, {Damr()}).Build()},
      {"AMR", SoundEntry("samr", 1, {Damr()}).Build()},
      {"shorter than 48 bytes", SoundEntry("mp4a", 1, {Box("esds")}).Build()},
      {"child shorter than 12 bytes", shortChild},
      {"child beyond the entry", longChild},
      {"entry beyond its handle", beyondHandle},
      {"not an audio stream", SoundEntry("mp4a", 1, {Esds(EsDescriptorBytes(video))}).Build()},
      {"malformed descriptor", SoundEntry("mp4a", 1, {Esds({3, 1, 0})}).Build()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Build(lv::BuildMpeg4AudioSoundDescription, c.entry).error, lv::kBadSoundDescription)
        << c.name;
}

// ---- native to big-endian

template <class T>
void Put(Bytes& b, size_t at, T value) {
  // Writes in the machine's own byte order, at offsets that need no alignment. There is no bounds
  // check: the caller keeps the whole value inside the buffer.
  std::memcpy(b.data() + at, &value, sizeof value);
}

// A native-order description of `size` bytes filled with `fill`, with its common fields set
// (reserved bytes, revision and vendor zero unless given).
Bytes NativeDescription(size_t size, uint8_t fill, lv::FourCC format, uint16_t dataRefIndex,
                        int16_t version, uint16_t revision = 0, lv::FourCC vendor = 0) {
  // The fill goes in first and the common fields over it, so bytes from offset 24 on hold the fill
  // until a test sets them. The size must be at least 24.
  Bytes d(size, fill);
  Put<uint32_t>(d, 0, uint32_t(size));
  Put<uint32_t>(d, 4, format);
  Put<uint32_t>(d, 8, 0);
  Put<uint16_t>(d, 12, 0);
  Put<uint16_t>(d, 14, dataRefIndex);
  Put<int16_t>(d, 16, version);
  Put<uint16_t>(d, 18, revision);
  Put<uint32_t>(d, 20, vendor);
  return d;
}

TEST_F(SoundDescriptionsTest, ConvertsTheFixedPartOfEachVersion) {
  // version 1: common fields, version-0 fields, the four of version 1, then an extension
  Bytes v1 = NativeDescription(60, 0, "Qclq"_4cc, 7, 1, 2, "abcd"_4cc);
  Put<uint16_t>(v1, 24, 1);
  Put<uint16_t>(v1, 26, 16);
  // As 16 bits, -2 is 0xFFFE, the form in which the expected bytes have it.
  Put<int16_t>(v1, 28, -2);
  Put<uint16_t>(v1, 30, 35);
  Put<uint32_t>(v1, 32, 8000u << 16);
  Put<uint32_t>(v1, 36, 160);
  Put<uint32_t>(v1, 40, 35);
  // One more than the field before it, so that exchanging the two would show.
  Put<uint32_t>(v1, 44, 36);
  Put<uint32_t>(v1, 48, 2);
  // Extensions are big-endian already and must come through as they are; swapping them too would
  // turn the size 8 into 0x08000000.
  Bytes extension = {0, 0, 0, 8, 'w', 'a', 'v', 'e'};
  std::copy(extension.begin(), extension.end(), v1.begin() + 52);
  lv::UniqueHandle h(HandleOf(v1));
  ASSERT_EQ(lv::SoundDescToBig(h.get()), 0);
  Bytes expected = Box("Qclq")
                       .Zeros(6)
                       .U16(7)
                       .U16(1)
                       .U16(2)
                       .Code("abcd")
                       .U16(1)
                       .U16(16)
                       .U16(0xFFFE)
                       .U16(35)
                       .U32(8000u << 16)
                       .U32(160)
                       .U32(35)
                       .U32(36)
                       .U32(2)
                       .Raw(extension)
                       .Build();
  EXPECT_EQ(BytesOf(h.get()), expected);

  // version 0 stops after the sample rate: what follows is an extension
  Bytes v0 = NativeDescription(44, 0xEE, "samr"_4cc, 1, 0);
  Put<uint16_t>(v0, 24, 1);
  Put<uint16_t>(v0, 26, 16);
  Put<int16_t>(v0, 28, -2);
  Put<uint16_t>(v0, 30, 0);
  Put<uint32_t>(v0, 32, 0x1F400000);
  h.reset(HandleOf(v0));
  ASSERT_EQ(lv::SoundDescToBig(h.get()), 0);
  Bytes v0Expected = Box("samr")
                         .Zeros(6)
                         .U16(1)
                         .Zeros(8)
                         .U16(1)
                         .U16(16)
                         .U16(0xFFFE)
                         .U16(0)
                         .U32(0x1F400000)
                         .Raw(Bytes(8, 0xEE))
                         .Build();
  EXPECT_EQ(BytesOf(h.get()), v0Expected);
}

// The fields at 24 to 39 and at 52 are left at 0x5A and must come out as constants, such as 3
// channels and a rate of 65536. The real rate and channel count, at 40 and 48, are converted with
// their values kept.
TEST_F(SoundDescriptionsTest, Version2GetsItsFixedValuesWhateverTheyHeld) {
  Bytes v2 = NativeDescription(72, 0x5A, "mp4a"_4cc, 1, 2);
  Put<double>(v2, 40, 96000.0);
  Put<uint32_t>(v2, 48, 6);
  Put<uint32_t>(v2, 56, 0);
  Put<uint32_t>(v2, 60, 2);
  Put<uint32_t>(v2, 64, 0);
  Put<uint32_t>(v2, 68, 1024);
  lv::UniqueHandle h(HandleOf(v2));
  ASSERT_EQ(lv::SoundDescToBig(h.get()), 0);
  uint64_t rate = 0;
  double ninetySixK = 96000.0;
  // Takes the bit pattern of the double as an integer so that it can be written most significant
  // byte first: 96000.0 is 0x40F7700000000000.
  std::memcpy(&rate, &ninetySixK, sizeof rate);
  Bytes expected = Box("mp4a")
                       .Zeros(6)
                       .U16(1)
                       .U16(2)
                       .U16(0)
                       .U32(0)
                       .U16(3)
                       .U16(16)
                       .U16(0xFFFE)
                       .U16(0)
                       .U32(65536)
                       .U32(72)
                       .U64(rate)
                       .U32(6)
                       .U32(0x7F000000)
                       .U32(0)
                       .U32(2)
                       .U32(0)
                       .U32(1024)
                       .Build();
  EXPECT_EQ(BytesOf(h.get()), expected);
}

// Each size is one byte below the fixed part of its version: 36, 52 and 72. The version has to be
// read before the length is judged, since 51 bytes would do for version 0 but not for version 1.
TEST_F(SoundDescriptionsTest, DescriptionsTooShortForTheirVersionAreRefused) {
  for (auto [version, size] : {std::pair{0, 35}, {1, 51}, {2, 71}}) {
    Bytes d(size_t(size), 0);
    Put<uint32_t>(d, 0, uint32_t(size));
    if (size > 17) Put<int16_t>(d, 16, int16_t(version));
    lv::UniqueHandle h(HandleOf(d));
    EXPECT_EQ(lv::SoundDescToBig(h.get()), lv::kParamErr) << version;
    // The length must be checked before the first field is swapped, or a refused description would
    // be left half converted.
    EXPECT_EQ(BytesOf(h.get()), d) << "left as it was";
  }
}

}  // namespace
