// The TeXML document, track, sample and description reading, with its warnings and errors.
#include <cstring>

#include "host/HostErrors.h"
#include "tests/timedtext/TeXmlFixture.h"
#include "timedtext/TextRecords.h"
#include "timedtext/ValueParsers.h"

namespace {

using lvtest::SampleWith;
using lvtest::Track;
using lvtest::WhereIs;

// The style has id 1, the one that the text in the sample data below refers to.
constexpr char kStyle[] = "<style id=\"1\">{font-table: 1}{font-size: 12}</style>";
constexpr char kData[] = "<sampleData><text styleID=\"1\">Hi</text></sampleData>";

// Puts a warning's four texts in the order in which they are posted: the element or attribute, the
// two parts of its position, then the missing attribute or bad value. `where` must hold at least
// two strings.
std::vector<std::string> Texts(const std::string& first, const std::vector<std::string>& where,
                               const std::string& last) {
  return {first, where[0], where[1], last};
}

class DocumentParserTest : public lvtest::TeXmlFixture {
 protected:
  // Copies the record that starts the description out of its handle, so that a test can compare
  // single fields.
  lv::TextDescriptionRecord FixedPart() {
    lv::TextDescriptionRecord fixed{};
    EXPECT_GE(lv::HostHandleLength(state_.description), int32_t(sizeof fixed));
    std::memcpy(&fixed, *state_.description, sizeof fixed);
    return fixed;
  }
  // Everything after the fixed record, up to the end of the handle. A comparison with it therefore
  // also proves that nothing follows the font table. The description must already hold the fixed
  // record.
  std::vector<uint8_t> FontTableBox() {
    std::vector<uint8_t> bytes = BytesOf(state_.description);
    return {bytes.begin() + sizeof(lv::TextDescriptionRecord), bytes.end()};
  }
  // Goes straight from the document to sample 1 without reading the track's attributes, so a track
  // without a language adds no warning to those a test collects afterwards. The returned code is
  // that of the sample alone.
  lv::OSErr ParseFirstSample(const std::string& document) {
    EXPECT_EQ(Parse(document), 0);
    lv::TimeValue duration = 0;
    bool keyframe = false;
    return lv::ParseSample(&state_, 1, &duration, &keyframe);
  }
};

TEST_F(DocumentParserTest, CountsSamplesOfTheFirstTrack) {
  ASSERT_EQ(Parse(Track("")), 0);
  EXPECT_EQ(state_.sampleCount, 0);
  EXPECT_EQ(Parse(Track("") + "<text3GTrack><sample/></text3GTrack>"),
            lv::kXmlNotWellFormed);  // a second root is not XML
  // The foreign element between the two samples is passed over in the count.
  ASSERT_EQ(Parse(Track(SampleWith(kStyle, kData) + "<other/>" + SampleWith(kStyle, kData))), 0);
  EXPECT_EQ(state_.sampleCount, 2);
  EXPECT_NE(state_.trackElement, nullptr);
  EXPECT_NE(state_.sampleElement, nullptr);
}

TEST_F(DocumentParserTest, FailedParseKeepsThePreviousDocument) {
  ASSERT_EQ(Parse(Track(SampleWith(kStyle, kData))), 0);
  // Two failures follow, one of well-formed XML with the wrong root and one of text that is no
  // XML. After both, the parser and the count must still be those of the good document.
  lv::XmlParser before = state_.parser;
  EXPECT_EQ(Parse("<captions/>"), lv::kMissingXmlElement);
  EXPECT_EQ(Parse("plain text, no markup"), lv::kXmlNotWellFormed);
  EXPECT_EQ(state_.parser, before);
  EXPECT_EQ(state_.sampleCount, 1);
}

TEST_F(DocumentParserTest, TrackAttributesAndTheirDefaults) {
  // The rectangle is top, left, bottom, right, so the movie is 176 wide and 144 high. A track that
  // gives no size takes it from here, as 16.16 fixed-point numbers.
  lv::Rect bounds{0, 0, 144, 176};
  lv::HostSetMovieBounds(Movie(), &bounds);
  ASSERT_EQ(Parse(Track("", " language=\"fra\"")), 0);
  ASSERT_EQ(lv::ParseTrackAttributes(&state_, Movie()), 0);
  EXPECT_EQ(state_.trackWidth, 176 << 16);
  EXPECT_EQ(state_.trackHeight, 144 << 16);
  EXPECT_EQ(state_.timeScale, 600);
  EXPECT_EQ(state_.trackLayer, 0);
  lv::MatrixRecord identity;
  lv::HostIdentityMatrix(&identity);
  EXPECT_EQ(std::memcmp(&state_.trackMatrix, &identity, sizeof identity), 0);
  int16_t french = 0;
  ASSERT_EQ(lv::HostMapLanguageCode(1, 0x66726120, &french), 0);  // 'fra '
  // An unknown language is stored as 0, so the test needs a language whose code is not 0 to tell
  // the two apart.
  ASSERT_NE(french, 0);
  EXPECT_EQ(state_.language, uint16_t(french));
  EXPECT_TRUE(TakePosted().empty());

  ASSERT_EQ(Parse(Track("",
                        " trackWidth=\"100.5\" trackHeight=\"1.2.5\" layer=\"-2\" "
                        "timeScale=\"1000\" language=\"fraction\" "
                        "transform=\"translate(10,20)\"")),
            0);
  // A marker that no default would give. It shows that the unreadable height is neither parsed in
  // part nor replaced by the movie's height.
  state_.trackHeight = 7;
  ASSERT_EQ(lv::ParseTrackAttributes(&state_, Movie()), 0);
  // 100.5 in 16.16 fixed point: 100 is 0x64 in the upper half, and one half is 0x8000 in the
  // lower.
  EXPECT_EQ(state_.trackWidth, 0x00648000);
  EXPECT_EQ(state_.trackHeight, 7);  // unreadable: left as it was
  EXPECT_EQ(state_.trackLayer, -2);
  EXPECT_EQ(state_.timeScale, 1000);
  EXPECT_EQ(state_.language, uint16_t(french));  // only three bytes count
  // The offsets of a translation are in the third row of the matrix, here as fixed-point numbers
  // too.
  EXPECT_EQ(state_.trackMatrix.matrix[2][0], 10 << 16);
  EXPECT_EQ(state_.trackMatrix.matrix[2][1], 20 << 16);
}

// No bounds are set on the movie here, so there is no size to inherit and 320 by 240 is used.
TEST_F(DocumentParserTest, AnEmptyMovieGivesTheFallbackSize) {
  ASSERT_EQ(Parse(Track("")), 0);
  ASSERT_EQ(lv::ParseTrackAttributes(&state_, Movie()), 0);
  EXPECT_EQ(state_.trackWidth, 320 << 16);
  EXPECT_EQ(state_.trackHeight, 240 << 16);
}

TEST_F(DocumentParserTest, TrackAttributeWarningsWithTheirPositions) {
  // Code -102 reports a missing attribute and points at its element. Code -103 reports a bad value
  // and points at the attribute. In the second case a line break sets the attribute on another
  // line than its tag, so the two positions cannot be confused. A time scale of 0 is refused and
  // 600 stays.
  struct Case {
    const char* attributes;
    int32_t code;
    const char* name;    // element or attribute named by the warning
    const char* needle;  // where the warning points
    const char* detail;  // the missing attribute or the bad value
    lv::TimeScale timeScale;
  } cases[] = {
      {" layer=\"1\"", -102, "text3GTrack", "<text3GTrack", "language", 600},
      {"\n   language=\"q!x\"", -103, "language", "language=", "q!x", 600},
      {" language=\"eng\" timeScale=\"0\"", -103, "timeScale", "timeScale", "0", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    std::string document = Track("", c.attributes);
    ASSERT_EQ(Parse(document), 0);
    ASSERT_EQ(lv::ParseTrackAttributes(&state_, Movie()), 0);
    EXPECT_EQ(state_.timeScale, c.timeScale);
    // Only the first two cases leave the language unset; the third gives a valid one.
    if (c.code == -102 || std::string(c.name) == "language") {
      EXPECT_EQ(state_.language, 0);
    }
    // The whole list is compared, so each case must post its one warning and no other.
    EXPECT_EQ(
        TakePosted(),
        (std::vector<Posted>{{c.code, Texts(c.name, WhereIs(document, c.needle), c.detail)}}));
  }
}

TEST_F(DocumentParserTest, SampleDurationAndKeyFrame) {
  // The key frame value is true when it is a leading part of "true". Hence "tru" and the empty
  // string count as true, while "trueish", longer than the keyword, and "1" are false. A missing
  // attribute means true, and a missing duration means 600.
  struct Case {
    const char* attributes;
    lv::TimeValue duration;
    bool keyframe;
  } cases[] = {
      {"", 600, true},
      {" keyframe=\"tru\" duration=\"90\"", 90, true},
      {" keyframe=\"\"", 600, true},
      {" keyframe=\"false\"", 600, false},
      {" keyframe=\"1\"", 600, false},
      {" keyframe=\"trueish\"", 600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    ASSERT_EQ(Parse(Track(SampleWith(kStyle, kData, c.attributes))), 0);
    lv::TimeValue duration = 0;
    // Starts as the opposite of the expected value, so a parser that leaves it unwritten fails the
    // case.
    bool keyframe = !c.keyframe;
    ASSERT_EQ(lv::ParseSample(&state_, 1, &duration, &keyframe), 0);
    EXPECT_EQ(duration, c.duration);
    EXPECT_EQ(keyframe, c.keyframe);
  }
  lv::TimeValue duration = 0;
  bool keyframe = false;
  // The last document is still loaded and has one sample. Samples are numbered from 1, so asking
  // for the second finds no element.
  EXPECT_EQ(lv::ParseSample(&state_, 2, &duration, &keyframe), lv::kMissingXmlElement);
}

// A value that is no leading part of a keyword is left or top, with a -103 that names it and
// its attribute's place.
TEST_F(DocumentParserTest, JustificationKeywordsByLeadingPart) {
  // Case matters, so "right" is unknown while "R" is enough for Right. "Centre" parts from
  // "Center" at its fifth letter and falls back to 0. The empty string begins every keyword and so
  // passes without a warning.
  struct Case {
    const char* horizontal;
    const char* vertical;
    int8_t h, v;
  } cases[] = {
      {"Left", "Top", 0, 0},      {"Center", "Center", 1, 1}, {"Right", "Bottom", -1, -1},
      {"R", "B", -1, -1},         {"C", "Cent", 1, 1},        {"", "", 0, 0},
      {"Centre", "Middle", 0, 0}, {"right", "bottom", 0, 0},  {"Middle", "T", 0, 0},
  };
  const std::vector<std::string> known = {"Left", "Top", "Center", "Right", "Bottom"};
  // Compares the value with as many leading letters of each keyword. A value longer than the
  // keyword never matches. The list joins the words of both attributes, so a new case that gives
  // one attribute a word of the other would be taken as known here.
  auto isKnown = [&](const std::string& value) {
    for (const std::string& keyword : known)
      if (keyword.compare(0, value.size(), value) == 0) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    std::string sample = std::string("<sample><description horizontalJustification=\"") +
                         c.horizontal + "\" verticalJustification=\"" + c.vertical +
                         "\"><defaultTextBox/><fontTable/><sharedStyles/></description>"
                         "<sampleData/></sample>";
    std::string document = Track(sample);
    ASSERT_EQ(ParseFirstSample(document), 0);
    EXPECT_EQ(FixedPart().horizontalJustification, c.h);
    EXPECT_EQ(FixedPart().verticalJustification, c.v);
    std::vector<Posted> expected;
    // Horizontal comes first, as the parser posts it. "Centre" with "Middle" expects two warnings,
    // "Middle" with "T" only the first.
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"horizontalJustification", c.horizontal},
          {"verticalJustification", c.vertical}})
      if (!isKnown(value))
        expected.push_back({-103, Texts(name, WhereIs(document, name + "=\""), value)});
    // The description also lacks its flags and background colour, and the comparison of the whole
    // list shows that neither draws a warning.
    EXPECT_EQ(TakePosted(), expected);
  }
}

