// The sampleData reading: text, markers, style runs and modifiers, with warnings and errors.
#include <cstring>

#include "host/HostErrors.h"
#include "tests/timedtext/TeXmlFixture.h"
#include "timedtext/TextSampleEncoding.h"
#include "timedtext/ValueParsers.h"

namespace {

using lvtest::SampleWith;
using lvtest::Track;
using Bytes = std::vector<uint8_t>;

// Reads hand-written sampleData elements through lv::ParseSample and compares the text, style runs
// and modifiers left in the import state, along with the posted warnings. ReadSamples builds one
// track document, parses it and reads its samples in order, since wrap and a pending highlight
// colour pass from one sample to the next. Expected bytes are written out by hand, made by Run for
// style records, or made by the encoder's builders through Built. The two styles differ in size
// and face, so a run with the wrong one shows.
constexpr char kStyles[] =
    "<style id=\"1\">{font-table: 1}{font-size: 12}</style>"
    "<style id=\"big\">{font-table: 1}{font-size: 24}{style: Bold}</style>";

class SampleDataReaderTest : public lvtest::TeXmlFixture {
 protected:
  // Parses a document of these sampleData elements and reads sample by sample through last.
  lv::OSErr ReadSamples(const std::vector<std::string>& sampleData, int32_t last = 0,
                        const std::string& styles = kStyles) {
    std::string samples;
    for (const std::string& data : sampleData) samples += SampleWith(styles, data);
    document_ = Track(samples);
    EXPECT_EQ(Parse(document_), 0);
    lv::OSErr error = 0;
    // A last of 0 means all of them; sample numbers start at 1, and the first error ends the loop
    // and is returned.
    for (int32_t i = 1; i <= (last ? last : int32_t(sampleData.size())) && !error; ++i) {
      lv::TimeValue duration = 0;
      bool keyframe = false;
      error = lv::ParseSample(&state_, i, &duration, &keyframe);
    }
    return error;
  }

  static Bytes Run(uint16_t start, uint16_t end, const lv::StyleRecord& style) {
    lv::StyleRecord run = style;
    // The character range goes in before the swap, because SwapStyleRecord turns it round together
    // with the font field; set afterwards, it would stay in native order.
    run.startChar = start;
    run.endChar = end;
    run = lv::SwapStyleRecord(run);
    auto* p = reinterpret_cast<const uint8_t*>(&run);
    return {p, p + sizeof run};
  }

  // What the encoder's own builder makes, to compare with.
  template <class Build>
  static Bytes Built(Build build) {
    lv::Handle h = nullptr;
    EXPECT_EQ(build(&h), 0);
    Bytes bytes = BytesOf(h);
    if (h) lv::HostReleaseHandle(h);
    return bytes;
  }

