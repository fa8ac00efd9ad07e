// The bytes of 'tx3g' sample descriptions and of text samples with their modifier boxes
// (3GPP TS 26.245), and text samples added to a text media.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/HostResources.h"
#include "platform/movie/Movie.h"
#include "tests/support/BoxBuilder.h"
#include "tests/support/ComponentHarness.h"
#include "timedtext/BoxBytes.h"
#include "timedtext/TeXmlImportState.h"
#include "timedtext/TextSampleEncoding.h"

namespace {

using namespace lv::fourcc_literals;
using Bytes = std::vector<uint8_t>;
using lvtest::B;
using lvtest::Big16;
using lvtest::Big32;
using lvtest::BoxOf;

// Compares the bytes that the lv encoding functions produce with bytes assembled by hand. Small
// helpers build the expected side: Native for the host's byte order, Big16, Big32 and BigRun for
// big-endian values, BoxOf for a box, all joined with operator+. The first tests take the
// functions one by one, from descriptions and text to modifier parts and whole samples;
// AddTextSampleTest then passes a filled state through AddTextSample into a media and reads the
// samples back. Handles made on the way belong to the fixture, which releases them in TearDown.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
template <class T>
Bytes Native(T value) {
  Bytes out(sizeof value);
  std::memcpy(out.data(), &value, sizeof value);
  return out;
}
Bytes BytesOf(lv::Handle h) {
  auto span = lv::HandleBytes(h);
  return Bytes(span.begin(), span.end());
}
// A big-endian style record as a run table or a 'styl' box holds it.
Bytes BigRun(uint16_t start, uint16_t end, uint16_t font, uint8_t face, uint8_t size,
             lv::RGBAColor c) {
  // A run takes 12 bytes: three 16-bit fields, face, size and four colour bytes, in the field
  // order of StyleRecord.
  return Big16(start) + Big16(end) + Big16(font) +
         Bytes{face, size, c.red, c.green, c.blue, c.alpha};
}

class TextSampleEncoding : public ::testing::Test {
 protected:
  void SetUp() override { lvtest::RegisterPlugin(); }
  void TearDown() override {
    for (lv::Handle h : handles) lv::HostReleaseHandle(h);
  }
  // A handle the test releases.
  lv::Handle& Owned() { return handles.emplace_back(nullptr); }
  // Owned returns a reference into this vector, and the next Owned call may move the elements and
  // leave it dangling. Finish with one reference, or copy the handle out with back(), before
  // asking for another.
  std::vector<lv::Handle> handles;
};

TEST_F(TextSampleEncoding, DescriptionFixedFieldsAreNativeAndTheFontTableBigEndian) {
  lv::TextDescriptionRecord fixed{};
  fixed.displayFlags = 0xE0;
  fixed.horizontalJustification = lv::kJustifyCenter;
  fixed.verticalJustification = lv::kJustifyRightOrBottom;
  fixed.backgroundColor = {0x10, 0x20, 0x30, 0x40};
  fixed.defaultTextBox = {1, 2, 3, 4};
  fixed.defaultStyle = {0, 0, 7, lv::kFaceBold, 24, {0xAA, 0xBB, 0xCC, 0xDD}};
  fixed.dataRefIndex = 9;  // always 1
  fixed.reserved[2] = 5;   // always 0
  Bytes fonts;
  ASSERT_TRUE(lv::AppendFontEntry(fonts, 1, "Serif"));
  ASSERT_TRUE(lv::AppendFontEntry(fonts, 0x0203, ""));

  // The size adds up as 46 fixed bytes, 8 for the box header, 2 for the font count, 8 for "Serif"
  // (id 2, length 1, name 5) and 3 for the nameless font: 67.
  Bytes expected =
      Native<int32_t>(46 + 8 + 2 + 8 + 3) + Native<uint32_t>("tx3g"_4cc) + Bytes(6, 0) +
      Native<int16_t>(1) + Native<uint32_t>(0xE0) + Bytes{1, 0xFF} + Bytes{0x10, 0x20, 0x30, 0x40} +
      Native<int16_t>(1) + Native<int16_t>(2) + Native<int16_t>(3) + Native<int16_t>(4) +
      Native<uint16_t>(0) + Native<uint16_t>(0) + Native<uint16_t>(7) +
      Bytes{1, 24, 0xAA, 0xBB, 0xCC, 0xDD} +
      BoxOf("ftab", Big16(2) + Big16(1) + Bytes{5} + B("Serif") + Big16(0x0203) + Bytes{0});
  EXPECT_EQ(lv::EncodeTextDescription(fixed, fonts), expected);

  lv::Handle& h = Owned();
  ASSERT_EQ(lv::NewTextDescription(fixed, fonts, &h), 0);
  EXPECT_EQ(BytesOf(h), expected);
}

TEST_F(TextSampleEncoding, DescriptionWithoutFontsCarriesAnEmptyFontTable) {
  Bytes description = lv::EncodeTextDescription(lv::TextDescriptionRecord{}, {});
  // The fixed 46 bytes are followed by a font box of 8 + 2 bytes whose count is 0.
  ASSERT_EQ(description.size(), 56u);
  EXPECT_EQ(Bytes(description.begin(), description.begin() + 4), Native<int32_t>(56));
  EXPECT_EQ(Bytes(description.begin() + 46, description.end()), BoxOf("ftab", Big16(0)));
}

// AppendFontEntry keeps the count at the front itself, so an empty vector turns into count 1, id
// 3, length 255 and 255 letters; the other 45 are dropped.
TEST_F(TextSampleEncoding, FontNamesAreCutToTheirLengthByte) {
  Bytes fonts;
  ASSERT_TRUE(lv::AppendFontEntry(fonts, 3, std::string(300, 'n')));
  EXPECT_EQ(fonts, Big16(1) + Big16(3) + Bytes{255} + Bytes(255, 'n'));
}

struct TextCase {
  const char* name;
  std::vector<std::string> pieces;  // UTF-8
  lv::SampleTextForm form;
  Bytes expected;
  // One count for each piece, in the units that marker positions use: characters for UTF-8, code
  // units for UTF-16.
  std::vector<int32_t> characters;
};

TEST_F(TextSampleEncoding, SampleTextInBothForms) {
  // The pieces of a case go into one handle: the byte-order mark is written once, and an empty
  // piece adds no text and counts 0. The three UTF-8 pieces hold 3, 0 and 4 bytes, which gives
  // length 7, yet count 2, 0 and 2.
  const TextCase cases[] = {
      {"ascii utf8", {"Hello"}, lv::SampleTextForm::kUtf8, Big16(5) + B("Hello"), {5}},
      {"ascii utf16",
       {"Hello"},
       lv::SampleTextForm::kUtf16,
       Big16(12) + Bytes{0xFE, 0xFF, 0, 'H', 0, 'e', 0, 'l', 0, 'l', 0, 'o'},
       {5}},
      {"pieces utf8",
       {"h\xC3\xA9", "", "\xE2\x82\xAC!"},
       lv::SampleTextForm::kUtf8,
       Big16(7) + B("h\xC3\xA9\xE2\x82\xAC!"),
       {2, 0, 2}},
      // A character outside the basic plane takes two UTF-16 code units.
      {"pieces utf16",
       {"\xC3\xA9", "\xF0\x9F\x98\x80"},
       lv::SampleTextForm::kUtf16,
       Big16(8) + Bytes{0xFE, 0xFF, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00},
       {1, 2}},
      {"utf8 emoji",
       {"\xF0\x9F\x98\x80"},
       lv::SampleTextForm::kUtf8,
       Big16(4) + B("\xF0\x9F\x98\x80"),
       {1}},
      {"empty utf16", {""}, lv::SampleTextForm::kUtf16, Big16(2) + Bytes{0xFE, 0xFF}, {0}},
  };
  for (const TextCase& c : cases) {
    lv::Handle& text = Owned();
    std::vector<int32_t> characters;
    for (const std::string& piece : c.pieces) {
      // Starting from -1 exposes a call that leaves the count unset.
      int32_t count = -1;
      ASSERT_EQ(lv::AppendSampleText(&text, B(piece), c.form, &count), 0) << c.name;
      characters.push_back(count);
    }
    ASSERT_EQ(lv::FinishSampleText(text), 0) << c.name;
    EXPECT_EQ(BytesOf(text), c.expected) << c.name;
    EXPECT_EQ(characters, c.characters) << c.name;
  }
}

TEST_F(TextSampleEncoding, TextBeyondTheLengthFieldIsRefused) {
  lv::Handle& text = Owned();
  // The length field can hold at most 65535, and its own two bytes come on top, which makes 65537.
  ASSERT_EQ(lv::AppendSampleText(&text, Bytes(65535, 'a'), lv::SampleTextForm::kUtf8), 0);
  EXPECT_EQ(lv::FinishSampleText(text), 0);
  EXPECT_EQ(BytesOf(text).size(), 65537u);
  // Finishing does not close the text: another piece can be added, and the limit is met only when
  // FinishSampleText runs again, now on 65536 bytes.
  ASSERT_EQ(lv::AppendSampleText(&text, B("b"), lv::SampleTextForm::kUtf8), 0);
  EXPECT_EQ(lv::FinishSampleText(text), lv::kParamErr);
  EXPECT_EQ(lv::FinishSampleText(nullptr), lv::kParamErr);
  EXPECT_NE(lv::AppendSampleText(&Owned(), B("\xFF\xFE"), lv::SampleTextForm::kUtf8), 0);
}

TEST_F(TextSampleEncoding, ModifierPartsAreBuiltBigEndian) {
  // A run goes in with native fields and is stored big-endian; the count in front grows with each
  // one.
  lv::Handle& runs = Owned();
  ASSERT_EQ(lv::AppendStyleRun(&runs, {0, 3, 1, 2, 12, {1, 2, 3, 4}}), 0);
  ASSERT_EQ(lv::AppendStyleRun(&runs, {3, 0x105, 0x201, 0, 18, {5, 6, 7, 8}}), 0);
  EXPECT_EQ(BytesOf(runs), Big16(2) + BigRun(0, 3, 1, 2, 12, {1, 2, 3, 4}) +
                               BigRun(3, 0x105, 0x201, 0, 18, {5, 6, 7, 8}));

  // The layout is a 4-byte start time, a 2-byte count and 8 bytes an entry: end time, first and
  // last position. AppendKaraokeEntry raises the count and needs the handle that StartKaraoke
  // made, so null is refused.
  lv::Handle& karaoke = Owned();
  ASSERT_EQ(lv::StartKaraoke(&karaoke, 100), 0);
  ASSERT_EQ(lv::AppendKaraokeEntry(karaoke, 150, 0, 2), 0);
  ASSERT_EQ(lv::AppendKaraokeEntry(karaoke, 400, 2, 5), 0);
  EXPECT_EQ(BytesOf(karaoke), Big32(100) + Big16(2) + Big32(150) + Big16(0) + Big16(2) +
                                  Big32(400) + Big16(2) + Big16(5));
  ASSERT_EQ(lv::StartKaraoke(&karaoke, 7), 0);  // starts over
  EXPECT_EQ(BytesOf(karaoke), Big32(7) + Big16(0));
  EXPECT_EQ(lv::AppendKaraokeEntry(nullptr, 1, 0, 1), lv::kParamErr);

  lv::Handle& links = Owned();
  ASSERT_EQ(lv::AppendHrefBox(&links, 1, 4, "a.com", ""), 0);
  // 8 for the header, 2 + 2 for the range, 1 + 5 for the address and 1 for the empty second string
  // make 19.
  EXPECT_EQ(BytesOf(links).size(), 19u);
  // Links are whole boxes set one after another, with no count in front. The second string is cut
  // from 300 to 255 bytes, the most its length byte can hold.
  ASSERT_EQ(lv::AppendHrefBox(&links, 0, 2, "u", std::string(300, 'x')), 0);
  EXPECT_EQ(BytesOf(links), BoxOf("href", Big16(1) + Big16(4) + Bytes{5} + B("a.com") + Bytes{0}) +
                                BoxOf("href", Big16(0) + Big16(2) + Bytes{1} + B("u") + Bytes{255} +
                                                  Bytes(255, 'x')));

  lv::Handle& blinks = Owned();
  ASSERT_EQ(lv::AppendBlinkBox(&blinks, 2, 9), 0);
  EXPECT_EQ(BytesOf(blinks), BoxOf("blnk", Big16(2) + Big16(9)));
}

struct SampleCase {
  const char* name;
  lv::TextSampleModel model;
  Bytes expected;
  // What EncodeTextSample should report through its second argument: true when it wrote an hclr
  // box.
  bool colorWritten;
};

TEST_F(TextSampleEncoding, SamplesCarryTheirBoxesInTheFixedOrder) {
  const Bytes hello = Big16(5) + B("Hello");
  // Each model starts with oneRun, yet no expected sample contains it: two runs make a styl box,
  // while a single run is left to the description, where AddTextSample stores it as the default
  // style.
  const Bytes oneRun = Big16(1) + BigRun(0, 5, 1, 0, 12, {0, 0, 0, 255});
  const Bytes twoRuns =
      Big16(2) + BigRun(0, 2, 1, 1, 12, {0, 0, 0, 255}) + BigRun(2, 5, 2, 4, 20, {9, 9, 9, 9});
  const Bytes karaoke = Big32(100) + Big16(1) + Big32(150) + Big16(0) + Big16(2);
  const Bytes link = BoxOf("href", Big16(0) + Big16(5) + Bytes{5} + B("a.com") + Bytes{0});
  const Bytes blink = BoxOf("blnk", Big16(1) + Big16(3));
  const lv::RGBAColor yellow{255, 255, 0, 255};
  const Bytes hclr = BoxOf("hclr", {255, 255, 0, 255});

  auto model = [&](auto change) {
    lv::TextSampleModel m;
    m.text = hello;
    m.runs = oneRun;
    change(m);
    return m;
  };
  const SampleCase cases[] = {
      {"text only", model([](auto&) {}), hello, false},
      {"two runs", model([&](auto& m) { m.runs = twoRuns; }), hello + BoxOf("styl", twoRuns),
       false},
      {"no text", model([](auto& m) {
         m.text = {};
         m.runs = {};
       }),
       Big16(0), false},
      {"not a key frame", model([&](auto& m) {
         // Without the key frame flag the text and runs are left out, though both are set, and
         // length 0 takes their place; the text box is still written.
         m.keyFrame = false;
         m.runs = twoRuns;
         m.textBox = {10, 20, 30, 40};
       }),
       Big16(0) + BoxOf("tbox", Big16(10) + Big16(20) + Big16(30) + Big16(40)), false},
      {"empty text box", model([](auto& m) {
         // Top and bottom are both 10, so the box has no height and is not written.
         m.textBox = {10, 20, 10, 40};
       }),
       hello, false},
      {"highlight with colour", model([&](auto& m) {
         m.highlightStart = 2;
         m.highlightEnd = 5;
         m.highlightColor = yellow;
         m.highlightColorPending = true;
       }),
       hello + BoxOf("hlit", Big16(2) + Big16(5)) + hclr, true},
      {"highlight without colour", model([](auto& m) {
         m.highlightStart = 2;
         m.highlightEnd = 5;
       }),
       hello + BoxOf("hlit", Big16(2) + Big16(5)), false},
      {"colour waits for a highlight", model([&](auto& m) {
         // A highlight from 3 to 3 is empty, so neither it nor the colour is written, and the
         // false result tells the caller that the colour is still unused.
         m.highlightStart = m.highlightEnd = 3;
         m.highlightColor = yellow;
         m.highlightColorPending = true;
       }),
       hello, false},
      {"karaoke and highlight share one colour", model([&](auto& m) {
         m.highlightStart = 0;
         m.highlightEnd = 1;
         m.highlightColor = yellow;
         m.highlightColorPending = true;
         m.karaoke = karaoke;
       }),
       hello + BoxOf("hlit", Big16(0) + Big16(1)) + hclr + BoxOf("krok", karaoke), true},
      {"karaoke with colour", model([&](auto& m) {
         // With no highlight the colour follows krok; in the case before, it follows hlit and is
         // not repeated after the karaoke.
         m.highlightColor = yellow;
         m.highlightColorPending = true;
         m.karaoke = karaoke;
       }),
       hello + BoxOf("krok", karaoke) + hclr, true},
      {"every modifier", model([&](auto& m) {
         // The order is styl, tbox, hlit, dlay, twrp, krok, then links and blinks, which are whole
         // boxes already and are copied without another header. No colour is pending, so the
         // result is false.
         m.runs = twoRuns;
         m.textBox = {0, 0, 100, 200};
         m.highlightStart = 1;
         m.highlightEnd = 2;
         m.scrollDelay = 0x01020304;
         m.wrap = true;
         m.karaoke = karaoke;
         m.links = link;
         m.blinks = blink;
       }),
       hello + BoxOf("styl", twoRuns) +
           BoxOf("tbox", Big16(0) + Big16(0) + Big16(100) + Big16(200)) +
           BoxOf("hlit", Big16(1) + Big16(2)) + BoxOf("dlay", Big32(0x01020304)) +
           BoxOf("twrp", {1}) + BoxOf("krok", karaoke) + link + blink,
       false},
  };
  for (const SampleCase& c : cases) {
    // Starts as the opposite of the expected answer, so a call that does not set it fails the
    // check.
    bool written = !c.colorWritten;
    EXPECT_EQ(lv::EncodeTextSample(c.model, &written), c.expected) << c.name;
    EXPECT_EQ(written, c.colorWritten) << c.name;
  }
}

// The swap is its own inverse, so one function serves both directions; face, size and colour are
// single bytes and stay as they are.
TEST_F(TextSampleEncoding, StyleRecordsSwapTheirSixteenBitFields) {
  lv::StyleRecord native{0x0102, 0x0304, 0x0506, 7, 8, {9, 10, 11, 12}};
  lv::StyleRecord swapped = lv::SwapStyleRecord(native);
  EXPECT_EQ(swapped, (lv::StyleRecord{0x0201, 0x0403, 0x0605, 7, 8, {9, 10, 11, 12}}));
  EXPECT_EQ(lv::SwapStyleRecord(swapped), native);
}

// A text media of a new movie, and a state holding one sample's parts.
class AddTextSampleTest : public TextSampleEncoding {
 protected:
  void SetUp() override {
    TextSampleEncoding::SetUp();
    track = lv::HostCreateTrack(movie.get(), 320 << 16, 240 << 16, 0);
    ASSERT_NE(track, nullptr);
    media = lv::HostCreateMedia(track, "text"_4cc, 600, nullptr, 0);
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(lv::HostStartMediaEditing(media), 0);
    lv::TextDescriptionRecord fixed{};
    fixed.defaultStyle = {0, 0, 1, 0, 12, {0, 0, 0, 255}};
    ASSERT_EQ(lv::NewTextDescription(fixed, {}, &Owned()), 0);
    // The state only borrows the handle: the fixture's list releases it, so a test must not
    // release what it puts into the state.
    state.description = handles.back();
  }
  Bytes DefaultStyleOf(const Bytes& description) {
    // The default style is the last 12 of the 46 fixed bytes, just ahead of the font box.
    return Bytes(description.begin() + 34, description.begin() + 46);
  }
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::Track track = nullptr;
  lv::Media media = nullptr;
  lv::TeXmlImportState state{};
};

// Both calls share one state. The first writes the text and moves the single run into the
// description, but has no highlight, so the colour waits. The second is no key frame, so it leaves
// out the text still held in the state and writes the text box, the highlight and the colour,
// which clears the flag. It starts at 300, the duration of the first.
TEST_F(AddTextSampleTest, KeyAndNonKeySamplesReachTheMedia) {
  ASSERT_EQ(lv::AppendSampleText(&Owned(), B("Hello"), lv::SampleTextForm::kUtf8), 0);
  state.text = handles.back();
  ASSERT_EQ(lv::FinishSampleText(state.text), 0);
  ASSERT_EQ(lv::AppendStyleRun(&Owned(), {0, 5, 3, 2, 20, {1, 2, 3, 4}}), 0);
  state.runs = handles.back();
  state.highlightColor = {9, 8, 7, 6};
  state.highlightColorPending = 1;

  lv::TimeValue first = -1, second = -1;
  ASSERT_EQ(lv::AddTextSample(&state, media, 300, true, &first), 0);
  EXPECT_EQ(state.highlightColorPending, 1);  // no highlight or karaoke took it yet
  state.textBox = {0, 0, 50, 60};
  state.highlightStart = 1;
  state.highlightEnd = 4;
  ASSERT_EQ(lv::AddTextSample(&state, media, 200, false, &second), 0);
  EXPECT_EQ(state.highlightColorPending, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 300);

  // The single run became the default style, start and end included, in native order.
  const Bytes runAsDefault =
      Native<uint16_t>(0) + Native<uint16_t>(5) + Native<uint16_t>(3) + Bytes{2, 20, 1, 2, 3, 4};
  EXPECT_EQ(DefaultStyleOf(BytesOf(state.description)), runAsDefault);

  std::vector<Bytes> samples;
  std::vector<bool> sync;
  std::vector<int64_t> durations;
  for (const lvp::Sample& s : media->AllSamples()) {
    samples.emplace_back(s.bytes.begin(), s.bytes.end());
    sync.push_back(s.sync);
    durations.push_back(s.duration);
  }
  const Bytes keySample = Big16(5) + B("Hello");
  const Bytes nonKeySample = Big16(0) + BoxOf("tbox", Big16(0) + Big16(0) + Big16(50) + Big16(60)) +
                             BoxOf("hlit", Big16(1) + Big16(4)) + BoxOf("hclr", {9, 8, 7, 6});
  EXPECT_EQ(samples, (std::vector<Bytes>{keySample, nonKeySample}));
  EXPECT_EQ(sync, (std::vector<bool>{true, false}));
  EXPECT_EQ(durations, (std::vector<int64_t>{300, 200}));
  // One description serves both samples, and it is stored with the run already in its default
  // style.
  ASSERT_EQ(media->Descriptions().size(), 1u);
  EXPECT_EQ(media->Descriptions()[0].bytes, BytesOf(state.description));
}

TEST_F(AddTextSampleTest, FailuresAddNothingAndKeepTheColourPending) {
  // The highlight from 0 to 2 could carry the colour, so a flag still at 1 after the failed call
  // shows that the failure did not use it up.
  state.highlightStart = 0;
  state.highlightEnd = 2;
  state.highlightColorPending = 1;
  EXPECT_NE(lv::AddTextSample(&state, nullptr, 300, true, nullptr), 0);
  EXPECT_EQ(state.highlightColorPending, 1);
  lv::TeXmlImportState noDescription{};
  EXPECT_EQ(lv::AddTextSample(&noDescription, media, 300, true, nullptr), lv::kParamErr);
  int added = 0;
  for (const lvp::Sample& s : media->AllSamples()) added += s.size > 0;
  EXPECT_EQ(added, 0);
}

}  // namespace