TEST_F(DocumentParserTest, DescriptionBytesAndWarnings) {
  std::string document = Track(
      "<sample><description displayFlags=\"ScrollIn\" backgroundColor=\"#FF000000FFFF8000\">\n"
      "  <defaultTextBox x=\"2\" y=\"3\" width=\"100\" height=\"40\"/>\n"
      "  <fontTable><font id=\"1\" name=\"Sans\"/><font id=\"3\"/><font name=\"X\"/></fontTable>\n"
      "  <sharedStyles><style id=\"a\">{font-size: 20}</style>"
      "<style id=\"b\">{font-size: 30}</style></sharedStyles>\n"
      "</description><sampleData/></sample>");
  ASSERT_EQ(ParseFirstSample(document), 0);
  lv::TextDescriptionRecord fixed = FixedPart();
  EXPECT_EQ(fixed.dataFormat, 0x74783367u);  // 'tx3g'
  EXPECT_EQ(fixed.dataRefIndex, 1);
  EXPECT_EQ(fixed.displayFlags, lv::kDisplayScrollIn);
  EXPECT_EQ(fixed.horizontalJustification, 0);
  // The colour and the styles are expected as the value parsers read them. This test shows that
  // they reach the right fields; it does not check how the strings are read.
  EXPECT_EQ(fixed.backgroundColor, lv::ParseColor("#FF000000FFFF8000", 17));
  // The record is top, left, bottom, right, made from position and size: 3 + 40 gives the bottom
  // 43, and 2 + 100 gives the right edge 102.
  EXPECT_EQ(fixed.defaultTextBox, (lv::BoxRecord{3, 2, 43, 102}));
  // The first shared style also serves as the default style.
  EXPECT_EQ(fixed.defaultStyle, lv::ParseStyleString("{font-size: 20}", 15));
  // The size field counts the whole description, font table included.
  EXPECT_EQ(fixed.descriptionSize, lv::HostHandleLength(state_.description));
  // Size, type and count take 10 bytes, and each font takes two for its id, one for the length of
  // its name and then the name: 7 + 3 + 4 makes 24 in all. A font without a name is kept with
  // length 0, and one without an id is kept with id 0.
  std::vector<uint8_t> ftab = {0, 0,   0,   24,  'f', 't', 'a', 'b', 0, 3, 0, 1,
                               4, 'S', 'a', 'n', 's', 0,   3,   0,   0, 0, 1, 'X'};
  EXPECT_EQ(FontTableBox(), ftab);

  std::vector<uint8_t> styles = BytesOf(state_.sharedStyles);
  // The shared styles are a two-byte count, high byte first, followed by the records without a
  // gap, so the second record starts at 2 plus the size of one.
  ASSERT_EQ(styles.size(), 2u + 2 * sizeof(lv::StyleRecord));
  EXPECT_EQ(styles[0], 0);
  EXPECT_EQ(styles[1], 2);
  lv::StyleRecord second{};
  std::memcpy(&second, styles.data() + 2 + sizeof second, sizeof second);
  EXPECT_EQ(second, lv::ParseStyleString("{font-size: 30}", 15));

  std::string description = "<description";
  // Warnings come in reading order, the description's before those of its fonts. An incomplete
  // font draws a warning but does not fail the sample.
  EXPECT_EQ(
      TakePosted(),
      (std::vector<Posted>{
          {-102, Texts("description", WhereIs(document, description), "horizontalJustification")},
          {-102, Texts("description", WhereIs(document, description), "verticalJustification")},
          {-102, Texts("font", WhereIs(document, "<font id=\"3\""), "name")},
          {-102, Texts("font", WhereIs(document, "<font name"), "id")},
      }));
}

