// Sample entries in the standard forms, made from the host's descriptions in file order: the
// AMR mode set, the ISO colour box, the 's263' entry, and the forms that cannot hold a format.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/ByteWriter.h"
#include "platform/export/StandardSampleEntries.h"

namespace {

using namespace lv::fourcc_literals;
using Bytes = std::vector<uint8_t>;

// A host sound description of version 0 in file order, with a 'wave' holding the 'samr' box of
// the AMR decoder information.
Bytes HostAmr(uint16_t modeSet) {
  lv::ByteWriter d;
  auto entry = d.Open("samr"_4cc);
  d.PutZeros(6).Put16(1).Put16(0).PutZeros(6).Put16(1).Put16(16).Put16(0xFFFE).Put16(0);
  d.Put32(8000u << 16);
  auto wave = d.Open("wave"_4cc);
  d.PutBoxHeader("frma"_4cc, 4).Put32("samr"_4cc);
  auto samr = d.Open("samr"_4cc);
  d.Put32("FFMP"_4cc).Put8(0).Put16(modeSet).Put8(0).Put8(1).Put8(0);
  d.Close(samr);
  d.PutBoxHeader(0, 0);
  d.Close(wave);
  d.Close(entry);
  return d.Take();
}

// The 'damr' mode set of an entry, or none without one.
std::optional<uint16_t> ModeSetOf(const Bytes& entry) {
  constexpr size_t kDamr = 36;  // after the entry's fixed fields
  if (entry.size() < kDamr + 8 + 7 || entry[kDamr + 4] != 'd') return std::nullopt;
  return uint16_t(entry[kDamr + 8 + 5] << 8 | entry[kDamr + 8 + 6]);
}

TEST(StandardSampleEntries, AnAmrModeSetNamesTheFrameTypesPresent) {
  const struct {
    const char* what;
    uint16_t given, present, written;
  } cases[] = {
      {"all modes and bit 15, as some writers give", 0x81FF, 0x0120, 0x81FF},
      {"the frame types present exactly", 0x0120, 0x0120, 0x0120},
      {"a set that leaves out a type present", 0x0080, 0x0120, 0x0120},
      {"bits that no mode has", 0xFF81, 0x0080, 0x0080},
  };
  for (const auto& c : cases) {
    std::optional<Bytes> entry =
        lvp::StandardSampleEntry(HostAmr(c.given), {"soun"_4cc, c.present}, lvp::k3gpp);
    ASSERT_TRUE(entry) << c.what;
    EXPECT_EQ(ModeSetOf(*entry), c.written) << c.what;
    // The entry itself: 3GPP's channel count of 2, 16 bits, the host's sample rate.
    EXPECT_EQ(Bytes(entry->begin() + 24, entry->begin() + 36),
              (Bytes{0, 2, 0, 16, 0, 0, 0, 0, 0x1F, 0x40, 0, 0}))
        << c.what;
  }
}

TEST(StandardSampleEntries, FrameTypesAreFoundAcrossPieces) {
  // Mode 7 (31 bytes after its header), comfort noise (5), no data (0), mode 0 (12).
  Bytes frames = {7 << 3 | 4};
  frames.resize(32, 0xAA);
  frames.push_back(8 << 3 | 4);
  frames.resize(frames.size() + 5, 0x55);
  frames.push_back(15 << 3 | 4);
  frames.push_back(0 << 3 | 4);
  frames.resize(frames.size() + 12, 0x77);
  for (size_t cut : {size_t(1), size_t(10), size_t(33), frames.size()}) {
    lvp::AmrFrameTypes types;
    types.Add({frames.data(), cut});
    types.Add({frames.data() + cut, frames.size() - cut});
    EXPECT_EQ(types.ModeSet(), 0x0181) << cut;
  }
}

// A host video description in file order: the 86-byte fixed part and its extensions.
Bytes HostVideo(lv::FourCC format, const Bytes& extensions) {
  lv::ByteWriter d;
  auto entry = d.Open(format);
  d.PutZeros(6).Put16(1).PutZeros(16).Put16(176).Put16(144).Put32(0x480000).Put32(0x480000);
  d.Put32(0).Put16(1).Put8(5).PutBytes("H.263", 5).PutZeros(26).Put16(24).Put16(0xFFFF);
  d.PutBytes(extensions).Put32(0);  // the host's terminator
  d.Close(entry);
  return d.Take();
}

TEST(StandardSampleEntries, VideoEntriesInTheirStandardForm) {
  Bytes d263 = {0, 0, 0, 15, 'd', '2', '6', '3', 'F', 'F', 'M', 'P', 0, 10, 0};
  std::optional<Bytes> s263 =
      lvp::StandardSampleEntry(HostVideo("h263"_4cc, d263), {"vide"_4cc, 0}, lvp::k3gpp);
  ASSERT_TRUE(s263);
  EXPECT_EQ(Bytes(s263->begin() + 4, s263->begin() + 8), (Bytes{'s', '2', '6', '3'}));
  EXPECT_EQ(Bytes(s263->begin() + 50, s263->begin() + 82), Bytes(32, 0)) << "no compressor name";
  EXPECT_EQ(Bytes(s263->begin() + 86, s263->end()), d263) << "the terminator goes";

  Bytes nclc = {0, 0, 0, 18, 'c', 'o', 'l', 'r', 'n', 'c', 'l', 'c', 0, 1, 0, 1, 0, 1};
  std::optional<Bytes> avc1 =
      lvp::StandardSampleEntry(HostVideo("avc1"_4cc, nclc), {"vide"_4cc, 0}, lvp::kMp4);
  ASSERT_TRUE(avc1);
  EXPECT_EQ(Bytes(avc1->begin() + 86, avc1->end()),
            (Bytes{0, 0, 0, 19, 'c', 'o', 'l', 'r', 'n', 'c', 'l', 'x', 0, 1, 0, 1, 0, 1, 0}));
}

TEST(StandardSampleEntries, FormsHoldOnlyTheFormatsTheirFamilyHas) {
  const struct {
    const char* what;
    Bytes description;
    lv::FourCC handler;
    lvp::FormFamily family;
    bool held;
  } cases[] = {
      {"H.263 in 3GPP2", HostVideo("h263"_4cc, {}), "vide"_4cc, lvp::k3gpp2, true},
      {"H.263 in MP4", HostVideo("h263"_4cc, {}), "vide"_4cc, lvp::kMp4, false},
      {"AMR in MP4", HostAmr(0x81FF), "soun"_4cc, lvp::kMp4, false},
      {"an unknown video format", HostVideo("zzzz"_4cc, {}), "vide"_4cc, lvp::k3gpp, false},
      {"a hint track",
       {0, 0, 0, 16, 'r', 't', 'p', ' ', 0, 0, 0, 0, 0, 0, 0, 1},
       "hint"_4cc,
       lvp::k3gpp,
       false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lvp::StandardSampleEntry(c.description, {c.handler, 0}, c.family).has_value(), c.held)
        << c.what;
}

}  // namespace