  std::string document_;
};

lv::StyleRecord Small() {
  return lv::ParseStyleString("{font-table: 1}{font-size: 12}", 30);
}
lv::StyleRecord Big() {
  // The second argument is the string's length, here 15 + 15 + 13 = 43 characters; a change to the
  // string has to change it too.
  return lv::ParseStyleString("{font-table: 1}{font-size: 24}{style: Bold}", 43);
}

// Positions run on across text elements: "abc" fills 0 to 3 and "defg" 3 to 7, so marker 7 after
// "de" lands on 5 and marker 8 on 7. The endOffset attribute takes a marker id here, not a
// character position.
TEST_F(SampleDataReaderTest, TextRunsAndMarkersAcrossTextElements) {
  ASSERT_EQ(ReadSamples({"<sampleData><text styleID=\"1\">abc</text>"
                         "<text styleID=\"big\">de<marker id=\"7\"/>fg<marker id=\"8\"/></text>"
                         "<highlight startMarker=\"7\" endOffset=\"8\"/></sampleData>"}),
            0);
  EXPECT_EQ(BytesOf(state_.text), (Bytes{0, 7, 'a', 'b', 'c', 'd', 'e', 'f', 'g'}));
  Bytes runs = {0, 2};
  for (const Bytes& run : {Run(0, 3, Small()), Run(3, 7, Big())}) {
    runs.insert(runs.end(), run.begin(), run.end());
  }
  EXPECT_EQ(BytesOf(state_.runs), runs);
  EXPECT_EQ(state_.highlightStart, 5);
  EXPECT_EQ(state_.highlightEnd, 7);
  EXPECT_TRUE(TakePosted().empty());
}

// The two characters before the marker take 6 bytes of UTF-8 but count as 2. In UTF-16 the second
// one becomes a surrogate pair, so the count is 1 + 2 = 3.
TEST_F(SampleDataReaderTest, MarkersCountCharactersOfTheTargetEncoding) {
  const std::string text = "<text styleID=\"1\">\xC3\xA9\xF0\x9F\x98\x80<marker id=\"1\"/>x</text>";
  const std::string highlight = "<highlight startMarker=\"1\" endMarker=\"1\"/>";
  ASSERT_EQ(ReadSamples({"<sampleData>" + text + highlight + "</sampleData>"}), 0);
  EXPECT_EQ(state_.highlightStart, 2);  // two characters of UTF-8
  EXPECT_EQ(BytesOf(state_.text).size(), 2u + 7u);

  // The value "UTF-8", with its hyphen, gives UTF-16 text here, unlike "utf8" in the white space
  // test. The length 10 is 2 for the byte-order mark, 2 + 4 for the two characters and 2 for x.
  ASSERT_EQ(
      ReadSamples({"<sampleData targetEncoding=\"UTF-8\">" + text + highlight + "</sampleData>"}),
      0);
  EXPECT_EQ(state_.highlightStart, 3);  // three UTF-16 code units
  EXPECT_EQ(BytesOf(state_.text),
            (Bytes{0, 10, 0xFE, 0xFF, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 'x'}));
}

// The sample text as the reader stores it: the length, for UTF-16 the byte-order mark, then
// the text (ASCII here) in the target encoding.
Bytes StoredText(const std::string& ascii, bool utf16) {
  Bytes text;
  for (char c : ascii) {
    if (utf16) text.push_back(0);
    text.push_back(uint8_t(c));
  }
  if (utf16) text.insert(text.begin(), {0xFE, 0xFF});
  // The mark is already in place, so the length counts it but not its own two bytes: "a" in UTF-16
  // becomes 0, 4, 0xFE, 0xFF, 0, 'a'.
  text.insert(text.begin(), {uint8_t(text.size() >> 8), uint8_t(text.size())});
  return text;
}

// Inside a text element white space is caption content, also when it stands alone between
// markers or after the last one; between the elements of sampleData it only lays it out.
TEST_F(SampleDataReaderTest, WhiteSpaceBesideMarkersIsTextAndLayoutIsNot) {
  // In the layout case the space inside the second element is kept and the line breaks around the
  // elements are dropped, which gives "a b" with markers at 1 and 2. The "\r\n" arrives as a
  // single "\n", as XML line-end handling requires.
  const struct {
    const char* name;
    std::string texts;
    std::string text;
    uint16_t start, end;  // the highlight from marker 1 to marker 2
  } cases[] = {
      {"a space between two markers",
       "<text styleID=\"1\">Say<marker id=\"1\"/> <marker id=\"2\"/>cheese</text>", "Say cheese", 3,
       4},
      {"a space after the last marker",
       "<text styleID=\"1\">Say <marker id=\"1\"/>cheese<marker id=\"2\"/> </text>", "Say cheese ",
       4, 10},
      {"a line break between two markers",
       "<text styleID=\"1\">A<marker id=\"1\"/>\r\n<marker id=\"2\"/>B</text>", "A\nB", 1, 2},
      {"nothing but markers and white space",
       "<text styleID=\"1\"><marker id=\"1\"/>\t<marker id=\"2\"/></text>", "\t", 0, 1},
      {"layout around text elements",
       "\n  <text styleID=\"1\">a<marker id=\"1\"/></text>\n  "
       "<text styleID=\"big\"> <marker id=\"2\"/>b</text>\n  ",
       "a b", 1, 2},
  };
  for (bool utf16 : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (utf16 ? ", UTF-16" : ", UTF-8"));
      const std::string data = std::string("<sampleData targetEncoding=\"") +
                               (utf16 ? "utf16" : "utf8") + "\">" + c.texts +
                               "<highlight startMarker=\"1\" endMarker=\"2\"/>\n</sampleData>";
      ASSERT_EQ(ReadSamples({data}), 0);
      EXPECT_EQ(BytesOf(state_.text), StoredText(c.text, utf16));
      EXPECT_EQ(state_.highlightStart, c.start);
      EXPECT_EQ(state_.highlightEnd, c.end);
      // The last run ends with the text.
      Bytes runs = BytesOf(state_.runs);
      ASSERT_GE(runs.size(), 2u + 12u);
      // A run is 12 bytes with its end at offset 2, so with one run (14 bytes in all) the end is
      // read from bytes 4 and 5. The texts are ASCII, so size() is the number of characters in
      // either encoding.
      size_t lastEnd = runs.size() - 12 + 2;
      EXPECT_EQ(size_t(runs[lastEnd] << 8 | runs[lastEnd + 1]), c.text.size());
    }
  }
}

