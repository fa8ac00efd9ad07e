// The sample-description handler through the rewriter's primitives and the host: sound entries
// replaced by host descriptions, AVC and H.263 entries translated, MPEG-4 visual entries edited
// and sized from their configuration, other media copied, and the bounds of 'stsd' and its
// entries. Real files of ../shared/media are run through it where they are present.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "tests/translate/MovieFixtures.h"
#include "tests/translate/SampleEntryFixtures.h"
#include "translate/RewriteContexts.h"
#include "translate/SoundDescriptions.h"
#include "translate/VideoEntryLayout.h"

namespace {

using namespace lvtest;
using namespace lv::fourcc_literals;

constexpr uint32_t kLead = 8;  // source bytes before the atom, so that offsets are exercised
// Both are 16.16 fixed point: 0x140 is 320 and 0xF0 is 240. They match the default size in
// VisualFields, so a test that must see the track's size change uses another size, such as 176 by
// 144.
constexpr lv::Fixed kInputWidth = 0x01400000, kInputHeight = 0x00F00000;

// Takes two digits at a time, so "0164" gives 0x01, 0x64, and a last odd digit is dropped.
// std::stoi throws on a pair that is not hexadecimal; the constants below are built during static
// initialisation, where such a throw ends the program before a test runs.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// An 'avcC' whose sequence parameter set signals colour (primaries 1, transfer 6, matrix 5)
// and a 4:3 sample aspect; and one that signals neither colour nor a non-square aspect.
const Bytes kAvcCWithVui = FromHex(
    "0164000affe1001b6764000aacd9447b0e6a020c0a80000003008000000301078912cb01000668ebe3cb22c0fdf8"
    "f800");
const Bytes kAvcCPlain = FromHex(
    "0164000affe100186764000aacd9447b011000000300100000030020f122596001000668ebe3cb22c0fdf8f800");

// The count field follows the number of entries unless a count is given, while the atom's size
// follows the bytes really present. Stsd({samr}, 2) therefore announces two entries but ends after
// one. The entries start at byte 16: 8 bytes of atom header, 4 of version and flags, 4 of count.
Bytes Stsd(std::initializer_list<Bytes> entries, std::optional<uint32_t> count = std::nullopt) {
  Box stsd("stsd");
  stsd.Full(0, 0).U32(count ? *count : uint32_t(entries.size()));
  for (const Bytes& e : entries) stsd.Raw(e);
  return stsd.Build();
}

// What one run leaves behind, copied out because the rewriter and the contexts live only inside
// RunHandler. The width and height are the track's, in 16.16 fixed point, and equal the input size
// if the handler did not set them.
struct Handled {
  lv::OSErr error = 0;
  Bytes output;           // what the handler wrote
  uint32_t consumed = 0;  // how far the read offset moved
  lv::Fixed width = 0, height = 0;
  lv::ParseFailure failure;  // why the handler found the 'stsd' malformed
};

// Calls HandleSampleDescriptions directly, with just the rewriter and the chain of movie, track,
// media and sample table contexts it is given. The handler's error is returned and not checked, so
// that tests of malformed input can use this too; tests of accepted input go through Translated.
Handled RunHandler(lv::FourCC handlerType, const Bytes& stsd) {
  RegisterPlugin();
  // Notices outlive a run, so they are dropped here; TakeNoticeCodes after the run then reports
  // this run's warnings and none from an earlier case.
  lvp::ClearNotices();
  // The bytes around the atom have values of their own. An offset counted from the start of the
  // source, or a read past the atom's end, then brings 0xAB or 0xCD into the result instead of
  // going unnoticed.
  Bytes source = Concat({Bytes(kLead, 0xAB), stsd, Bytes(4, 0xCD)});
  lv::UniqueHandle input(HandleOf(source));
  const Bytes before = {0x77, 0x77, 0x77, 0x77};  // earlier output, which must stay
  lv::MovieRewriter r;
  r.source = input.get();
  r.sourceSize = uint32_t(source.size());
  r.readOffset = kLead;
  r.output = OutputHolding(before);
  r.brand = "3gp6"_4cc;
  r.warningTarget = WarningTarget();
  lv::MovieContext movie{600};
  lv::TrackContext track{};
  track.movie = &movie;
  track.width = kInputWidth;
  track.height = kInputHeight;
  lv::MediaContext media{};
  media.track = &track;
  media.handlerType = handlerType;
  // The media is set up as if its handler type had already been read, since that type decides how
  // the entries are treated.
  media.handlerSeen = true;
  lv::SampleTableContext table{&media};
  Handled run;
  // The read offset stands on the first byte of the atom's header and the size passed counts that
  // header, so a run that takes the whole atom moves the offset by exactly stsd.size().
  run.error = lv::HandleSampleDescriptions(&r, "stsd"_4cc, uint32_t(stsd.size()), &table);
  Bytes written = WrittenBy(r);
  // The atom starts at output offset 4, not 0. A size patched in at an absolute offset of 0 would
  // overwrite these four bytes and fail here.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), before);
  run.output.assign(written.begin() + 4, written.end());
  run.consumed = r.readOffset - kLead;
  run.width = track.width;
  run.height = track.height;
  run.failure = r.failure;
  return run;
}

// The translated stsd, which must have been accepted whole.
Handled Translated(lv::FourCC handlerType, const Bytes& stsd) {
  // The checks are EXPECTs because gtest allows ASSERT only in functions that return void. The run
  // is returned even after a failure, so callers still check the number of entries before they
  // index them.
  Handled run = RunHandler(handlerType, stsd);
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(run.consumed, stsd.size());
  // Bytes 4 to 15 hold the type, version, flags and count, which must come through unchanged; only
  // the size in bytes 0 to 3 may differ. The guard keeps these reads inside an output that is too
  // short.
  if (run.output.size() >= 16) {
    EXPECT_EQ(Big32(run.output, 0), run.output.size()) << "the size counts the new entries";
    EXPECT_EQ(Bytes(run.output.begin() + 4, run.output.begin() + 16),
              Bytes(stsd.begin() + 4, stsd.begin() + 16));
  }
  return run;
}

// The entries of a translated stsd.
std::vector<Bytes> EntriesOf(const Handled& run) {
  std::vector<Bytes> entries;
  // 16 is the length of the 'stsd' header with its version, flags and count, after which the first
  // entry begins.
  for (const AtomView& a : AtomsIn(run.output, 16, run.output.size()))
    entries.push_back(BytesOf(run.output, a));
  return entries;
}

// One atom found after the fixed part of a video entry; the payload leaves out its 8-byte header.
struct Extension {
  std::string type;
  Bytes payload;
};
struct Extensions {
  std::vector<Extension> atoms;
  bool terminated = false;  // a 32-bit zero ends them
};

// Walks the atoms from byte 86, where the fixed part of a video entry ends. With one 16-byte atom
// and a terminator the entry has 106 bytes: the walk goes from 86 to 102, finds no room for a
// header, and the last four zero bytes count as the terminator. An entry of just 86 bytes gives no
// atoms and no terminator, which is accepted too.
Extensions ExtensionsOf(const Bytes& entry) {
  Extensions e;
  size_t at = 86;
  while (at + 8 <= entry.size()) {
    uint32_t size = Big32(entry, at);
    // A size of 0 would keep the walk in place for ever, and a size past the end would copy bytes
    // outside the entry. Stopping here leaves the position short of the end, which the expectation
    // below then reports.
    if (size < 8 || at + size > entry.size()) break;
    e.atoms.push_back({NameOf(Big32(entry, at + 4)),
                       Bytes(entry.begin() + long(at + 8), entry.begin() + long(at + size))});
    at += size;
  }
  // The length is compared first, so the 32-bit read happens only when exactly four bytes remain.
  e.terminated = at + 4 == entry.size() && Big32(entry, at) == 0;
  EXPECT_TRUE(e.terminated || at == entry.size()) << "stray bytes after the extensions";
  return e;
}
// Returns the matches in their order in the entry, so that a test can count duplicates as well as
// read the first one.
std::vector<Extension> OfType(const Extensions& e, const std::string& type) {
  std::vector<Extension> found;
  for (const Extension& x : e.atoms)
    if (x.type == type) found.push_back(x);
  return found;
}

// The offsets count from the start of the entry, with its 8-byte header. 0x00480000 is 72 dpi in
// 16.16 fixed point, at 36 for horizontal and 40 for vertical; 82 is the depth and 84 the colour
// table id, where 0xFFFF means no table. The index is only required to be at least 1, since a
// valid one from the file is kept.
void ExpectHostFixes(const Bytes& entry) {
  EXPECT_GE(Big16(entry, 14), 1) << "data reference index";
  EXPECT_EQ(Big32(entry, 36), 0x00480000u);
  EXPECT_EQ(Big32(entry, 40), 0x00480000u);
  EXPECT_EQ(Big16(entry, 82), 24);
  EXPECT_EQ(Big16(entry, 84), 0xFFFF);
}

// The fields the host fixes, set to what the host does not take.
VisualFields Unfixed(uint16_t width = 320, uint16_t height = 240) {
  // Index 0, 96 dpi (0x60) and depth 32 all differ from what ExpectHostFixes demands, so an entry
  // that was merely copied fails. The colour table id keeps its default of 0xFFFF, so the
  // extensions still start at byte 86.
  VisualFields f;
  f.dataRefIndex = 0;
  f.width = width;
  f.height = height;
  f.resolution = 0x00600000;
  f.depth = 32;
  return f;
}

// The host's error for an entry without an extension of that type.
lv::OSErr MissingExtensionError(const Bytes& entry, lv::FourCC type) {
  // Asks the host itself, so that the tests compare with its answer and not with a fixed number.
  // The entry is first converted to native form, in a handle of its own, and then the first
  // extension of the type is requested.
  lv::UniqueHandle h(HandleOf(entry));
  EXPECT_EQ(lv::HostVideoDescToNative(h.get()), 0);
  lv::Handle found = nullptr;
  lv::OSErr error = lv::HostGetVideoDescExtension(h.get(), type, 1, &found);
  lv::HostReleaseHandle(found);
  return error;
}

// ---- other media

TEST(SampleDescriptions, EntriesOfOtherMediaAreCopiedByteForByte) {
  Bytes tx3g =
      Box("tx3g").Zeros(6).U16(1).U32(0).U8(1).U8(0xFF).Zeros(4).Zeros(8).Zeros(12).Build();
  Bytes text = Stsd({tx3g, tx3g});
  // A handler type of 0 stands for a media whose type is none of the known ones; it must be copied
  // like the others, with the count and both entries intact.
  for (lv::FourCC handler : {"text"_4cc, "hint"_4cc, "sbtl"_4cc, 0u}) {
    Handled run = RunHandler(handler, text);
    EXPECT_EQ(run.error, 0);
    EXPECT_EQ(run.output, text);
    EXPECT_EQ(run.consumed, text.size());
  }
}

// ---- sound

TEST(SampleDescriptions, SoundEntriesBecomeHostDescriptionsInTheirOrder) {
  // The expected descriptions come from the same builders the translation has at hand, so this
  // test checks which builder an entry is sent to and the order of the results, not the contents
  // of a description.
  Bytes samr = SoundEntry("samr", 1, {Damr()}).Build();
  EsFields aac;
  aac.decoderInfo = {0x12, 0x10};
  Bytes mp4a = SoundEntry("mp4a", 2, {Esds(EsDescriptorBytes(aac))}).Build();
  Bytes qcelp = SoundEntry("mp4a", 1, {Esds(QcelpEsds(QcelpHeader({})))}).Build();
  Handled run = Translated("soun"_4cc, Stsd({samr, mp4a, qcelp}));
  std::vector<Bytes> entries = EntriesOf(run);
  ASSERT_EQ(entries.size(), 3u);
  const Bytes* inputs[] = {&samr, &mp4a, &qcelp};
  // Each builder stands at the index of the input it must be chosen for. The second and third
  // inputs are both 'mp4a' and differ only in what their 'esds' holds, so the format code alone
  // cannot make the choice.
  lv::OSErr (*builders[])(lv::Handle, lv::Handle*) = {lv::BuildAmrEntrySoundDescription,
                                                      lv::BuildMpeg4AudioSoundDescription,
                                                      lv::BuildQcelpSoundDescription};
  for (size_t i = 0; i < 3; ++i) {
    lv::UniqueHandle entry(HandleOf(*inputs[i]));
    lv::Handle made = nullptr;
    ASSERT_EQ(builders[i](entry.get(), &made), 0);
    lv::UniqueHandle built(made);
    // A handle points to the pointer to its data. The bytes are copied into a vector before the
    // owner releases the handle at the end of the loop body.
    const auto* b = reinterpret_cast<const uint8_t*>(*made);
    EXPECT_EQ(entries[i], Bytes(b, b + lv::HostHandleLength(made))) << "entry " << i;
  }
  EXPECT_EQ(NameOf(Big32(entries[2], 4)), "Qclq") << "QCELP is tried before MPEG-4 audio";
  EXPECT_EQ(run.width, kInputWidth) << "sound leaves the track's size alone";
}

// The count is read as signed, so 0x80000000 is below zero and no entry is visited. The atom still
// holds an 'sawb' entry of 36 bytes, 52 in all: the offset must move by 52 while the output is
// only the 16-byte header.
TEST(SampleDescriptions, NoEntriesLeaveTheHeaderAlone) {
  for (uint32_t count : {0u, 0x80000000u}) {  // a negative count holds none either
    Bytes stsd = Box("stsd").Full(0, 0).U32(count).Raw(SoundEntry("sawb", 1, {}).Build()).Build();
    for (lv::FourCC handler : {"soun"_4cc, "vide"_4cc}) {
      Handled run = RunHandler(handler, stsd);
      EXPECT_EQ(run.error, 0);
      EXPECT_EQ(run.consumed, stsd.size()) << "the rest of the atom is passed over";
      Bytes header(stsd.begin(), stsd.begin() + 16);
      // The size is big-endian and 52 fits in its last byte, so changing that byte alone turns the
      // size into 16.
      header[3] = 16;
      EXPECT_EQ(run.output, header);
    }
  }
}

// A sound entry that cannot be turned into a description is neither copied nor left out: the whole
// run fails. A good 'samr' stands in front of each, so an earlier success must not hide the error
// of the second entry.
TEST(SampleDescriptions, UntranslatableSoundEndsTheTranslation) {
  Bytes samr = SoundEntry("samr", 1, {Damr()}).Build();
  const Bytes others[] = {
      SoundEntry("sawb", 1, {Box("dawb").Code("FFMP").U8(0).U16(0x81FF).U8(0).U8(1)}).Build(),
      SoundEntry("sevc", 1, {}).Build(), SoundEntry("sqcp", 1, {}).Build()};
  for (const Bytes& other : others) {
    Handled run = RunHandler("soun"_4cc, Stsd({samr, other}));
    EXPECT_EQ(run.error, lv::kBadSoundDescription) << NameOf(Big32(other, 4));
  }
}

// The name appears in the failure message. The handler type is part of the case because sound and
// video entries are checked on different paths.
struct Malformed {
  const char* name;
  lv::FourCC handler;
  Bytes stsd;
};

TEST(SampleDescriptions, EntriesMustLieWithinTheAtom) {
  Bytes samr = SoundEntry("samr", 1, {Damr()}).Build();
  Bytes mp4v = VisualEntry("mp4v", {Esds(VisualEsds(VisualConfig()))}).Build();
  Bytes cutVideo = VisualEntry("mp4v", {}).Build();
  // The size field is lowered along with the bytes, so the entry lies wholly inside the atom. It
  // must be refused because 85 bytes cannot hold the 86-byte fixed part.
  cutVideo.resize(85);
  cutVideo[3] = 85;
  // Only the last byte of the size is changed, which is enough as the entry is shorter than 256
  // bytes. A 'samr' of 53 bytes that claims 54 reaches one byte past the atom, and a size of 7 is
  // less than the 8 bytes of its own header.
  Bytes zeroSize = samr, tinySize = samr, longSize = samr;
  zeroSize[3] = 0;
  tinySize[3] = 7;
  longSize[3] = uint8_t(samr.size() + 1);
  // The first three atoms end before the 16 bytes of header and count are complete. The others
  // have a whole header but a count or an entry size that the remaining bytes cannot satisfy. All
  // must give the same error.
  const Malformed cases[] = {
      {"stsd of 12 bytes", "soun"_4cc, Box("stsd").Full(0, 0).Build()},
      {"stsd of 15 bytes, video", "vide"_4cc, Box("stsd").Full(0, 0).U16(0).U8(0).Build()},
      {"stsd of 8 bytes", "soun"_4cc, Box("stsd").Build()},
      {"count beyond the entries", "soun"_4cc, Stsd({samr}, 2)},
      {"count beyond the entries, video", "vide"_4cc, Stsd({mp4v}, 2)},
      {"entry header cut", "soun"_4cc, Stsd({Bytes{0, 0, 0, 40}}, 1)},
      {"entry header cut, video", "vide"_4cc, Stsd({Bytes{0, 0, 0, 90, 'm', 'p', '4'}}, 1)},
      {"entry of size 0", "soun"_4cc, Stsd({zeroSize})},
      {"entry smaller than its header", "soun"_4cc, Stsd({tinySize})},
      {"entry beyond the atom", "soun"_4cc, Stsd({longSize})},
      {"video entry of 85 bytes", "vide"_4cc, Stsd({cutVideo})},
  };
  for (const Malformed& c : cases) {
    Handled run = RunHandler(c.handler, c.stsd);
    EXPECT_EQ(run.error, lv::kInvalidMovieResource) << c.name;
  }
}

// ---- MPEG-4 visual

TEST(SampleDescriptions, Mpeg4VisualEntryTakesTheSizeOfItsConfiguration) {
  // The entry itself says 320 by 240 and its configuration 176 by 144, so the result shows which
  // of the two was used. The configuration's size must reach both the entry and the track.
  LayerFields qcif;
  qcif.width = 176;
  qcif.height = 144;
  Bytes esds = Esds(VisualEsds(VisualConfig(qcif))).Build();
  Box filling = VisualEntry("mp4v", {Esds(VisualEsds(VisualConfig(qcif)))}, Unfixed());
  Bytes terminated = Concat({filling.Build(), {0, 0, 0, 0}});
  // The four added zero bytes must be counted in the entry's size. Setting the last byte is enough
  // while the entry stays below 256 bytes.
  terminated[3] = uint8_t(terminated.size());
  const struct {
    const char* name;
    Bytes entry;
    // Bytes the translation adds: the 32-bit terminator when the extensions end exactly with the
    // entry, nothing when it is already there. Adding it regardless would give the second case two
    // terminators.
    size_t grows;
  } cases[] = {{"extensions filling the entry", filling.Build(), 4},
               {"extensions already terminated", terminated, 0}};
  for (const auto& c : cases) {
    Handled run = Translated("vide"_4cc, Stsd({c.entry}));
    std::vector<Bytes> entries = EntriesOf(run);
    ASSERT_EQ(entries.size(), 1u) << c.name;
    const Bytes& out = entries[0];
    ASSERT_EQ(out.size(), c.entry.size() + c.grows) << c.name;
    EXPECT_EQ(Big16(out, 32), 176) << c.name;
    EXPECT_EQ(Big16(out, 34), 144) << c.name;
    ExpectHostFixes(out);
    EXPECT_EQ(Big16(out, 14), 1) << "index 0 becomes 1";
    // The 'esds' is read for its size but not rewritten: it must stand unchanged, header included,
    // right after the fixed part.
    EXPECT_EQ(Bytes(out.begin() + 86, out.begin() + 86 + long(esds.size())), esds);
    Extensions ext = ExtensionsOf(out);
    EXPECT_TRUE(ext.terminated) << c.name;
    EXPECT_EQ(run.width, 176 << 16) << c.name;
    EXPECT_EQ(run.height, 144 << 16) << c.name;
  }
}

// An 's263' entry without a 'd263' takes the MPEG-4 visual path, so it needs an 'esds' as much as
// an 'mp4v' does. The handler must hand on the error the host gives for the absent extension,
// which is checked to be non-zero first.
TEST(SampleDescriptions, Mpeg4VisualEntryWithoutEsdsAnswersTheHostsError) {
  Bytes bare = VisualEntry("mp4v", {}).Build();
  ASSERT_EQ(bare.size(), 86u);
  Bytes s263 = VisualEntry("s263", {Box("pasp").U32(1).U32(1)}).Build();
  for (const Bytes& entry : {bare, s263}) {
    lv::OSErr missing = MissingExtensionError(entry, "esds"_4cc);
    ASSERT_NE(missing, 0);
    Handled run = RunHandler("vide"_4cc, Stsd({entry}));
    EXPECT_EQ(run.error, missing);
  }
}

TEST(SampleDescriptions, UnusableVisualConfigurationEndsTheTranslationWithWarnings) {
  LayerFields interlaced;
  interlaced.interlaced = true;
  EsFields noSlFields;
  noSlFields.objectType = 0x20;
  noSlFields.slConfig = false;
  Bytes noSl = EsDescriptorBytes(noSlFields);
  const struct {
    const char* name;
    Bytes entry;
    // The codes in the order they were posted. Each case gives two warnings, and a change in their
    // order fails the comparison as well.
    std::vector<int32_t> warnings;
  } cases[] = {
      {"interlaced",
       VisualEntry("mp4v", {Esds(VisualEsds(VisualConfig(interlaced)))}).Build(),
       {-3, -9}},
      {"malformed descriptor", VisualEntry("mp4v", {Esds(noSl)}).Build(), {-1, -6}},
  };
  for (const auto& c : cases) {
    Handled run = RunHandler("vide"_4cc, Stsd({c.entry}));
    EXPECT_EQ(run.error, lv::kInvalidMovie) << c.name;
    EXPECT_EQ(TakeNoticeCodes(), c.warnings) << c.name;
  }
}

// The layer header carries a width and height only for shape 0, so with shape 1 the fixture's 352
// by 288 is never written. With no size to take from the configuration, the entry's own 320 by 240
// must stay and become the track's size.
TEST(SampleDescriptions, BinaryShapedLayerKeepsTheEntrysSize) {
  LayerFields binary;
  binary.shape = 1;
  Handled run = Translated(
      "vide"_4cc, Stsd({VisualEntry("mp4v", {Esds(VisualEsds(VisualConfig(binary)))}).Build()}));
  ASSERT_EQ(EntriesOf(run).size(), 1u);
  EXPECT_EQ(Big16(EntriesOf(run)[0], 32), 320);
  EXPECT_EQ(run.width, 320 << 16);
  EXPECT_EQ(run.height, 240 << 16);
}

// ---- AVC

Bytes Nclx(uint16_t primaries, uint16_t transfer, uint16_t matrix) {
  // Builds a whole 'colr' atom in the form that ends with a range byte; 0x80 sets its full-range
  // flag. The payload has 11 bytes, against 10 in the form Nclc makes, which has no such byte.
  return Box("colr").Code("nclx").U16(primaries).U16(transfer).U16(matrix).U8(0x80).Build();
}
// VisualEntry takes its extensions as Box objects, so an atom that is already built is wrapped
// again from its type and its payload. The atom must have at least its 8-byte header.
Bytes PayloadOf(const Bytes& atom) {
  return Bytes(atom.begin() + 8, atom.end());
}

// Translates an 'stsd' with one entry and returns that entry. The run is handed out before the
// count is checked, so it is filled in even on failure; the entry is then empty and the failure is
// already recorded.
Bytes TranslatedVideoEntry(const Bytes& entry, Handled* out = nullptr) {
  Handled run = Translated("vide"_4cc, Stsd({entry}));
  std::vector<Bytes> entries = EntriesOf(run);
  if (out) *out = run;
  if (entries.size() != 1) {
    ADD_FAILURE() << "one entry expected";
    return {};
  }
  return entries[0];
}

// The payload the host's form must have, without the atom header: the code and three big-endian
// 16-bit values. Nclc(9, 18, 9) ends in 00 09 00 12 00 09.
Bytes Nclc(uint16_t primaries, uint16_t transfer, uint16_t matrix) {
  return {'n',
          'c',
          'l',
          'c',
          uint8_t(primaries >> 8),
          uint8_t(primaries),
          uint8_t(transfer >> 8),
          uint8_t(transfer),
          uint8_t(matrix >> 8),
          uint8_t(matrix)};
}
Bytes Spacing(uint32_t h, uint32_t v) {
  return PayloadOf(Box("pasp").U32(h).U32(v).Build());
}

// Three sources of colour compete: the decoder configuration signals 1, 6, 5 and the two 'colr'
// atoms 9, 18, 9 and 9, 14, 9. The first atom must win. In the same way the file's 16:9 'pasp'
// must beat the configuration's 4:3, and the entry's own 64 by 48 becomes the track's size.
TEST(SampleDescriptions, AvcNclxColourBecomesTheHostsNclcForm) {
  Bytes entry =
      VisualEntry("avc1",
                  {Box("avcC").Raw(kAvcCWithVui), Box("colr").Raw(PayloadOf(Nclx(9, 18, 9))),
                   Box("colr").Raw(PayloadOf(Nclx(9, 14, 9))), Box("pasp").U32(16).U32(9)},
                  Unfixed(64, 48))
          .Build();
  Handled run;
  Bytes out = TranslatedVideoEntry(entry, &run);
  ExpectHostFixes(out);
  EXPECT_EQ(NameOf(Big32(out, 4)), "avc1") << "the format stays";
  Extensions ext = ExtensionsOf(out);
  EXPECT_TRUE(ext.terminated);
  std::vector<Extension> colr = OfType(ext, "colr");
  ASSERT_EQ(colr.size(), 1u) << "every other 'colr' goes";
  EXPECT_EQ(colr[0].payload, Nclc(9, 18, 9));
  ASSERT_EQ(OfType(ext, "pasp").size(), 1u) << "the file's aspect is kept";
  EXPECT_EQ(OfType(ext, "pasp")[0].payload, Spacing(16, 9));
  ASSERT_EQ(OfType(ext, "avcC").size(), 1u);
  EXPECT_EQ(OfType(ext, "avcC")[0].payload, kAvcCWithVui);
  EXPECT_EQ(run.width, 64 << 16);
  EXPECT_EQ(run.height, 48 << 16);
}

// Without a 'colr' or a 'pasp' in the entry, both are made from the sequence parameter set: colour
// 1, 6, 5 and spacing 4 to 3. Where the stream signals no colour, none may be invented.
TEST(SampleDescriptions, AvcColourAndAspectComeFromTheDecoderWhenAbsent) {
  Bytes withVui = VisualEntry("avc1", {Box("avcC").Raw(kAvcCWithVui)}, Unfixed(64, 48)).Build();
  Extensions ext = ExtensionsOf(TranslatedVideoEntry(withVui));
  EXPECT_TRUE(ext.terminated);
  ASSERT_EQ(OfType(ext, "colr").size(), 1u);
  EXPECT_EQ(OfType(ext, "colr")[0].payload, Nclc(1, 6, 5));
  ASSERT_EQ(OfType(ext, "pasp").size(), 1u);
  EXPECT_EQ(OfType(ext, "pasp")[0].payload, Spacing(4, 3));

  // A stream without colour information gets none; a 'colr' of another form stays as it is.
  Bytes prof = Box("colr").Code("prof").U32(0x01020304).Build();
  Bytes plain =
      VisualEntry("avc1", {Box("avcC").Raw(kAvcCPlain), Box("colr").Raw(PayloadOf(prof))}).Build();
  ext = ExtensionsOf(TranslatedVideoEntry(plain));
  ASSERT_EQ(OfType(ext, "colr").size(), 1u);
  EXPECT_EQ(OfType(ext, "colr")[0].payload, PayloadOf(prof));
  Bytes bare = VisualEntry("avc1", {Box("avcC").Raw(kAvcCPlain)}).Build();
  EXPECT_TRUE(OfType(ExtensionsOf(TranslatedVideoEntry(bare)), "colr").empty());
}

TEST(SampleDescriptions, AvcEntryWithoutAvcCGetsOnlyTheHostFixes) {
  Bytes pasp = Box("pasp").U32(1).U32(1).Build();
  const struct {
    const char* format;
    Bytes extensions;
    bool terminatorAdded;
  } cases[] = {
      {"avc1", pasp, true}, {"Jvt3", Concat({pasp, {0, 0, 0, 0}}), false}, {"avc1", {}, false}};
  for (const auto& c : cases) {
    // VisualEntry accepts only a five-character array as its format, and the case holds a pointer.
    // The entry is therefore built as 'avc1', and its format and size are written over afterwards.
    Bytes entry = Concat({VisualEntry("avc1", {}, Unfixed(96, 80)).Build(), c.extensions});
    std::copy(c.format, c.format + 4, entry.begin() + 4);
    entry[3] = uint8_t(entry.size());
    Handled run;
    Bytes out = TranslatedVideoEntry(entry, &run);
    Bytes expected = entry;
    VisualFields fixed;
    fixed.width = 96;
    fixed.height = 80;
    Bytes fixedPart = VisualEntry("avc1", {}, fixed).Build();
    // Everything between the 8-byte header and byte 86 is replaced by the fixed values, with the
    // size kept at 96 by 80. The format in front and the extensions behind must come through
    // untouched.
    std::copy(fixedPart.begin() + 8, fixedPart.end(), expected.begin() + 8);
    // Only extensions that end exactly with the entry get the terminator: 86 bytes with a 16-byte
    // 'pasp' grow from 102 to 106. An entry with no extensions stays at 86 bytes.
    if (c.terminatorAdded) {
      expected.insert(expected.end(), 4, 0);
      expected[3] = uint8_t(expected.size());
    }
    EXPECT_EQ(out, expected) << c.format;
    EXPECT_EQ(run.width, 96 << 16);
    EXPECT_EQ(run.height, 80 << 16);
  }
}

// ---- H.263

TEST(SampleDescriptions, H263EntryBecomesAnH263DescriptionWithItsD263) {
  Bytes d263 = Box("d263").Code("FFMP").U8(1).U8(10).U8(0).Build();
  VisualFields f;
  f.dataRefIndex = 2;
  f.width = 176;
  f.height = 144;
  Bytes entry =
      VisualEntry("s263", {Box("d263").Raw(PayloadOf(d263)), Box("pasp").U32(12).U32(11)}, f)
          .Build();
  Handled run;
  Bytes out = TranslatedVideoEntry(entry, &run);
  lv::CodecInfo codec{};
  // The revision and the codec name in the description come from the host's codec record, so the
  // expected bytes are taken from there too and not written out by hand.
  lv::OSErr codecError = lv::HostCodecInfoRecord("h263"_4cc, &codec);
  Box expected("h263");
  expected.Zeros(6).U16(2).U16(1).U16(codecError ? 0 : uint16_t(codec.revisionLevel)).Code("FFMP");
  // Field by field: both qualities 0x200, the entry's size, 72 dpi twice, a data size of 0 and one
  // frame per sample. After the name, depth and colour table id only the 'd263' follows; the
  // 'pasp' is dropped and no terminator is added.
  expected.U32(0x200).U32(0x200).U16(176).U16(144).U32(0x00480000).U32(0x00480000).U32(0).U16(1);
  expected.Raw(codecError ? Bytes(32, 0) : Bytes(codec.typeName, codec.typeName + 32));
  expected.U16(24).U16(0xFFFF).Raw(d263);
  EXPECT_EQ(codecError, 0) << "the host knows 'h263'";
  EXPECT_EQ(out, expected.Build());
  EXPECT_EQ(run.width, 176 << 16);
  EXPECT_EQ(run.height, 144 << 16);

  // This 'd263' carries 5 bytes of payload where the one above has 7, and must be refused as
  // malformed.
  Bytes shortD263 = VisualEntry("s263", {Box("d263").Code("FFMP").U8(1)}).Build();
  EXPECT_EQ(RunHandler("vide"_4cc, Stsd({shortD263})).error, lv::kInvalidMovieResource);
}

// The path is chosen by the presence of a 'd263', not by the format code alone. The entry is
// edited in place, so it keeps the code 's263' and takes its size from the configuration.
TEST(SampleDescriptions, S263WithoutD263IsEditedAsMpeg4Visual) {
  LayerFields qcif;
  qcif.width = 176;
  qcif.height = 144;
  Bytes entry = VisualEntry("s263", {Esds(VisualEsds(VisualConfig(qcif)))}, Unfixed()).Build();
  Bytes out = TranslatedVideoEntry(entry);
  EXPECT_EQ(NameOf(Big32(out, 4)), "s263");
  EXPECT_EQ(Big16(out, 32), 176);
  ExpectHostFixes(out);
}

// ---- through the whole translation

TEST(SampleDescriptions, TrackHeaderTakesTheSizeOfTheVideoDescription) {
  LayerFields qcif;
  qcif.width = 176;
  qcif.height = 144;
  Bytes entry = VisualEntry("mp4v", {Esds(VisualEsds(VisualConfig(qcif)))}, Unfixed()).Build();
  TrackHeader header;
  header.width = kInputWidth;
  header.height = kInputHeight;
  // In this movie the 'tkhd' comes before the 'stsd', so a size found only in the sample
  // description still has to reach the track header that precedes it.
  Box stsd = Box("stsd").Full(0, 0).U32(1).Raw(entry);
  Bytes moov = Moov({Mvhd(), Trak({Tkhd(header), Mdia("vide", {stsd, Stts()})})});
  Translation t = Translate(moov);
  ASSERT_EQ(t.error, 0);
  ExpectConsistentSizes(t.output);
  auto tkhd = Find(t.output, {"moov", "trak", "tkhd"});
  ASSERT_TRUE(tkhd);
  // In a version 0 'tkhd' the width is at byte 84 of the atom and the height at 88, both in 16.16
  // fixed point.
  EXPECT_EQ(Big32(t.output, tkhd->offset + 84), 176u << 16);
  EXPECT_EQ(Big32(t.output, tkhd->offset + 88), 144u << 16);
  auto out = Find(t.output, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size, stsd.Build().size() + 4) << "the grown entry is counted";
}

// ---- real files

std::optional<Bytes> ReadMedia(const std::string& name) {
  // No value means that the file could not be opened, which lets a test be skipped where the media
  // are absent; an empty file would give an empty vector instead.
  std::ifstream in(std::string(LV_SHARED_MEDIA_DIR) + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The first video entry of a file, run through the handler.
std::optional<Bytes> TranslatedFileEntry(const std::string& name, Handled* run) {
  // No value means the file is absent and the caller should skip. An empty entry means the file
  // was there but failed a check, which is already recorded. The handler type is always 'vide' and
  // is not read from the file, so the file's 'stsd' must be that of a video track.
  std::optional<Bytes> file = ReadMedia(name);
  if (!file) return std::nullopt;
  auto stsd = Find(*file, {"moov", "trak", "mdia", "minf", "stbl", "stsd"});
  if (!stsd) {
    ADD_FAILURE() << name << " has no stsd";
    return Bytes{};
  }
  *run = Translated("vide"_4cc, BytesOf(*file, *stsd));
  std::vector<Bytes> entries = EntriesOf(*run);
  if (entries.size() != 1) {
    ADD_FAILURE() << name << ": one entry expected";
    return Bytes{};
  }
  return entries[0];
}

// Whether the extension atoms after the fixed part fill the entry exactly decides whether the
// host's 32-bit terminator is added; a size below an atom header ends the walk.
TEST(VideoEntryLayout, ExtensionsFillTheEntryOnlyAsWholeAtoms) {
  auto entry = [](const Bytes& extensions) {
    // No colour table: the extensions follow the 86-byte fixed part.
    return Box("mp4v").Zeros(76).U16(0xFFFF).Raw(extensions).Build();
  };
  // hasExtensions asks only for 8 bytes after the fixed part, whatever they hold. fillsExactly
  // needs a walk of whole atoms that ends on the last byte: a 12-byte 'esds' that claims 13 fails.
  // So does a size of 4 before a 12-byte 'free', although stepping by 4 and then 12 would land
  // exactly on the end.
  const struct {
    std::string name;
    Bytes entry;
    bool hasExtensions, fillsExactly;
  } cases[] = {
      {"one atom to the end", entry(Box("esds").Zeros(4).Build()), true, true},
      {"two atoms to the end", entry(Concat({Box("esds").Build(), Box("btrt").Zeros(12).Build()})),
       true, true},
      {"the host's terminator after them", entry(Concat({Box("esds").Build(), Bytes(4, 0)})), true,
       false},
      {"an atom past the entry", entry(Box("esds").Zeros(4).DeclaredSize(13).Build()), true, false},
      {"a size of 0", entry(Box("esds").Zeros(4).DeclaredSize(0).Build()), true, false},
      {"a size below a header that would step to the end",
       entry(Concat({Big32(4), Box("free").Zeros(4).Build()})), true, false},
      {"no room for an atom", entry(Bytes(7, 0)), false, false},
      {"just the fixed part", entry({}), false, false},
  };
  for (const auto& c : cases) {
    lv::VideoExtensionLayout layout =
        lv::MeasureVideoExtensions(lv::ByteCursor(c.entry.data(), c.entry.size()));
    EXPECT_EQ(layout.hasExtensions, c.hasExtensions) << c.name;
    EXPECT_EQ(layout.fillsExactly, c.fillsExactly) << c.name;
  }
}

TEST(SampleDescriptionsOfRealFiles, Mpeg4Visual) {
  Handled run;
  std::optional<Bytes> out =
      TranslatedFileEntry("bbb_sunflower_QCIF_30fps_mp4v_noaudio_1f.mp4", &run);
  if (!out) GTEST_SKIP() << "no shared media";
  ASSERT_GE(out->size(), 86u);
  EXPECT_EQ(Big16(*out, 32), 176);
  EXPECT_EQ(Big16(*out, 34), 144);
  EXPECT_EQ(run.width, 176 << 16);
  EXPECT_EQ(run.height, 144 << 16);
  Extensions ext = ExtensionsOf(*out);
  EXPECT_TRUE(ext.terminated);
  EXPECT_EQ(OfType(ext, "esds").size(), 1u);
  // A sound configuration must be read without a single warning.
  EXPECT_TRUE(TakeNoticeCodes().empty());
}

TEST(SampleDescriptionsOfRealFiles, AvcWithTwoColrAndAPasp) {
  Handled run;
  std::optional<Bytes> out = TranslatedFileEntry("video_colr_nclx_two_colr.mp4", &run);
  if (!out) GTEST_SKIP() << "no shared media";
  Extensions ext = ExtensionsOf(*out);
  ASSERT_EQ(OfType(ext, "colr").size(), 1u);
  EXPECT_EQ(OfType(ext, "colr")[0].payload, Nclc(9, 18, 9)) << "the first 'colr' wins";
  EXPECT_EQ(OfType(ext, "pasp").size(), 1u);
  // An extension the translation has no use for, here 'btrt', must survive the removal of the
  // second 'colr'.
  EXPECT_EQ(OfType(ext, "btrt").size(), 1u);
  EXPECT_TRUE(ext.terminated);
}

TEST(SampleDescriptionsOfRealFiles, AvcWithASampleAspect) {
  Handled run;
  std::optional<Bytes> out = TranslatedFileEntry("h264_white_frame_sar_16_9.mp4", &run);
  if (!out) GTEST_SKIP() << "no shared media";
  ExpectHostFixes(*out);
  Extensions ext = ExtensionsOf(*out);
  ASSERT_EQ(OfType(ext, "pasp").size(), 1u);
  EXPECT_EQ(OfType(ext, "pasp")[0].payload, Spacing(16, 9));
  EXPECT_EQ(run.width, 640 << 16);
  EXPECT_EQ(run.height, 480 << 16);
}

TEST(SampleDescriptionsOfRealFiles, H263) {
  Handled run;
  std::optional<Bytes> out =
      TranslatedFileEntry("bbb_sunflower_QCIF_30fps_h263_noaudio_1f.3gp", &run);
  if (!out) GTEST_SKIP() << "no shared media";
  EXPECT_EQ(NameOf(Big32(*out, 4)), "h263");
  Extensions ext = ExtensionsOf(*out);
  ASSERT_EQ(ext.atoms.size(), 1u) << "only the 'd263' is carried over";
  EXPECT_EQ(ext.atoms[0].type, "d263");
  EXPECT_EQ(ext.atoms[0].payload, (Bytes{'F', 'F', 'M', 'P', 0, 10, 0}));
  EXPECT_EQ(run.width, 176 << 16);
  EXPECT_EQ(run.height, 144 << 16);
}

// Every track's 'stsd' of a file, run through the handler with the track's handler type.
std::vector<Handled> TranslatedFileTracks(const std::string& name) {
  // Runs each track that has both a 'hdlr' and an 'stsd'; others are passed over. The result is
  // empty when the file is absent or has no 'moov', and the caller skips in both cases.
  std::optional<Bytes> file = ReadMedia(name);
  std::vector<Handled> tracks;
  if (!file) return tracks;
  auto moov = Find(*file, {"moov"});
  if (!moov) return tracks;
  for (const AtomView& trak : ChildrenOf(*file, *moov)) {
    if (trak.type != "trak") continue;
    // The track is copied out, so the offsets found next count from the start of the copy and must
    // be used with it, not with the file.
    Bytes track = BytesOf(*file, trak);
    auto hdlr = Find(track, {"trak", "mdia", "hdlr"});
    auto stsd = Find(track, {"trak", "mdia", "minf", "stbl", "stsd"});
    if (!hdlr || !stsd) continue;
    // The handler type is at byte 16 of the 'hdlr': 8 bytes of header, 4 of version and flags and
    // 4 of another field come first.
    tracks.push_back(Translated(Big32(track, hdlr->offset + 16), BytesOf(track, *stsd)));
  }
  return tracks;
}

TEST(SampleDescriptionsOfRealFiles, AmrAndH263OfAPhone) {
  std::vector<Handled> amrOnly = TranslatedFileTracks("amr_nb_1f.3gp");
  std::vector<Handled> phone = TranslatedFileTracks("MOV00006.3gp");
  if (amrOnly.empty() || phone.empty()) GTEST_SKIP() << "no shared media";
  ASSERT_EQ(amrOnly.size(), 1u);
  std::vector<Bytes> amr = EntriesOf(amrOnly[0]);
  ASSERT_EQ(amr.size(), 1u);
  ASSERT_EQ(amr[0].size(), 92u);
  EXPECT_EQ(NameOf(Big32(amr[0], 4)), "samr");
  EXPECT_EQ(Bytes(amr[0].begin() + 74, amr[0].begin() + 84),
            (Bytes{'F', 'F', 'M', 'P', 0, 0x81, 0xFF, 0, 1, 0}))
      << "the file's 'damr' payload, then a zero";

  std::vector<std::string> formats;
  for (const Handled& track : phone)
    for (const Bytes& entry : EntriesOf(track)) formats.push_back(NameOf(Big32(entry, 4)));
  // Sorted, so that the test does not depend on which track the file stores first.
  std::sort(formats.begin(), formats.end());
  EXPECT_EQ(formats, (std::vector<std::string>{"h263", "samr"}));
}

}  // namespace
