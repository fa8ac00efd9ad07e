// The MPEG-4 visual header parser on configurations written bit by bit: the picture size of
// the first video object layer, the tools it refuses and the warnings that name them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostResources.h"
#include "tests/support/ComponentHarness.h"
#include "tests/translate/SampleEntryFixtures.h"
#include "translate/VisualHeader.h"

namespace {

using namespace lvtest;
using Codes = std::vector<int32_t>;

struct Read {
  lv::OSErr error;
  uint16_t width, height;
  Codes warnings;
};

// The defaults 11 and 22 match no size that the configurations here carry, so finding them
// afterwards shows that the parser stored nothing.
Read Dimensions(const Bytes& config, uint16_t width = 11, uint16_t height = 22) {
  lv::UniqueHandle h(HandleOf(config));
  Read r{};
  r.width = width;
  r.height = height;
  r.error = lv::ReadVisualDimensions(h.get(), WarningTarget(), &r.width, &r.height);
  // Several tests read many configurations in a loop without clearing notices in between. They
  // rely on each read taking its own codes away here.
  r.warnings = TakeNoticeCodes();
  return r;
}

// The parser reports through the plug-in's notices, so each test needs the plug-in registered and
// starts with no notices pending.
class VisualHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPlugin();
    lvp::ClearNotices();
  }
};

TEST_F(VisualHeaderTest, ReadsTheRectangularLayersSize) {
  // The unchanged configuration gives 352 by 288 without warnings. The other tests start from it
  // and alter one thing, so when they fail this one tells whether the base itself still reads.
  Read r = Dimensions(VisualConfig());
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.width, 352);
  EXPECT_EQ(r.height, 288);
  EXPECT_TRUE(r.warnings.empty());
}

TEST_F(VisualHeaderTest, UnknownProfilesOnlyWarn) {
  const struct {
    uint8_t profile;
    // An unlisted profile costs one warning, -18, and the size is still read. 0xF5 and 0xF6 lie on
    // either side of a limit.
    Codes warnings;
  } cases[] = {{0x01, {}}, {0x08, {}}, {0xF0, {}}, {0xF5, {}}, {0x11, {-18}}, {0xF6, {-18}}};
  for (const auto& c : cases) {
    Read r = Dimensions(VisualConfig({}, c.profile));
    EXPECT_EQ(r.error, 0) << int(c.profile);
    EXPECT_EQ(r.width, 352) << int(c.profile);
    EXPECT_EQ(r.height, 288) << int(c.profile);
    EXPECT_EQ(r.warnings, c.warnings) << int(c.profile);
  }
}

// The fixed increment takes as many bits as resolution - 1 needs; a wrong count would shift
// the size fields that follow it.
TEST_F(VisualHeaderTest, FixedRateIncrementTakesTheBitsItsResolutionNeeds) {
  // Resolution 30000 needs room for 29999, which is 15 bits. For 16 the largest value is 15 and 4
  // bits do, where counting from 16 itself would give 5. Resolution 1 leaves only the value 0 but
  // still takes one bit.
  const struct {
    uint16_t resolution;
    int bits;
  } cases[] = {{16, 4}, {30000, 15}, {1, 1}, {2, 1}, {25, 5}, {65535, 16}};
  for (const auto& c : cases) {
    LayerFields layer;
    layer.resolution = c.resolution;
    layer.fixedRate = true;
    layer.incrementBits = c.bits;
    layer.width = 176;
    layer.height = 144;
    Read r = Dimensions(VisualConfig(layer));
    EXPECT_EQ(r.error, 0) << c.resolution;
    EXPECT_EQ(r.width, 176) << c.resolution;
    EXPECT_EQ(r.height, 144) << c.resolution;
  }
}

TEST_F(VisualHeaderTest, SkipsOptionalHeaderParts) {
  // Each layer switches on one optional part that lies before the size fields. Skipping a bit too
  // many or too few there would yield something other than 640 by 480.
  LayerFields extendedAspect, vbv, complexity0, complexity1, complexityOther, partitioned, version2,
      anyVersion;
  extendedAspect.aspect = 15;
  vbv.controlParameters = vbv.vbvParameters = true;
  complexity0.complexityDisable = false;
  complexity1.complexityDisable = false;
  complexity1.complexityMethod = 1;
  complexityOther.complexityDisable = false;
  complexityOther.complexityMethod = 2;
  partitioned.dataPartitioned = true;
  version2.identifier = true;
  version2.version = 2;
  const LayerFields layers[] = {extendedAspect,  vbv,         complexity0, complexity1,
                                complexityOther, partitioned, version2};
  // The loop copies each layer because the array is const and the size is set on the copy.
  for (LayerFields layer : layers) {
    layer.width = 640;
    layer.height = 480;
    Read r = Dimensions(VisualConfig(layer));
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.width, 640);
    EXPECT_EQ(r.height, 480);
    EXPECT_TRUE(r.warnings.empty());
  }
}

