// Sound descriptions in file form: the native fixed fields become big-endian, nothing else moves.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/movie/SampleDescriptionBytes.h"
#include "tests/platform/movie/MovieTestHelpers.h"

namespace {

using namespace lv::fourcc_literals;
using movietest::NativeBytes;
using Bytes = std::vector<uint8_t>;

// Copies n bytes starting at offset, so a test can compare one field with literal big-endian bytes
// instead of reading an integer back, whose value would depend on the host's byte order. The range
// is not checked, so offset + n must not pass the end of b.
Bytes Slice(const Bytes& b, size_t offset, size_t n) {
  return Bytes(b.begin() + offset, b.begin() + offset + n);
}

// The fixed part of version 1 is 52 bytes. Fields wider than a byte turn big-endian, while the
// reserved bytes at 8 to 13 and the extension after the fixed part must come through untouched.
TEST(SampleDescriptionFileBytes, VersionOneSoundTurnsEveryFixedFieldBigEndian) {
  Bytes extension = {0, 0, 0, 12, 'f', 'r', 'm', 'a', 's', 'a', 'm', 'r'};
  Bytes native = movietest::SoundDescriptionV1("samr"_4cc, 12);
  // The extension starts right after the 52 fixed bytes, in the 12 extra bytes asked for above. It
  // is already in file order, so swapping its size or type would spoil it.
  std::copy(extension.begin(), extension.end(), native.begin() + 52);
  native[8] = 0xAB;  // reserved bytes are not fields and stay as they are

  Bytes file = lvp::SampleDescriptionFileBytes("soun"_4cc, native);
  ASSERT_EQ(file.size(), native.size());
  // The size field counts the extension too: 52 + 12 = 64.
  EXPECT_EQ(Slice(file, 0, 4), (Bytes{0, 0, 0, 64}));
  EXPECT_EQ(Slice(file, 4, 4), (Bytes{'s', 'a', 'm', 'r'}));
  EXPECT_EQ(Slice(file, 8, 6), (Bytes{0xAB, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Slice(file, 14, 4), (Bytes{0, 1, 0, 1}));               // data reference, version
  EXPECT_EQ(Slice(file, 24, 6), (Bytes{0, 1, 0, 16, 0xFF, 0xFE}));  // channels, bits, -2
  EXPECT_EQ(Slice(file, 32, 4), (Bytes{0x1F, 0x40, 0, 0}));         // 8000 Hz
  // The four 32-bit fields that version 1 adds: 1600 is 0x640, 320 is 0x140 and appears twice, and
  // the last is 2.
  EXPECT_EQ(Slice(file, 36, 16), (Bytes{0, 0, 6, 0x40, 0, 0, 1, 0x40, 0, 0, 1, 0x40, 0, 0, 0, 2}));
  EXPECT_EQ(Slice(file, 52, 12), extension);
}

// The fixed part ends at 36 here. The extension begins where version 1 keeps its extra fields, so
// a conversion that ignored the version would turn its size 0, 0, 0, 8 into 8, 0, 0, 0 on a
// little-endian host.
TEST(SampleDescriptionFileBytes, VersionZeroConvertsOnlyItsThirtySixBytes) {
  NativeBytes d(44);
  d.Put<int32_t>(0, 44).Put<uint32_t>(4, "twos"_4cc).Put<int16_t>(16, 0).Put<int16_t>(24, 2);
  d.Raw(36, {0, 0, 0, 8, 'a', 'b', 'c', 'd'});
  Bytes file = lvp::SampleDescriptionFileBytes("soun"_4cc, d.Bytes());
  EXPECT_EQ(Slice(file, 0, 8), (Bytes{0, 0, 0, 44, 't', 'w', 'o', 's'}));
  EXPECT_EQ(Slice(file, 24, 2), (Bytes{0, 2}));
  EXPECT_EQ(Slice(file, 36, 8), (Bytes{0, 0, 0, 8, 'a', 'b', 'c', 'd'}));
}

// The double at offset 40 must be reversed as one 8-byte value. Swapping it as two 32-bit halves
// would put each half in order but leave the halves exchanged.
TEST(SampleDescriptionFileBytes, VersionTwoConvertsItsSampleRateAsSixtyFourBits) {
  NativeBytes d(72);
  d.Put<int32_t>(0, 72).Put<uint32_t>(4, "lpcm"_4cc).Put<int16_t>(16, 2);
  d.Put<uint32_t>(36, 72).Put<double>(40, 44100.0).Put<uint32_t>(48, 2);
  d.Put<uint32_t>(52, 0x7F000000u).Put<uint32_t>(68, 1);
  Bytes file = lvp::SampleDescriptionFileBytes("soun"_4cc, d.Bytes());
  EXPECT_EQ(Slice(file, 16, 2), (Bytes{0, 2}));
  EXPECT_EQ(Slice(file, 40, 8), (Bytes{0x40, 0xE5, 0x88, 0x80, 0, 0, 0, 0}));  // 44100.0
  EXPECT_EQ(Slice(file, 48, 8), (Bytes{0, 0, 0, 2, 0x7F, 0, 0, 0}));
  EXPECT_EQ(Slice(file, 68, 4), (Bytes{0, 0, 0, 1}));
}

// The version asks for 52 bytes but only 23 are there. Fields that fit whole are converted, and a
// field cut off by the end keeps its bytes as they are, so nothing is read or written past the
// end.
TEST(SampleDescriptionFileBytes, AShortDescriptionConvertsTheFieldsItHoldsWhole) {
  NativeBytes d(23);  // ends inside the vendor field
  d.Put<int32_t>(0, 23).Put<uint32_t>(4, "samr"_4cc).Put<int16_t>(16, 1).Raw(20, {1, 2, 3});
  Bytes file = lvp::SampleDescriptionFileBytes("soun"_4cc, d.Bytes());
  EXPECT_EQ(Slice(file, 0, 4), (Bytes{0, 0, 0, 23}));
  // The 32-bit field at 20 would need bytes up to 23, but the last one here is 22, so 1, 2, 3 keep
  // their order.
  EXPECT_EQ(Slice(file, 20, 3), (Bytes{1, 2, 3}));
  EXPECT_TRUE(lvp::SampleDescriptionFileBytes("soun"_4cc, {}).empty());
}

// Converts each version to file form and back, and expects the starting bytes again.
TEST(SampleDescriptionNativeBytes, UndoesTheFileFormOfEachVersion) {
  Bytes v1 = movietest::SoundDescriptionV1("samr"_4cc, 4);
  // Four bytes longer than the 72 that version 2 fills, so the round trip also covers data after
  // the fixed part.
  NativeBytes v2(76);
  v2.Put<int32_t>(0, 76).Put<uint32_t>(4, "lpcm"_4cc).Put<int16_t>(16, 2).Put<double>(40, 48000.0);
  v2.Put<uint32_t>(48, 6).Raw(72, {0, 0, 0, 0});
  // Exactly the 36 fixed bytes. The version at offset 16 is left at the zero NativeBytes starts
  // with, and the rate has its top bit set, which must survive the swap both ways.
  NativeBytes v0(36);
  v0.Put<int32_t>(0, 36)
      .Put<uint32_t>(4, "twos"_4cc)
      .Put<int16_t>(24, 2)
      .Put<uint32_t>(32, 1u << 31);
  for (const Bytes& native : {v1, v2.Bytes(), v0.Bytes()}) {
    Bytes file = lvp::SampleDescriptionFileBytes("soun"_4cc, native);
    // Without this, two functions that both did nothing would pass the round trip. It holds only
    // on a little-endian host, because on a big-endian one the two forms are equal.
    ASSERT_NE(file, native);
    EXPECT_EQ(lvp::SampleDescriptionNativeBytes("soun"_4cc, file), native);
  }
}

// The version decides how many fields to convert, so it must be read in file order before anything
// is swapped. Read natively on a little-endian host, the bytes 0, 1 would give 256 instead of 1.
TEST(SampleDescriptionNativeBytes, ReadsTheVersionBigEndian) {
  // Version 1 in file order: the four fields after the sample rate are converted too.
  Bytes file(52, 0);
  file[3] = 52;
  file[17] = 1;
  // The low byte of the big-endian field at 36 to 39. Left unconverted, it would read as
  // 0x40000000 on a little-endian host.
  file[39] = 0x40;  // samples per packet: 64
  Bytes native = lvp::SampleDescriptionNativeBytes("soun"_4cc, file);
  uint32_t samplesPerPacket = 0;
  std::memcpy(&samplesPerPacket, native.data() + 36, 4);
  EXPECT_EQ(samplesPerPacket, 64u);
  // As video, these 52 bytes are shorter than the 86-byte fixed part, so they come back unchanged.
  EXPECT_EQ(lvp::SampleDescriptionNativeBytes("vide"_4cc, file), file);
}

// The fixed part is 86 bytes and the extension follows it, already in file order. The size covers
// both: 86 + 12 = 98.
TEST(SampleDescriptionFileBytes, VideoTurnsItsFixedPartBigEndian) {
  Bytes extension = {0, 0, 0, 12, 'd', '2', '6', '3', 1, 2, 3, 4};
  NativeBytes d(86 + 12);
  d.Put<int32_t>(0, 98).Put<uint32_t>(4, "h263"_4cc).Put<int16_t>(14, 1).Put<int16_t>(16, 2);
  d.Put<uint16_t>(32, 176).Put<uint16_t>(34, 144).Put<uint32_t>(36, 0x480000);
  d.Put<int16_t>(82, 24).Put<int16_t>(84, -1).Raw(86, extension);
  Bytes file = lvp::SampleDescriptionFileBytes("vide"_4cc, d.Bytes());
  EXPECT_EQ(Slice(file, 0, 8), (Bytes{0, 0, 0, 98, 'h', '2', '6', '3'}));
  EXPECT_EQ(Slice(file, 14, 4), (Bytes{0, 1, 0, 2}));
  // Two 16-bit fields, then one of 32 bits: 0x480000 becomes 0, 0x48, 0, 0. Swapped as two 16-bit
  // halves, it would come out in another order.
  EXPECT_EQ(Slice(file, 32, 8), (Bytes{0, 176, 0, 144, 0, 0x48, 0, 0}));
  EXPECT_EQ(Slice(file, 82, 4), (Bytes{0, 24, 0xFF, 0xFF}));
  EXPECT_EQ(Slice(file, 86, 12), extension);
}

TEST(SampleDescriptionFileBytes, OtherMediaTypesAreUnchanged) {
  Bytes native = movietest::SoundDescriptionV1("samr"_4cc);
  EXPECT_EQ(lvp::SampleDescriptionFileBytes("text"_4cc, native), native);
  // Too short for a video description's fixed part: nothing to convert.
  EXPECT_EQ(lvp::SampleDescriptionFileBytes("vide"_4cc, native), native);
}

}  // namespace

namespace {

// A 'tx3g' description as the timed-text importer hands it over: fixed fields native, the
// font table big-endian.
Bytes NativeTextDescription() {
  // 46 fixed bytes and a font table of 17: size 4, type 4, count 2, font number 2, name length 1
  // and name 4.
  NativeBytes d(46 + 17);
  d.Put<int32_t>(0, 63).Put<uint32_t>(4, "tx3g"_4cc).Put<int16_t>(14, 1);
  // The two values at 20 and 21 are single bytes and have no byte order, unlike the 32-bit field
  // before them.
  d.Put<uint32_t>(16, 0x20).Put<int8_t>(20, 1).Put<int8_t>(21, -1);
  // Written raw because a colour is four separate bytes; it must not be reversed as one 32-bit
  // integer.
  d.Raw(22, {0, 0, 0, 0x99});  // background colour
  d.Put<int16_t>(26, 0).Put<int16_t>(28, 0).Put<int16_t>(30, 40).Put<int16_t>(32, 176);
  d.Put<uint16_t>(34, 0).Put<uint16_t>(36, 0).Put<uint16_t>(38, 1);  // style: chars, font
  d.Raw(40, {0, 12, 0xFF, 0xFF, 0xFF, 0xFF});                        // face, size, colour
  d.Raw(46, {0, 0, 0, 17, 'f', 't', 'a', 'b', 0, 1, 0, 1, 4, 'S', 'a', 'n', 's'});
  return d.Bytes();
}

TEST(SampleDescriptionFileForm, NativeTimedTextTurnsItsFixedFieldsBigEndian) {
  Bytes native = NativeTextDescription();
  // The call is not told which byte order the description is in, so it has to find out from the
  // bytes. This test gives it the native form, the next one the file form.
  lvp::DescriptionFileForm form = lvp::SampleDescriptionFileForm("text"_4cc, native);
  EXPECT_EQ(form.format, "tx3g"_4cc);
  const Bytes expected = {0,   0,   0,  63,   't',  'x',  '3',  'g', 0,    0,   0,  0,   0,
                          0,   0,   1,  0,    0,    0,    0x20, 1,   0xFF, 0,   0,  0,   0x99,
                          0,   0,   0,  0,    0,    40,   0,    176, 0,    0,   0,  0,   0,
                          1,   0,   12, 0xFF, 0xFF, 0xFF, 0xFF, 0,   0,    0,   17, 'f', 't',
                          'a', 'b', 0,  1,    0,    1,    4,    'S', 'a',  'n', 's'};
  EXPECT_EQ(form.bytes, expected);
}

// Converting a description that is already in file order would reverse its fields, so these must
// come back byte for byte. The second case feeds the result of one conversion in again, which
// shows that a second pass changes nothing.
TEST(SampleDescriptionFileForm, DescriptionsKeptInFileOrderStayAndGiveTheirFormat) {
  const struct {
    const char* what;
    lv::FourCC mediaType;
    Bytes bytes;
  } cases[] = {
      {"a hint track's 'rtp '", "hint"_4cc, {0, 0, 0, 24, 'r', 't', 'p', ' ', 0, 0, 0, 0,
                                             0, 0, 0, 1,  0,   1,   0,   1,   0, 0, 5, 0xDC}},
      {"a 3GPP file's 'tx3g'", "text"_4cc,
       lvp::SampleDescriptionFileForm("text"_4cc, NativeTextDescription()).bytes},
  };
  for (const auto& c : cases) {
    lvp::DescriptionFileForm form = lvp::SampleDescriptionFileForm(c.mediaType, c.bytes);
    EXPECT_EQ(form.bytes, c.bytes) << c.what;
    // Builds the code by shifts, so it does not depend on the host's byte order: 'r', 't', 'p', '
    // ' gives 0x72747020.
    lv::FourCC expected = lv::FourCC(c.bytes[4]) << 24 | lv::FourCC(c.bytes[5]) << 16 |
                          lv::FourCC(c.bytes[6]) << 8 | c.bytes[7];
    EXPECT_EQ(form.format, expected) << c.what;
  }
}

TEST(SampleDescriptionFileForm, SoundAndVideoAreTheFileBytesWithTheirFormat) {
  Bytes native = movietest::SoundDescriptionV1("samr"_4cc);
  lvp::DescriptionFileForm form = lvp::SampleDescriptionFileForm("soun"_4cc, native);
  EXPECT_EQ(form.bytes, lvp::SampleDescriptionFileBytes("soun"_4cc, native));
  EXPECT_EQ(form.format, "samr"_4cc);
  // An empty description has no format field to read, and the format is then 0.
  EXPECT_EQ(lvp::SampleDescriptionFileForm("text"_4cc, {}).format, 0u);
}

}  // namespace