// Both elements fall back to the style with id 1, but only the one without a styleID posts a
// warning; the unknown id "none" passes silently.
TEST_F(SampleDataReaderTest, StyleIdResolution) {
  std::string data = "<sampleData><text>a</text><text styleID=\"none\">b</text></sampleData>";
  ASSERT_EQ(ReadSamples({data}), 0);
  Bytes runs = {0, 2};
  for (const Bytes& run : {Run(0, 1, Small()), Run(1, 2, Small())}) {
    runs.insert(runs.end(), run.begin(), run.end());
  }
  EXPECT_EQ(BytesOf(state_.runs), runs);
  std::vector<std::string> where = lvtest::WhereIs(document_, "<text>");
  EXPECT_EQ(TakePosted(), (std::vector<Posted>{{-102, {"text", where[0], where[1], "styleID"}}}));

  // One shared style has no id and the other, which the text asks for, has no content; the read
  // fails instead of falling back.
  EXPECT_EQ(ReadSamples({"<sampleData><text styleID=\"big\">a</text></sampleData>"}, 1,
                        "<style>{font-size: 9}</style><style id=\"big\"/>"),
            lv::kMissingXmlElement);
}

// An unknown marker ends the read with an error, where an unknown styleID only falls back. In the
// last three cases the start marker exists and just the end is unknown, so both ends have to
// resolve.
TEST_F(SampleDataReaderTest, ForeignElementsAndUnknownMarkersStopTheImport) {
  const char* cases[] = {
      "<sampleData><text styleID=\"1\">a<b>c</b></text></sampleData>",
      "<sampleData><text styleID=\"1\">a</text><highlight startMarker=\"3\" "
      "endMarker=\"3\"/></sampleData>",
      "<sampleData><text styleID=\"1\">a<marker id=\"1\"/></text><blink startMarker=\"1\" "
      "endMarker=\"2\"/></sampleData>",
      "<sampleData><text styleID=\"1\">a<marker id=\"1\"/></text><link startMarker=\"1\" "
      "endMarker=\"2\"/></sampleData>",
      "<sampleData><text styleID=\"1\">a<marker id=\"1\"/></text><karaoke><run duration=\"1\" "
      "startMarker=\"1\" endMarker=\"2\"/></karaoke></sampleData>",
  };
  for (const char* data : cases) {
    SCOPED_TRACE(data);
    EXPECT_EQ(ReadSamples({data}), lv::kParamErr);
  }
}

// Markers 0, 1 and 2 stand at 0, 2 and 4. The first run's duration is added to the start time, 100
// + 50 = 150, while endTime 400 is stored as it stands. The link without a URL is kept with both
// strings empty, its altString dropped. Of the blinks, the empty range 2 to 2 and the reversed 4
// to 0 leave no box.
TEST_F(SampleDataReaderTest, LinksBlinksAndKaraoke) {
  ASSERT_EQ(ReadSamples({"<sampleData><text styleID=\"1\"><marker id=\"0\"/>ab<marker id=\"1\"/>cd"
                         "<marker id=\"2\"/></text>"
                         "<karaoke startTime=\"100\" color=\"#FFFF00000000FFFF\">"
                         "<run duration=\"50\" startMarker=\"0\" endMarker=\"1\"/>"
                         "<run endTime=\"400\" startOffset=\"1\" endOffset=\"2\"/></karaoke>"
                         "<link start=\"0\" end=\"1\" altString=\"ignored\"/>"
                         "<link startMarker=\"1\" endMarker=\"2\" URL=\"http://x.example\" "
                         "altString=\"X\"/>"
                         "<blink startMarker=\"1\" endMarker=\"1\"/>"
                         "<blink startMarker=\"2\" endMarker=\"0\"/>"
                         "<blink startMarker=\"0\" endMarker=\"2\"/></sampleData>"}),
            0);
  EXPECT_EQ(BytesOf(state_.karaoke), Built([](lv::Handle* h) {
              lv::OSErr error = lv::StartKaraoke(h, 100);
              if (!error) error = lv::AppendKaraokeEntry(*h, 150, 0, 2);
              if (!error) error = lv::AppendKaraokeEntry(*h, 400, 2, 4);
              return error;
            }));
  EXPECT_EQ(state_.highlightColorPending, 1);
  EXPECT_EQ(state_.highlightColor, lv::ParseColor("#FFFF00000000FFFF", 17));
  EXPECT_EQ(BytesOf(state_.links), Built([](lv::Handle* h) {
              lv::OSErr error = lv::AppendHrefBox(h, 0, 2, "", "");
              if (!error) error = lv::AppendHrefBox(h, 2, 4, "http://x.example", "X");
              return error;
            }));
  EXPECT_EQ(BytesOf(state_.blinks),
            Built([](lv::Handle* h) { return lv::AppendBlinkBox(h, 0, 4); }));
  EXPECT_TRUE(TakePosted().empty());
}

