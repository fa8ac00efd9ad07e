// The readers of TeXML attribute values: tables of text and the value each must give.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/HostOperations.h"
#include "tests/platform/math/MatrixTesting.h"
#include "tests/support/ComponentHarness.h"
#include "timedtext/ValueParsers.h"

namespace lv {
// The printers live in lv so that googletest finds them by the argument's type when a comparison
// fails. Components are cast to int because a byte would be streamed as a character.
std::ostream& operator<<(std::ostream& out, const RGBAColor& c) {
  return out << int(c.red) << "," << int(c.green) << "," << int(c.blue) << "," << int(c.alpha);
}
std::ostream& operator<<(std::ostream& out, const StyleRecord& s) {
  return out << "font " << s.fontID << " face " << int(s.faceFlags) << " size " << int(s.fontSize)
             << " colour " << s.textColor << " range " << s.startChar << "-" << s.endChar;
}
std::ostream& operator<<(std::ostream& out, const RGB16Color& c) {
  return out << std::hex << c.red << "," << c.green << "," << c.blue;
}
}  // namespace lv

namespace {

using matrixtest::kFractOne;
using matrixtest::kOne;
using matrixtest::Matrix;
using matrixtest::SameMatrix;

class ValueParsers : public ::testing::Test {
 protected:
  void SetUp() override { lvtest::RegisterPlugin(); }
};

int32_t Length(const char* text) {
  return int32_t(std::strlen(text));
}

// The character range is 0 to 0 because a style string says nothing of it.
lv::StyleRecord Style(uint16_t font, uint8_t face, uint8_t size, lv::RGBAColor color) {
  return lv::StyleRecord{0, 0, font, face, size, color};
}
// Black is the colour a style has until a color entry is read; white is what ParseColor gives for
// text it cannot read.
constexpr lv::RGBAColor kOpaqueBlack{0, 0, 0, 255};
constexpr lv::RGBAColor kOpaqueWhite{255, 255, 255, 255};

TEST_F(ValueParsers, StyleStrings) {
  struct Case {
    const char* text;
    lv::StyleRecord expected;
  };
  // An overlong number is not the same as a missing one: sixteen digits give size 12, no digits
  // give 0. The face byte gathers bits, bold 1, italic 2 and underline 4, so the three together
  // are 7, and a later normal does not take bold away again. Size and font do change with a
  // repeated entry: 10 then 20 gives 20. An entry without its closing brace is ignored.
  const Case cases[] = {
      {"", Style(0, 0, 0, kOpaqueBlack)},
      {"{font-table: 1}{color: 100%, 0%, 0%, 100%}", Style(1, 0, 0, {255, 0, 0, 255})},
      {"{font-style: italic}{font-weight: bold}{text-decoration: underline}",
       Style(0, 7, 0, kOpaqueBlack)},
      {"{ font-size: 24}", Style(0, 0, 0, kOpaqueBlack)},  // no blank before the keyword
      {"{font-size:24}", Style(0, 0, 24, kOpaqueBlack)},
      {"{font-size: 300}", Style(0, 0, 44, kOpaqueBlack)},  // low 8 bits
      {"{font-size: 24}{color: 50%, 50%, 50%", Style(0, 0, 24, kOpaqueBlack)},
      {"{font-size: 1234567890123456}", Style(0, 0, 12, kOpaqueBlack)},  // sixteen digits
      {"{font-table: 1234567890123456}", Style(0, 0, 0, kOpaqueBlack)},
      // Fifteen digits are read; the host holds the number at its largest value.
      {"{font-size: 123456789012345}{font-table: 000000000000007}",
       Style(7, 0, 0xFF, kOpaqueBlack)},
      {"{font-size: }", Style(0, 0, 0, kOpaqueBlack)},
      {"{font-size: \t\r\n 9px}", Style(0, 0, 9, kOpaqueBlack)},
      {"{font-weight: bold}{font-weight: normal}", Style(0, 1, 0, kOpaqueBlack)},
      {"{font-style: oblique}{font-weight:bold}", Style(0, 1, 0, kOpaqueBlack)},
      {"{font-size: 10}{font-size: 20}{font-table: 3}{font-table: 4}",
       Style(4, 0, 20, kOpaqueBlack)},
      {"{line-height: 30}{text-align: center}", Style(0, 0, 0, kOpaqueBlack)},
      {"before {font-size: 9} between {font-table: 2} after", Style(2, 0, 9, kOpaqueBlack)},
      {"{color: #FFFF00000000FFFF}", Style(0, 0, 0, {255, 0, 0, 255})},
      {"{color: blue}", Style(0, 0, 0, kOpaqueWhite)},
      {"{backgroundcolor: 0%, 0%, 0%}", Style(0, 0, 0, kOpaqueBlack)},
      {"{unknown: 5}{font-size: 5}", Style(0, 0, 5, kOpaqueBlack)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lv::ParseStyleString(c.text, Length(c.text)), c.expected) << c.text;
}

TEST_F(ValueParsers, StyleStringStopsAtItsLength) {
  const char* text = "{font-size: 12}{font-table: 5}";
  // The first entry is exactly 15 characters long, so the second must go unread although it
  // follows in memory.
  EXPECT_EQ(lv::ParseStyleString(text, 15), Style(0, 0, 12, kOpaqueBlack));
  EXPECT_EQ(lv::ParseStyleString(text, 29), Style(0, 0, 12, kOpaqueBlack));  // no closing brace
  EXPECT_EQ(lv::ParseStyleString(nullptr, 10), Style(0, 0, 0, kOpaqueBlack));
}

TEST_F(ValueParsers, BackgroundColourGoesOnlyWhereTheCallerAsks) {
  const char* text = "{backgroundcolor: 0%, 50%, 0%, 0%}{color: 0%, 0%, 100%}";
  // This start value equals none of the default colours, so both a write and the lack of one can
  // be seen.
  lv::RGBAColor background{1, 2, 3, 4};
  lv::StyleRecord style = lv::ParseStyleString(text, Length(text), &background);
  EXPECT_EQ(background, (lv::RGBAColor{0, 128, 0, 0}));
  EXPECT_EQ(style, Style(0, 0, 0, {0, 0, 255, 255}));
  lv::RGBAColor untouched{1, 2, 3, 4};
  lv::ParseStyleString("{color: 0%}", 11, &untouched);
  EXPECT_EQ(untouched, (lv::RGBAColor{1, 2, 3, 4}));
}

TEST_F(ValueParsers, Colours) {
  struct Case {
    const char* text;
    lv::RGBAColor expected;
  };
  // The percentages agree with percent * 256 / 100, cut to a whole number and held within 0 to
  // 255: 50 gives 128, 10 gives 25 from 25.6, and 99 gives 253. Hexadecimal digits are taken from
  // the right in groups of four for alpha, blue, green and red, and the low byte of a group
  // counts: 9ABC gives 0xBC. Components that are not given stay 255.
  const Case cases[] = {
      {"50%, 50%, 50%", {128, 128, 128, 255}},
      {"0%, 99%, 100%, 0%", {0, 253, 255, 0}},
      {"  25%", {64, 255, 255, 255}},
      {"10%,20%,30%,40%,50%", {25, 51, 76, 102}},  // four components at most
      {"150%, 100%", {255, 255, 255, 255}},
      {"-5%", {0, 255, 255, 255}},
      {"#FFFF00000000FFFF", {255, 0, 0, 255}},
      {"  #ff00ff00ff00ff00", {0, 0, 0, 0}},
      {"#123456789ABC", {255, 0x34, 0x78, 0xBC}},  // twelve digits: green, blue, alpha
      {"#ABCDEF", {255, 255, 0xAB, 0xEF}},         // six: two into blue, four into alpha
      {"#80", {255, 255, 255, 0x80}},
      {"#", {255, 255, 255, 255}},
      {"#00000000000000000", {255, 255, 255, 255}},  // seventeen digits
      {"rgb #0000 and 50%", {255, 255, 255, 0}},     // the hexadecimal form wins
      {"blue", {255, 255, 255, 255}},
      {"", {255, 255, 255, 255}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lv::ParseColor(c.text, Length(c.text)), c.expected) << c.text;
}

TEST_F(ValueParsers, ColourReadsOnlyItsLength) {
  // The length ends before the second number, so 20% is not read. In the next check it cuts off
  // the percent sign, and a bare 50 is no component.
  EXPECT_EQ(lv::ParseColor("10%20%", 3), (lv::RGBAColor{25, 255, 255, 255}));
  EXPECT_EQ(lv::ParseColor("50%", 2), (lv::RGBAColor{255, 255, 255, 255}));
  // Leading blanks count against the length: nothing past the text is read.
  EXPECT_EQ(lv::ParseColor("   #0000", 5), (lv::RGBAColor{255, 255, 255, 0}));
  EXPECT_EQ(lv::ParseColor("   ", 3), (lv::RGBAColor{255, 255, 255, 255}));
}

TEST_F(ValueParsers, HexRgb) {
  struct Case {
    const char* text;
    lv::RGB16Color expected;
  };
  // The digits are split into three equal groups and the remainder is dropped, so seven digits
  // give groups of two. The value goes into the high byte of a 16-bit component. Fewer than three
  // digits give black.
  const Case cases[] = {
      {"#FF8000", {0xFF00, 0x8000, 0x0000}},
      {"#F80", {0x0F00, 0x0800, 0x0000}},  // one digit is not doubled
      {"#FFFF80800000", {0xFF00, 0x8000, 0x0000}},
      {"  #102030", {0x1000, 0x2000, 0x3000}},
      {"ff8000", {0xFF00, 0x8000, 0x0000}},
      {"#FF80001", {0xFF00, 0x8000, 0x0000}},  // the remainder is ignored
      {"#GG80ZZ", {0x0000, 0x8000, 0x0000}},   // other characters count as 0
      {"#12", {0, 0, 0}},
      {"", {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(lv::ParseHexRgb(c.text), c.expected) << c.text;
  EXPECT_EQ(lv::ParseHexRgb(nullptr), (lv::RGB16Color{0, 0, 0}));
}

TEST_F(ValueParsers, DisplayFlags) {
  struct Case {
    const char* text;
    int32_t length;  // -1: the whole text
    uint32_t expected;
  };
  // Unknown words are skipped, so Bogus does not stop Reverse from being found. The bits add up:
  // ScrollIn 0x20, ScrollOut 0x40 and Horizontal 0x80 make 0xE0, while Vertical adds none. A
  // length of 7 cuts ScrollOut short, and a partial name does not count.
  const Case cases[] = {
      {"ScrollIn+ScrollOut+Horizontal", -1, 0xE0},
      {"ScrollIn+Bogus+Reverse", -1, 0x120},
      {"  +Vertical WriteTextVertically\t", -1, 0x20000},
      {"ContinuousKaraoke", -1, 0x800},
      {"ScrollInScrollOut", -1, 0x60},  // nothing is required after a name
      {"ScrollInScrollOut", 8, 0x20},
      {"ScrollOut", 7, 0},
      {"scrollin", -1, 0},  // names are compared as written
      {"+++", -1, 0},
      {"", -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lv::ParseDisplayFlags(c.text, c.length < 0 ? Length(c.text) : c.length), c.expected)
        << c.text << " over " << c.length;
}

TEST_F(ValueParsers, FixedNumbers) {
  struct Case {
    const char* text;
    bool ok;
    lv::Fixed value;
    size_t end;  // bytes used
  };
  // Values are 16.16: .75 is 0xC000, and 3.14159 is about 205887.24 before it is cut. Numbers too
  // large are held at 0x7FFFFFFF with their sign, so the lower limit is -0x7FFFFFFF, not
  // INT32_MIN. A text without digits reads as 0 with success; the failing rows have a second
  // decimal point.
  const Case cases[] = {
      {"320", true, 320 * kOne, 3},
      {"1.5", true, 0x00018000, 3},
      {"-0.25", true, -0x4000, 5},
      {" + \t2", true, 2 * kOne, 5},
      {"\t- 7.75", true, -(7 * kOne + 0xC000), 7},
      {"3.14159", true, 205887, 7},  // truncated
      {"0.000001", true, 0, 8},
      {"000", true, 0, 3},
      {"", true, 0, 0},
      {"-", true, 0, 1},
      {".5", true, 0x8000, 2},
      {"0.5px", true, 0x8000, 3},
      {"12 ", true, 12 * kOne, 2},
      {"1.0000000001", true, kOne, 12},  // below 16.16 resolution
      {"32767.99999", true, 0x7FFFFFFF, 11},
      {"99999999999", true, 0x7FFFFFFF, 11},
      {"-99999999999999999999999", true, -0x7FFFFFFF, 24},
      {"1.2.3", false, 0x1234, 3},
      {"..", false, 0x1234, 1},
  };
  for (const Case& c : cases) {
    // The failing rows expect this number back: a failed reading must not touch the output. It
    // still sets end, to the second point.
    lv::Fixed value = 0x1234;
    const char* end = nullptr;
    EXPECT_EQ(lv::ParseFixed(c.text, &value, &end), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(size_t(end - c.text), c.end) << c.text;
  }
}

TEST_F(ValueParsers, FixedLists) {
  struct Case {
    const char* text;
    int wanted;
    int count;
    std::vector<lv::Fixed> values;
    size_t end;
  };
  // A wrong separator ends the list, while a bad value takes the reading back to where that value
  // starts: 1,2.2.2,3 gives one number and end 2, just after the comma.
  const Case cases[] = {
      {"1, 2 ,3", 3, 3, {kOne, 2 * kOne, 3 * kOne}, 7},
      {"1;2", 2, 1, {kOne}, 1},
      {"1,2,3,4", 2, 2, {kOne, 2 * kOne}, 3},  // the separator after the last is left
      {"1,2.2.2,3", 3, 1, {kOne}, 2},
      {"5", 2, 1, {5 * kOne}, 1},
      {"1,", 2, 2, {kOne, 0}, 2},  // an empty value reads as 0
  };
  for (const Case& c : cases) {
    std::vector<lv::Fixed> values(size_t(c.wanted), -1);
    const char* end = nullptr;
    int count = lv::ParseFixedList(c.text, c.wanted, ',', values.data(), &end);
    EXPECT_EQ(count, c.count) << c.text;
    values.resize(size_t(count));
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(size_t(end - c.text), c.end) << c.text;
  }
}

// The last column is in 2.30 fixed point and the others in 16.16, so the last 1 on the diagonal is
// kFractOne and not kOne.
const lv::MatrixRecord kIdentity = Matrix({kOne, 0, 0, 0, kOne, 0, 0, 0, kFractOne});

TEST_F(ValueParsers, Matrices) {
  struct Case {
    const char* text;
    std::optional<lv::MatrixRecord> expected;  // none: the reading fails
  };
  // In 2.30, 0.5 is 0x20000000 and -0.25 is -0x10000000. The range is not symmetric: -2 fits
  // exactly as INT32_MIN, while +2 is one step too far. Line breaks separate numbers as commas do.
  const Case cases[] = {
      {"1,0,0, 0,1,0, 10,20,1", Matrix({kOne, 0, 0, 0, kOne, 0, 10 * kOne, 20 * kOne, kFractOne})},
      {"2,0,0\r\n0,3,0\n0,0,1", Matrix({2 * kOne, 0, 0, 0, 3 * kOne, 0, 0, 0, kFractOne})},
      {"1,0,0.5, 0,1,-0.25, 0,0,1",
       Matrix({kOne, 0, 0x20000000, 0, kOne, -0x10000000, 0, 0, kFractOne})},
      // 2.0 in 2.30 would wrap to -2.0; the largest value stands for it.
      {"1,0,2, 0,1,3, 0,0,2", Matrix({kOne, 0, 0x7FFFFFFF, 0, kOne, 0x7FFFFFFF, 0, 0, 0x7FFFFFFF})},
      {"1,0,-2, 0,1,-5, 0,0,1", Matrix({kOne, 0, INT32_MIN, 0, kOne, INT32_MIN, 0, 0, kFractOne})},
      {"1,0,0, 0,1", std::nullopt},
      {"1,0,0, 0,1,0, 0,0,1.2.3", std::nullopt},
  };
  for (const Case& c : cases) {
    // None of the readings below would give sevens, so a matrix filled halfway before a failure
    // would be noticed.
    lv::MatrixRecord m = Matrix({7, 7, 7, 7, 7, 7, 7, 7, 7});
    const lv::MatrixRecord before = m;
    EXPECT_EQ(lv::ParseMatrix(c.text, &m), c.expected.has_value()) << c.text;
    EXPECT_TRUE(SameMatrix(m, c.expected.value_or(before))) << c.text;
  }
}

TEST_F(ValueParsers, Transforms) {
  struct Case {
    const char* text;
    int32_t length;  // -1: the whole text
    lv::MatrixRecord expected;
  };
  auto moved = [](lv::Fixed x, lv::Fixed y) {
    return Matrix({kOne, 0, 0, 0, kOne, 0, x, y, kFractOne});
  };
  // Operations are applied in turn and combine: 0,240 followed by 10,10 gives 10,250. An operation
  // with too few numbers, or cut off before its bracket as with length 9, changes nothing, and
  // unknown words are passed over.
  const Case cases[] = {
      {"", -1, kIdentity},
      {"translate(0,240)", -1, moved(0, 240 * kOne)},
      {"translate(0,240)+translate(10,10)", -1, moved(10 * kOne, 250 * kOne)},
      {"translate(5)", -1, kIdentity},
      {"translate ( 3 , 4.5 )", -1, moved(3 * kOne, 4 * kOne + 0x8000)},
      {"bogus translate(1,2) words", -1, moved(kOne, 2 * kOne)},
      {"translate(0,240)", 9, kIdentity},
      {"matrix(2,0,0, 0,2,0, 0,0,1)", -1,
       Matrix({2 * kOne, 0, 0, 0, 2 * kOne, 0, 0, 0, kFractOne})},
      {"matrix(1,0,0, 0,1)", -1, kIdentity},
      // The read matrix comes first: the earlier translation is not scaled.
      {"matrix(1,0,0,0,1,0,5,5,1)+matrix(2,0,0,0,2,0,0,0,1)", -1,
       Matrix({2 * kOne, 0, 0, 0, 2 * kOne, 0, 5 * kOne, 5 * kOne, kFractOne})},
      {"matrix(3,0,0,0,3,0,0,0,1) translate(10,-4)", -1,
       Matrix({3 * kOne, 0, 0, 0, 3 * kOne, 0, 10 * kOne, -4 * kOne, kFractOne})},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(SameMatrix(lv::ParseTransform(c.text, c.length < 0 ? Length(c.text) : c.length),
                           c.expected))
        << c.text;
}

}  // namespace

namespace {

// Elements of a small parsed document with box attributes.
class BoxAttributes : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body but TearDown still runs, so it may find some of the
  // pointers null.
  void SetUp() override {
    lvtest::RegisterPlugin();
    const std::string xml =
        "<r><full x='10' y='-5' width='30' height='40'/><wide width='7'/><none/>"
        "<wrap x='32767' width='2'/><long x='1234567890123456789'/></r>";
    ASSERT_EQ(lv::HostXmlNewParser(&parser, 0, 7, &document), 0);
    ASSERT_EQ(lv::HostXmlParse(int32_t(xml.size()), xml.data(), document, 1), 0);
    // A reference is created first and then pointed at an element by HostXmlFindChild. The one in
    // element is made once and moved by each Read.
    ASSERT_EQ(lv::HostXmlNewElementRef(parser, &root, 0), 0);
    ASSERT_EQ(lv::HostXmlFindChild(document, "r", 1, root), 0);
    ASSERT_EQ(lv::HostXmlNewElementRef(parser, &element, 0), 0);
  }
  void TearDown() override {
    // References go first, and the parser they were made with is disposed of last.
    if (element) lv::HostXmlDisposeRef(element);
    if (root) lv::HostXmlDisposeRef(root);
    if (document) lv::HostXmlDisposeRef(document);
    if (parser) lv::HostXmlDisposeParser(parser);
  }
  lv::BoxRecord Read(const char* name, lv::OSErr* error) {
    // Starting from 1, 2, 3, 4 shows that sides without attributes are set to 0 instead of being
    // left as they were.
    lv::BoxRecord box{1, 2, 3, 4};
    *error = lv::HostXmlFindChild(root, name, 1, element);
    if (!*error) *error = lv::ReadBoxAttributes(element, &box);
    return box;
  }
  lv::XmlParser parser = nullptr;
  lv::XmlRef document = nullptr, root = nullptr, element = nullptr;
};

TEST_F(BoxAttributes, SidesFromPositionAndSize) {
  struct Case {
    const char* element;
    lv::BoxRecord expected;  // top, left, bottom, right
  };
  // Right is x + width and bottom is y + height: 10 + 30 = 40 and -5 + 40 = 35. In wrap, 32767 + 2
  // = 32769 becomes -32767 in 16 bits. In long, x is held at INT32_MAX, whose low 16 bits are -1,
  // and right stays 0 because no width is given.
  const Case cases[] = {
      {"full", {-5, 10, 35, 40}},
      {"wide", {0, 0, 0, 7}},  // width without x counts from 0
      {"none", {0, 0, 0, 0}},
      {"wrap", {0, 32767, 0, -32767}},  // the low 16 bits
      {"long", {0, int16_t(INT32_MAX & 0xFFFF), 0, 0}},
  };
  for (const Case& c : cases) {
    lv::OSErr error = -1;
    lv::BoxRecord box = Read(c.element, &error);
    EXPECT_EQ(error, 0) << c.element;
    EXPECT_EQ(box, c.expected) << c.element;
  }
}

}  // namespace