TEST_F(VisualHeaderTest, UserDataAndGroupsOfVopsArePassedOver) {
  // Twenty bits end in the middle of a byte, while the next start code has to begin on a byte
  // boundary; the stuffing fills the gap.
  Bytes group = BitWriter().StartCode(0xB3).Bits(0x12345, 20).Stuff().Build();
  // User data is tried between the sequence header and the visual object and again, behind a group
  // header, just before the layer.
  const Bytes configs[] = {
      Concat({SequenceHeader(3), UserData("Lavc58"), VisualObject(), VideoObjectLayer({})}),
      Concat({SequenceHeader(3), VisualObject(), group, UserData("x"), VideoObjectLayer({})}),
      Concat({VisualObject(), VideoObjectLayer({})}),  // no sequence header
  };
  for (const Bytes& config : configs) {
    Read r = Dimensions(config);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.width, 352);
    EXPECT_EQ(r.height, 288);
    EXPECT_TRUE(r.warnings.empty());
  }
}

// User data right after the visual object header ends that header: its type is not checked.
TEST_F(VisualHeaderTest, UserDataAfterTheVisualObjectEndsItsChecks) {
  VisualObjectFields still;
  // With a complete header, object type 2 is refused with the codes -3 and -4. Here the same type
  // has to pass.
  still.type = 2;
  Bytes header = VisualObject(still);
  header.resize(header.size() - 4);  // without the video object start code
  // The start code cut off above is put back after the user data, so the layer still follows a
  // video object.
  Bytes config = Concat({SequenceHeader(3), header, UserData("u"),
                         BitWriter().StartCode(0x00).Build(), VideoObjectLayer({})});
  Read r = Dimensions(config);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.width, 352);
}

TEST_F(VisualHeaderTest, UnexpectedStartCodesWarnAndParsingGoesOn) {
  // The stray start code 0xB6 brings one byte of payload, which also has to be skipped before the
  // visual object is found.
  Bytes config = Concat({SequenceHeader(3), BitWriter().StartCode(0xB6).Bits(0xFF, 8).Build(),
                         VisualObject(), VideoObjectLayer({})});
  Read r = Dimensions(config);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.width, 352);
  EXPECT_EQ(r.warnings, (Codes{-6}));
}

TEST_F(VisualHeaderTest, ReservedSignalValuesWarnOncePerField) {
  // The last three numbers of a row are primaries, transfer and matrix, and the third value of a
  // row is the video format. Each field warns for itself: the third row has 0, 3 and 8 in reserved
  // places and gives three codes, while the fourth has format 7, primaries 9 and transfer 11
  // reserved and a valid matrix 2.
  const struct {
    VisualObjectFields object;
    Codes warnings;
  } cases[] = {
      {{1, true, 5, true, 1, 1, 1}, {}},
      {{1, true, 6, false, 0, 0, 0}, {-19}},           // format 6; no colour description read
      {{1, true, 5, true, 0, 3, 8}, {-19, -19, -19}},  // primaries, transfer, matrix
      {{1, true, 7, true, 9, 11, 2}, {-19, -19, -19}},
      {{1, true, 2, true, 8, 10, 7}, {}},  // the last values before the reserved ones
  };
  for (const auto& c : cases) {
    Bytes config = Concat({SequenceHeader(3), VisualObject(c.object), VideoObjectLayer({})});
    Read r = Dimensions(config);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.width, 352);
    EXPECT_EQ(r.warnings, c.warnings);
  }
}

// Version 5 gives the code -20, yet the fields behind it are read as usual and the size comes out
// right.
TEST_F(VisualHeaderTest, LayerVersionOutsideOneAndTwoOnlyWarns) {
  LayerFields layer;
  layer.identifier = true;
  layer.version = 5;
  Read r = Dimensions(VisualConfig(layer));
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.width, 352);
  EXPECT_EQ(r.warnings, (Codes{-20}));
}

TEST_F(VisualHeaderTest, BinaryShapeGivesNoSize) {
  LayerFields layer;
  layer.shape = 1;
  // A layer of shape 1 succeeds without a size, so the caller's own 320 by 240 has to come back
  // untouched. A caller cannot tell from the result code that nothing was read.
  Read r = Dimensions(VisualConfig(layer), 320, 240);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.width, 320);
  EXPECT_EQ(r.height, 240);
  EXPECT_TRUE(r.warnings.empty());
}

// A configuration that must fail, with the complete list of codes it raises in order.
struct Refused {
  const char* name;
  Bytes config;
  Codes warnings;
};

// Builds a layer that differs from the default in what the function changes. A lambda without
// captures converts to the plain function pointer, so a table row can state its change in place.
LayerFields Layer(void (*change)(LayerFields&)) {
  LayerFields f;
  change(f);
  return f;
}
// The same for a version 2 layer. The version is set first, so the change is applied to a header
// that already has the version 2 fields.
LayerFields Version2(void (*change)(LayerFields&)) {
  LayerFields f;
  f.identifier = true;
  f.version = 2;
  change(f);
  return f;
}