// The entry is still appended, with end time 0 and not the start time 10, and with the empty range
// 1 to 1 that a blink would lose.
TEST_F(SampleDataReaderTest, AKaraokeRunWithoutTimesWarnsAndEndsAtZero) {
  ASSERT_EQ(ReadSamples({"<sampleData><text styleID=\"1\">a<marker id=\"1\"/></text>"
                         "<karaoke startTime=\"10\"><run startMarker=\"1\" endMarker=\"1\"/>"
                         "</karaoke></sampleData>"}),
            0);
  EXPECT_EQ(BytesOf(state_.karaoke), Built([](lv::Handle* h) {
              lv::OSErr error = lv::StartKaraoke(h, 10);
              return error ? error : lv::AppendKaraokeEntry(*h, 0, 1, 1);
            }));
  std::vector<Posted> posted = TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].code, -102);
  EXPECT_EQ(posted[0].texts.front(), "run");
  EXPECT_EQ(posted[0].texts.back(), "duration");
}

TEST_F(SampleDataReaderTest, WrapScrollDelayAndTextBoxPerSample) {
  ASSERT_EQ(ReadSamples({"<sampleData wrap=\"true\" scrollDelay=\"25\"><text styleID=\"1\">a</text>"
                         "<textBox x=\"1\" y=\"2\" width=\"3\" height=\"4\"/></sampleData>",
                         "<sampleData/>", "<sampleData wrap=\"no\"/>"},
                        1),
            0);
  EXPECT_EQ(state_.wrap, 1);
  EXPECT_EQ(state_.scrollDelay, 25u);
  // The record holds top, left, bottom, right: y 2 and x 1 come first, then 2 + 4 = 6 and 1 + 3 =
  // 4.
  EXPECT_EQ(state_.textBox, (lv::BoxRecord{2, 1, 6, 4}));
  lv::TimeValue duration = 0;
  bool keyframe = false;
  ASSERT_EQ(lv::ParseSample(&state_, 2, &duration, &keyframe), 0);
  // Wrap keeps its value when the attribute is absent, while the delay, text box, text and runs of
  // sample 1 are cleared.
  EXPECT_EQ(state_.wrap, 1);
  EXPECT_EQ(state_.scrollDelay, 0u);
  EXPECT_EQ(state_.textBox, lv::BoxRecord{});
  EXPECT_EQ(state_.text, nullptr);
  EXPECT_EQ(state_.runs, nullptr);
  ASSERT_EQ(lv::ParseSample(&state_, 3, &duration, &keyframe), 0);
  EXPECT_EQ(state_.wrap, 0);
}

// The highlightColor attribute takes effect only when sampleData has a child besides its text
// elements, and the white space in the first document does not count as one. In the second
// document the unknown element is enough, and sample 2, which names no colour, leaves it pending.
TEST_F(SampleDataReaderTest, ModifiersNeedMoreChildrenThanTextElements) {
  ASSERT_EQ(ReadSamples({"<sampleData highlightColor=\"#FFFF00000000FFFF\">\n"
                         "  <text styleID=\"1\">a</text>\n  <text styleID=\"1\">b</text>\n"
                         "</sampleData>"}),
            0);
  EXPECT_EQ(state_.highlightColorPending, 0);
  ASSERT_EQ(ReadSamples({"<sampleData highlightColor=\"#FFFF00000000FFFF\">"
                         "<text styleID=\"1\">a</text><other/></sampleData>",
                         "<sampleData><text styleID=\"1\">b</text><x/></sampleData>"}),
            0);
  EXPECT_EQ(state_.highlightColorPending, 1);  // still waiting for a highlight to carry it
  EXPECT_EQ(state_.highlightColor, lv::ParseColor("#FFFF00000000FFFF", 17));
}

// A marker without an id answers to id 0, so the highlight finds it at position 2, after "ab".
TEST_F(SampleDataReaderTest, MarkerWithoutIdWarns) {
  ASSERT_EQ(ReadSamples({"<sampleData><text styleID=\"1\">ab<marker/></text>"
                         "<highlight startMarker=\"0\" endMarker=\"0\"/></sampleData>"}),
            0);
  EXPECT_EQ(state_.highlightStart, 2);
  std::vector<Posted> posted = TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].texts.front(), "marker");
  EXPECT_EQ(posted[0].texts.back(), "id");
}

// Where sampleData has no text element at all, text and runs stay null. An empty element still
// writes the byte-order mark, with length 2, and one run from 0 to 0.
TEST_F(SampleDataReaderTest, AnEmptyTextElementStillGivesTextAndARun) {
  ASSERT_EQ(ReadSamples({"<sampleData targetEncoding=\"utf16\"><text styleID=\"1\"/>"
                         "</sampleData>"}),
            0);
  EXPECT_EQ(BytesOf(state_.text), (Bytes{0, 2, 0xFE, 0xFF}));
  Bytes runs = {0, 1};
  Bytes run = Run(0, 0, Small());
  runs.insert(runs.end(), run.begin(), run.end());
  EXPECT_EQ(BytesOf(state_.runs), runs);
}

}  // namespace