TEST_F(DocumentParserTest, AFontTableWithoutFontsKeepsItsCount) {
  ASSERT_EQ(ParseFirstSample(
                Track("<sample><description horizontalJustification=\"Left\" "
                      "verticalJustification=\"Top\"><defaultTextBox/><fontTable/><sharedStyles/>"
                      "</description><sampleData/></sample>")),
            0);
  // An empty table is still written: 4 bytes of size, 4 of type and a count of 0 make the 10 that
  // the size states. The shared styles likewise shrink to their count alone.
  EXPECT_EQ(FontTableBox(), (std::vector<uint8_t>{0, 0, 0, 10, 'f', 't', 'a', 'b', 0, 0}));
  // Without a background colour the description gets opaque white.
  EXPECT_EQ(FixedPart().backgroundColor, (lv::RGBAColor{255, 255, 255, 255}));
  EXPECT_EQ(BytesOf(state_.sharedStyles), (std::vector<uint8_t>{0, 0}));
}

// Each round hides one required element by renaming it, and the sample must then fail as a whole
// instead of going on with a default.
TEST_F(DocumentParserTest, MissingRequiredElementsStopTheSample) {
  const char* elements[] = {"description", "defaultTextBox", "fontTable", "sharedStyles",
                            "sampleData"};
  for (const char* missing : elements) {
    SCOPED_TRACE(missing);
    std::string sample = SampleWith(kStyle, kData);
    std::string open = std::string("<") + missing;
    size_t at = sample.find(open);
    ASSERT_NE(at, std::string::npos);
    sample.replace(at, open.size(), "<renamed");
    std::string close = std::string("</") + missing + ">";
    // The closing tag has to be renamed as well, or the document would no longer be well-formed
    // and would fail before the sample is read. An element that closes itself has no such tag, so
    // finding none is fine.
    if (size_t end = sample.find(close); end != std::string::npos) {
      sample.replace(end, close.size(), "</renamed>");
    }
    EXPECT_EQ(ParseFirstSample(Track(sample)), lv::kMissingXmlElement);
  }
}

}  // namespace