// Every refusal raises -3 first and then the code that names the tool, except quarter sample,
// which raises -3 alone.
TEST_F(VisualHeaderTest, RefusesToolsItCannotPresent) {
  VisualObjectFields still;
  still.type = 2;
  // The short header has no start code: 0x20 in 22 bits comes out as the bytes 00 00 80, where a
  // start code would begin 00 00 01. The three parts add up to 64 bits, so the data ends on a
  // whole byte.
  Bytes shortHeader = Concat({SequenceHeader(8), VisualObject(),
                              BitWriter().Bits(0x20, 22).Bits(0, 10).Bits(0, 32).Build()});
  const Refused cases[] = {
      {"fine granularity scalable",
       VisualConfig(Layer([](LayerFields& f) { f.objectType = 0x12; })),
       {-3, -7}},
      {"grayscale, version 2",
       VisualConfig(Version2([](LayerFields& f) { f.shape = 3; })),
       {-3, -8}},
      {"grayscale, version 1", VisualConfig(Layer([](LayerFields& f) { f.shape = 3; })), {-3, -8}},
      {"binary only", VisualConfig(Layer([](LayerFields& f) { f.shape = 2; })), {-3, -8}},
      {"interlaced", VisualConfig(Layer([](LayerFields& f) { f.interlaced = true; })), {-3, -9}},
      {"overlapped motion",
       VisualConfig(Layer([](LayerFields& f) { f.obmcDisable = false; })),
       {-3, -10}},
      {"sprites", VisualConfig(Layer([](LayerFields& f) { f.sprite = 1; })), {-3, -11}},
      {"sprites, version 2",
       VisualConfig(Version2([](LayerFields& f) { f.sprite = 2; })),
       {-3, -11}},
      {"shape-adaptive DCT",
       VisualConfig(Version2([](LayerFields& f) {
         // The shape-adaptive flag is present only in layers that are not rectangular, so the
         // shape has to change with it. Shape 1 by itself is accepted, which leaves the flag as
         // the reason for the refusal.
         f.shape = 1;
         f.sadctDisable = false;
       })),
       {-3, -12}},
      {"not 8 bit", VisualConfig(Layer([](LayerFields& f) { f.not8Bit = true; })), {-3, -13}},
      {"quantisation type",
       VisualConfig(Layer([](LayerFields& f) { f.quantType = true; })),
       {-3, -14}},
      {"quarter sample",
       VisualConfig(Version2([](LayerFields& f) { f.quarterSample = true; })),
       {-3}},
      {"new prediction",
       VisualConfig(Version2([](LayerFields& f) { f.newpred = true; })),
       {-3, -15}},
      {"reduced resolution",
       VisualConfig(Version2([](LayerFields& f) { f.reducedResolution = true; })),
       {-3, -16}},
      {"scalability", VisualConfig(Layer([](LayerFields& f) { f.scalability = true; })), {-3, -17}},
      {"still texture object",
       Concat({SequenceHeader(3), VisualObject(still), VideoObjectLayer({})}),
       {-3, -4}},
      {"short video header", shortHeader, {-3, -5}},
  };
  for (const Refused& c : cases) {
    Read r = Dimensions(c.config);
    EXPECT_EQ(r.error, lv::kInvalidMovie) << c.name;
    EXPECT_EQ(r.warnings, c.warnings) << c.name;
    EXPECT_EQ(r.width, 11) << c.name << ": nothing stored";
  }
}

// These fail with the same error as refused tools, but the first code is -1 instead of -3. The
// codes thus tell damaged data from a tool that is not supported.
TEST_F(VisualHeaderTest, MalformedConfigurationsFailAsSuch) {
  Bytes withUserData = Concat({SequenceHeader(3), UserData("never ends")});
  Bytes cutInWidth = VideoObjectLayer({});
  // Ten bytes are the four of the start code and 48 bits of header. A 13-bit width that begins at
  // bit 37 runs past them.
  cutInWidth.resize(10);  // the width starts in bit 37 of the layer header
  Bytes layerStart = VideoObjectLayer({});
  // Leaves the start code and a single byte of the layer, so the data runs out far ahead of the
  // size.
  layerStart.resize(5);
  const Refused cases[] = {
      {"random bytes", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x00, 0x00}, {-1, -6}},
      {"empty", {}, {-1, -6}},
      {"no video object layer", Concat({SequenceHeader(3), VisualObject()}), {-1, -6}},
      {"unterminated user data", withUserData, {-1, -6}},
      {"layer cut in its width", Concat({SequenceHeader(3), VisualObject(), cutInWidth}), {-1, -6}},
      {"layer cut in its first byte",
       Concat({SequenceHeader(3), VisualObject(), layerStart}),
       {-1, -6}},
      {"sequence header cut", {0x00, 0x00, 0x01, 0xB0}, {-1, -6}},
  };
  for (const Refused& c : cases) {
    Read r = Dimensions(c.config);
    EXPECT_EQ(r.error, lv::kInvalidMovie) << c.name;
    EXPECT_EQ(r.warnings, c.warnings) << c.name;
  }
}

}  // namespace
