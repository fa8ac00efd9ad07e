// The TSML converter: small TSML documents against the whole TeXML text they must give, the
// conversion's failures, and the produced TeXML read back by the library's timed-text importer.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "platform/faults/FaultSwitch.h"
#include "platform/movie/Movie.h"
#include "tests/support/ComponentHarness.h"
#include "tsml/TsmlConverter.h"
#include "tsml/TsmlWrapQuoting.h"

namespace {

using namespace lv::fourcc_literals;

// The band under a 176 by 144 picture, as the 3GPP import places it.
constexpr lv::TsmlTrackBox kBand{144, 0, 180, 176};
// Units per second of the track. A telop's begin and end are in milliseconds, so 1000 becomes 600
// units, and a telop from 1000 to 3000 lasts 1200.
constexpr uint32_t kTimeScale = 600;
// Counted in track units, not milliseconds: a telop that begins at 1000 ms (600 units) and has no
// end lasts 6000 - 600 = 5400.
constexpr uint32_t kDefaultEnd = 6000;  // 10 s
constexpr lv::TextEncoding kShiftJIS = 0;

// Error and document are compared together, so a failure that still hands out a document, or a
// success that hands out none, does not match.
struct Conversion {
  lv::OSErr error = 0;
  // An empty string is a different outcome from none: it means a handle of length 0 was handed
  // out.
  std::optional<std::string> teXml;  // none while the caller's handle is left as it was
  bool operator==(const Conversion&) const = default;
};

// Found by gtest through the type's namespace, so a mismatch shows the document line by line.
std::ostream& operator<<(std::ostream& out, const Conversion& c) {
  return out << "error " << c.error << ", " << (c.teXml ? "\n" + *c.teXml : "no document");
}

// Runs one conversion and takes the result out of host memory, so the tests own no handle. The
// document is recorded whatever the error, which lets the failure tests see a handle that was
// changed.
Conversion Convert(const std::string& tsml, uint32_t defaultEnd = kDefaultEnd) {
  char* untouchedData = nullptr;
  // The address of a local variable serves as the starting handle, a value the host cannot hand
  // out. Starting from null would hide a converter that sets the handle to null on failure.
  lv::Handle untouched = &untouchedData;
  lv::Handle h = untouched;
  Conversion out;
  out.error =
      lv::TSML_ConvertToTeXML(reinterpret_cast<const uint8_t*>(tsml.data()), int32_t(tsml.size()),
                              &h, &kBand, kTimeScale, defaultEnd, kShiftJIS);
  if (h != untouched) {
    // The length comes from the handle, not from a terminator, and the copy must be made before
    // the release below.
    out.teXml = std::string(*h, size_t(lv::HostHandleLength(h)));
    lv::HostReleaseHandle(h);
  }
  return out;
}

Conversion Converted(const std::string& teXml) {
  return {0, teXml};
}

// ---- the TeXML expected, written out

std::string Track(const std::string& samples) {
  // The header follows from kBand: width 176 - 0, height 180 - 144 = 36, and a translation to its
  // left and top edges, 0 and 144. A change to kBand or kTimeScale has to be repeated here and in
  // the literal document of the first test.
  return "<?xml version=\"1.0\"?>\r\n"
         "<?lumivista type=\"application/x-lumivista-tx3g\"?>\r\n"
         "<text3GTrack trackWidth=\"176.0\" trackHeight=\"36.0\" language=\"jpn\" "
         "transform=\"translate(0,144)\" timeScale=\"600\">\r\n" +
         samples + "</text3GTrack>\r\n";
}

// Red, green and blue without the opacity, which SampleOpening() and Style() append as a fourth
// 100%. These strings must stay above the case tables: they are built at start-up in the order of
// definition, and the tables use them.
const std::string kWhite = "100%, 100%, 100%";
const std::string kBlack = "0%, 0%, 0%";
const std::string kRed = "100%, 0%, 0%";

// A sample's first two lines.
std::string SampleOpening(int duration, const std::string& background) {
  // Leaves both the sample and its description open; Silence() and Telop::Text() write the closing
  // tags.
  return "\t<sample duration=\"" + std::to_string(duration) +
         "\">\r\n"
         "\t\t<description format=\"tx3g\" horizontalJustification=\"Left\" "
         "verticalJustification=\"Top\" backgroundColor=\"" +
         background + ", 100%\">\r\n";
}

// The sample that fills a gap between telops. It differs from a telop without text: the font table
// and style 1 are empty, and there is one text element that holds just a line break and tabs. It
// takes the layout's background like a telop does.
std::string Silence(int duration, const std::string& background = kWhite) {
  return "\t<!-- SILENCE -->\r\n" + SampleOpening(duration, background) +
         "\t\t\t<defaultTextBox/>\r\n"
         "\t\t\t<fontTable></fontTable>\r\n"
         "\t\t\t<sharedStyles>\r\n"
         "\t\t\t\t<style id=\"1\">{}</style>\r\n"
         "\t\t\t</sharedStyles>\r\n"
         "\t\t</description>\r\n"
         "\t\t<sampleData>\r\n"
         "\t\t\t<text styleID=\"1\">\r\n"
         "\t\t\t</text>\r\n"
         "\t\t</sampleData>\r\n"
         "\t</sample>\r\n";
}

// The font-table number refers to the font with id 1 that Telop::Text() writes. The color is given
// without opacity.
std::string Style(int id, const std::string& color, bool underline = false) {
  return "\t\t\t\t<style id=\"" + std::to_string(id) + "\">{font-table: 1}{color: " + color +
         ", 100%}" + (underline ? "{text-decoration: underline}" : "") + "</style>\r\n";
}

// The line break comes first, so a run can follow the sampleData tag or another run directly.
// Telop::Text() adds the break after the last one.
std::string TextRun(int style, const std::string& text) {
  return "\r\n\t\t\t<text styleID=\"" + std::to_string(style) + "\">" + text + "</text>";
}

// The marker numbers must match marker elements within the text runs. The href is pasted in as it
// is, so a case gives it already escaped.
std::string Link(int start, int end, const std::string& href) {
  return "\t\t\t<link startMarker=\"" + std::to_string(start) + "\" endMarker=\"" +
         std::to_string(end) + "\" href=\"" + href + "\"/>\r\n";
}

std::string Highlight(int start, int end) {
  return "\t\t\t<highlight startMarker=\"" + std::to_string(start) + "\" endMarker=\"" +
         std::to_string(end) + "\"/>\r\n";
}

// The expected sample of one telop. The cases fill it by position, so a field added in the middle
// or moved would shift their values, often without a compile error because most fields are
// strings.
struct Telop {
  int duration;
  std::string runs;                // TextRun()s
  std::string links = "";          // Link()s and Highlight()s
  std::string styles = "";         // Style()s after style 1
  std::string textColor = kBlack;  // of style 1
  std::string background = kWhite;
  // Without a value no wrap attribute is written, which differs from an empty one. A value must be
  // given already escaped.
  std::optional<std::string> wrap = std::nullopt;

  std::string Text() const {
    // Style 1 comes first and the styles of inner elements follow. With no runs, the line break
    // before the links is dropped too, so the closing sampleData tag stands on the line of the
    // opening one.
    return SampleOpening(duration, background) +
           "\t\t\t<defaultTextBox/>\r\n"
           "\t\t\t<fontTable><font id=\"1\" name=\"KDDI Emoji\"/></fontTable>\r\n"
           "\t\t\t<sharedStyles>\r\n" +
           Style(1, textColor) + styles +
           "\t\t\t</sharedStyles>\r\n"
           "\t\t</description>\r\n" +
           (wrap ? "\t\t<sampleData wrap=\"" + *wrap + "\">" : "\t\t<sampleData>") + runs +
           (runs.empty() ? "" : "\r\n") + links +
           "\t\t</sampleData>\r\n"
           "\t</sample>\r\n";
  }
};

std::string Samples(std::initializer_list<std::string> samples) {
  std::string all;
  for (const std::string& s : samples) all += s;
  return all;
}

// The markup case with a layout cuts the first six characters, the opening tsml tag, off this
// result to put its own opening and layout in front. The text must therefore keep starting with
// exactly that tag.
std::string Body(const std::string& telops) {
  return "<tsml><body>" + telops + "</body></tsml>";
}

// ---- whole documents

TEST(TsmlConverter, LayoutColoursAndASilenceBeforeTheFirstTelopMakeThisExactDocument) {
  // Covers several rules at once: the begin at 1000 ms leaves a silence of 600 units, the 2000 ms
  // of the telop make 1200, the spaces around Hello go, and the region colour, whose blue is 0x80
  // or 128 of 255, is written as 50% in both samples.
  const std::string tsml =
      "<?xml version=\"1.0\"?>\n"
      "<tsml>\n"
      "  <layout>\n"
      "    <region background-color=\"#000080\"/>\n"
      "    <font color=\"#FFFF00\"/>\n"
      "  </layout>\n"
      "  <body>\n"
      "    <telop begin=\"1000\" end=\"3000\"> Hello </telop>\n"
      "  </body>\n"
      "</tsml>\n";
  // The header and the telop are spelled out instead of built with Track() and Telop, so a mistake
  // in those helpers cannot hide here.
  const std::string expected =
      "<?xml version=\"1.0\"?>\r\n"
      "<?lumivista type=\"application/x-lumivista-tx3g\"?>\r\n"
      "<text3GTrack trackWidth=\"176.0\" trackHeight=\"36.0\" language=\"jpn\" "
      "transform=\"translate(0,144)\" timeScale=\"600\">\r\n" +
      Silence(600, "0%, 0%, 50%") +
      "\t<sample duration=\"1200\">\r\n"
      "\t\t<description format=\"tx3g\" horizontalJustification=\"Left\" "
      "verticalJustification=\"Top\" backgroundColor=\"0%, 0%, 50%, 100%\">\r\n"
      "\t\t\t<defaultTextBox/>\r\n"
      "\t\t\t<fontTable><font id=\"1\" name=\"KDDI Emoji\"/></fontTable>\r\n"
      "\t\t\t<sharedStyles>\r\n"
      "\t\t\t\t<style id=\"1\">{font-table: 1}{color: 100%, 100%, 0%, 100%}</style>\r\n"
      "\t\t\t</sharedStyles>\r\n"
      "\t\t</description>\r\n"
      "\t\t<sampleData>\r\n"
      "\t\t\t<text styleID=\"1\">Hello</text>\r\n"
      "\t\t</sampleData>\r\n"
      "\t</sample>\r\n"
      "</text3GTrack>\r\n";
  EXPECT_EQ(Convert(tsml), Converted(expected));
}

// The name becomes the end of a gtest test name, so it may hold only letters, digits and
// underscores and must be unique within its table.
struct GoldenCase {
  const char* name;
  std::string tsml;
  std::string samples;  // the expected track's content
};

// Without this gtest would describe the parameter by its raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) {
  *out << c.name;
}

class TsmlGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(TsmlGolden, GivesTheWholeTeXmlDocument) {
  EXPECT_EQ(Convert(GetParam().tsml), Converted(Track(GetParam().samples)));
}

// A telop ends at its own end or at the next begin, whichever is earlier: 0 to 5000 followed by a
// begin at 2000 gives 1200 units. With begin 3000 and end 1000 the duration is 0 and the position
// stays at 1800, so the silence up to 4000 ms (2400) is 600. A begin of -500 counts as 0, which
// makes the telop 600 long and not 900.
const GoldenCase kTiming[] = {
    {"GapsBecomeSilences",
     Body("<telop begin=\"0\" end=\"1000\">a</telop><telop begin=\"2000\" end=\"3000\">b</telop>"),
     Samples(
         {Telop{600, TextRun(1, "a")}.Text(), Silence(600), Telop{600, TextRun(1, "b")}.Text()})},
    {"AnOverlappedTelopEndsWhereTheNextBegins",
     Body("<telop begin=\"0\" end=\"5000\">a</telop><telop begin=\"2000\" end=\"4000\">b</telop>"),
     Samples({Telop{1200, TextRun(1, "a")}.Text(), Telop{1200, TextRun(1, "b")}.Text()})},
    {"ATelopWithoutEndLastsToTheDefaultEnd", Body("<telop begin=\"1000\">a</telop>"),
     Samples({Silence(600), Telop{5400, TextRun(1, "a")}.Text()})},
    {"ATelopWithoutEndStopsAtTheNextBegin",
     Body("<telop>a</telop><telop begin=\"2000\" end=\"3000\">b</telop>"),
     Samples({Telop{1200, TextRun(1, "a")}.Text(), Telop{600, TextRun(1, "b")}.Text()})},
    {"AnEndBeforeTheBeginGivesDurationZero",
     Body("<telop begin=\"3000\" end=\"1000\">a</telop><telop begin=\"4000\" end=\"5000\">b"
          "</telop>"),
     Samples({Silence(1800), Telop{0, TextRun(1, "a")}.Text(), Silence(600),
              Telop{600, TextRun(1, "b")}.Text()})},
    {"NegativeTimesCountFromTheStart", Body("<telop begin=\"-500\" end=\"1000\">a</telop>"),
     Samples({Telop{600, TextRun(1, "a")}.Text()})},
    {"OtherBodyChildrenArePassedOverWithTheirContent",
     Body("<note>x<telop begin=\"0\" end=\"1000\">hidden</telop></note>"
          "<telop begin=\"0\" end=\"1000\">a</telop>"),
     Samples({Telop{600, TextRun(1, "a")}.Text()})},
    {"ATelopWithoutChildrenHasNoTextRun", Body("<telop begin=\"0\" end=\"1000\"/>"),
     Samples({Telop{600, ""}.Text()})},
};
INSTANTIATE_TEST_SUITE_P(Timing, TsmlGolden, ::testing::ValuesIn(kTiming),
                         [](const auto& info) { return std::string(info.param.name); });

// Begins at 0 and lasts 1000 ms, so the expected track is one sample of 600 with no silence. The
// attributes are pasted right after the end value and must start with a space.
std::string OneTelop(const std::string& content, const std::string& attributes = "") {
  return Body("<telop begin=\"0\" end=\"1000\"" + attributes + ">" + content + "</telop>");
}

// Shift-JIS 82 65 is a full-width F: such a colour is not ASCII and is not used.
const GoldenCase kMarkup[] = {
    {"AColouredFontHasItsStyleAndTheTextAfterReturnsToStyleOne",
     OneTelop("a <font color=\"#FF0000\">b</font> c"),
     Telop{600, TextRun(1, "a") + TextRun(2, "b") + TextRun(1, "c"), "", Style(2, kRed)}.Text()},
    {"AFontWithoutUsableColourIsBlackAndKeepsTheEnclosingColour",
     OneTelop("<font color=\"#FF0000\"><font>a</font><font color=\"#\x82\x65"
              "F0000\">b</font><u>c</u></font>"),
     Telop{600, TextRun(3, "a") + TextRun(4, "b") + TextRun(5, "c"), "",
           Style(2, kRed) + Style(3, kBlack) + Style(4, kBlack) + Style(5, kRed, true)}
         .Text()},
    {"AnUnderlineTakesTheLayoutsTextColour",
     "<tsml><layout><font color=\"#FF0000\"/><font color=\"#\x82\x65\"/></layout>" +
         OneTelop("a<u>b</u>").substr(6),
     Telop{600, TextRun(1, "a") + TextRun(2, "b"), "", Style(2, kRed, true), kRed}.Text()},
    {"ABreakStaysInTheRun", OneTelop("a<br/>b"), Telop{600, TextRun(1, "a\r\nb")}.Text()},
    {"ALinkThenAHighlightNumberTheirMarkers", OneTelop("<a href=\"http://x/\">go</a><rev>hi</rev>"),
     Telop{
         600,
         TextRun(1, "<marker id=\"1\"/>go<marker id=\"2\"/><marker id=\"3\"/>hi<marker id=\"4\"/>"),
         Link(1, 2, "http://x/") + Highlight(3, 4)}
         .Text()},
    {"ALinkWithoutHrefKeepsItsMarkersButWritesNoLink", OneTelop("<a>go</a><a href=\"h\">on</a>"),
     Telop{
         600,
         TextRun(1, "<marker id=\"1\"/>go<marker id=\"2\"/><marker id=\"3\"/>on<marker id=\"4\"/>"),
         Link(3, 4, "h")}
         .Text()},
    {"EntityReferencesAreWrittenBackAndNbspIsASpace", OneTelop("a&amp;b&nbsp;c&lt;&undeclared;"),
     Telop{600, TextRun(1, "a&amp;b c&lt;&undeclared;")}.Text()},
    {"CharacterDataIsText", OneTelop("a<![CDATA[<b>]]>"),
     Telop{600, TextRun(1, "a&lt;b&gt;")}.Text()},
    {"UnknownElementsAreTransparent", OneTelop("<span>a<span>b</span></span>"),
     Telop{600, TextRun(1, "ab")}.Text()},
    {"ShiftJisTextAndEmojiBecomeUtf8", OneTelop("\x83\x65\x83\x58\x83\x67\xF6\x40"),
     Telop{600, TextRun(1, "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xEE\x91\xA8")}.Text()},
};
// Style numbers are given out in the order the elements open, whether or not text uses them: in
// the nested colour case the outer red font takes 2 although no run has it, its inner fonts take 3
// and 4, and the underline takes 5 in the enclosing red. Links and highlights share one marker
// count, so a link with 1 and 2 is followed by a highlight with 3 and 4.
INSTANTIATE_TEST_SUITE_P(Markup, TsmlGolden, ::testing::ValuesIn(kMarkup),
                         [](const auto& info) { return std::string(info.param.name); });

// An attribute without quotes is not well-formed XML, so these documents parse only because the
// value is quoted first. That is done for true and false in any of the tested spellings, written
// in lower case; a bare yes stays bare and fails the parse, as the failures test shows.
const GoldenCase kWrapValues[] = {
    {"ABareTrueIsQuoted", OneTelop("a", " wrap=true"),
     Telop{600, TextRun(1, "a"), "", "", kBlack, kWhite, "true"}.Text()},
    {"ABareFalseInCapitalsIsQuoted", OneTelop("a", " WRAP=False"),
     Telop{600, TextRun(1, "a"), "", "", kBlack, kWhite, "false"}.Text()},
    {"AQuotedValueStaysAsWritten", OneTelop("a", " wrap=\"on\""),
     Telop{600, TextRun(1, "a"), "", "", kBlack, kWhite, "on"}.Text()},
};
INSTANTIATE_TEST_SUITE_P(Wrap, TsmlGolden, ::testing::ValuesIn(kWrapValues),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing that the document holds can add elements or attributes to the TeXML.
const GoldenCase kEscaping[] = {
    {"TextFromCharacterReferences", OneTelop("&#60;b&#62;x&#60;/b&#62; &#38; &#34;"),
     Telop{600, TextRun(1, "&lt;b&gt;x&lt;/b&gt; &amp; &quot;")}.Text()},
    {"AnHrefWithAQuote", OneTelop("<a href='x\" onclick=\"y'>go</a>"),
     Telop{600, TextRun(1, "<marker id=\"1\"/>go<marker id=\"2\"/>"),
           Link(1, 2, "x&quot; onclick=&quot;y")}
         .Text()},
    {"AWrapValueWithAQuote", OneTelop("a", " wrap='t\"&gt;&lt;x'"),
     Telop{600, TextRun(1, "a"), "", "", kBlack, kWhite, "t&quot;&gt;&lt;x"}.Text()},
};
// The parser turns references into plain characters, so they must be escaped again on writing. In
// the href case the quote after x would otherwise end the attribute and make onclick a new one.
INSTANTIATE_TEST_SUITE_P(Escaping, TsmlGolden, ::testing::ValuesIn(kEscaping),
                         [](const auto& info) { return std::string(info.param.name); });

// The tsml element need not be the root, but a body counts only inside it.
const GoldenCase kDocumentShape[] = {
    {"ATsmlWithinTheTrackIsTransparent",
     "<tsml><tsml><body><telop begin=\"0\" end=\"1000\">a</telop></body></tsml></tsml>",
     Telop{600, TextRun(1, "a")}.Text()},
    {"ABodyOutsideTheTrackIsPassedOver",
     "<doc><body><telop begin=\"0\" end=\"1000\">x</telop></body>" +
         Body("<telop begin=\"0\" end=\"1000\">a</telop>") + "</doc>",
     Telop{600, TextRun(1, "a")}.Text()},
};
INSTANTIATE_TEST_SUITE_P(Shape, TsmlGolden, ::testing::ValuesIn(kDocumentShape),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- bare wrap values

TEST(TsmlConverter, ABareWrapIsFoundWithoutReadingPastTheText) {
  // A single quote counts as bare here, although the single-quoted wrap value among the escaping
  // cases converts well. A true answer therefore does not mean that the document is malformed. The
  // search also goes on past a quoted wrap to a later bare one.
  const struct {
    const char* text;
    bool bare;
  } cases[] = {
      {"", false},
      {"wrap", false},
      {"wrap=", true},  // at the very end: nothing follows, so no quote
      {"wrap=\"", false},
      {"<telop WRAP=False>", true},
      {"<telop wrap=\"true\">", false},
      {"<telop wrap=\"true\"><telop Wrap=true>", true},
      {"<telop wrap='true'>", true},
  };
  for (const auto& c : cases) {
    // The bytes alone on the heap, so that a read past them is caught.
    std::vector<uint8_t> bytes(c.text, c.text + std::strlen(c.text));
    // The terminating zero is left out of the bytes, so in the "wrap=" case the equals sign is the
    // very last byte.
    EXPECT_EQ(lv::TSML_HasBareWrap(bytes), c.bare) << c.text;
  }
}

// ---- nesting

std::string Nested(int levels, const std::string& content) {
  // The s element is unknown to the converter and so adds depth without any effect on style or
  // text. With 0 levels the content comes back alone.
  std::string open, close;
  for (int i = 0; i < levels; ++i) {
    open += "<s>";
    close += "</s>";
  }
  return open + content + close;
}

TEST(TsmlConverter, ContentBeyondTheNestingLimitIsPassedOver) {
  // tsml, body and telop take three levels; the text stands one below the innermost span.
  const int deepestKept = lv::kTsmlMaxNesting - 4;
  // The spans count the font as the outermost one. With 900 of them the document is 903 levels
  // deep, still within what the tree parse takes, so the deep text is dropped without an error.
  const struct {
    int spans;
    std::string runs;
  } cases[] = {
      {deepestKept, TextRun(1, "near") + TextRun(2, "deep")},
      {deepestKept + 1, TextRun(1, "near")},
      {900, TextRun(1, "near")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spans);
    // Style 2 is expected in every row, even where its text is dropped, because the font itself
    // lies within the limit and has taken its number.
    EXPECT_EQ(Convert(OneTelop("near<font>" + Nested(c.spans - 1, "deep") + "</font>")),
              Converted(Track(Telop{600, c.runs, "", Style(2, kBlack)}.Text())));
  }
}

// The tree parse takes 1,000 levels of elements, tsml, body and telop included, and no more.
TEST(TsmlConverter, ADocumentNestedAThousandLevelsDeepParsesAndOneMoreDoesNot) {
  // The innermost text lies far below the converter's own nesting limit, so a document that parses
  // shows just the first text.
  const Conversion parsed = Converted(Track(Telop{600, TextRun(1, "near")}.Text()));
  const struct {
    int levels;
    Conversion conversion;
  } cases[] = {
      {999, parsed},
      {1000, parsed},
      {1001, {lv::kXmlNotWellFormed, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    // OneTelop() supplies three of the levels: 1000 means 997 nested s elements.
    EXPECT_EQ(Convert(OneTelop("near" + Nested(c.levels - 3, "deep"))), c.conversion);
  }
}

// ---- failures

TEST(TsmlConverter, FailuresLeaveTheHandleAsItWas) {
  // The parse fails before the structure matters, so the telop with the bare wrap can stand
  // outside a body.
  const struct {
    const char* what;
    std::string tsml;
    lv::OSErr error;
  } cases[] = {
      {"no bytes", "", lv::kParamErr},
      {"not well-formed", "<tsml><body><telop>a</body></tsml>", lv::kXmlNotWellFormed},
      {"a bare wrap that stays bare", "<tsml><telop wrap=yes>a</telop></tsml>",
       lv::kXmlNotWellFormed},
      {"text only", "hello", lv::kXmlNotWellFormed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.tsml), (Conversion{c.error, std::nullopt})) << c.what;
  }
}

// Each call spoils one argument: the bytes, the length, the place for the handle, the box and then
// the time scale, where 0 would leave no unit to count in.
TEST(TsmlConverter, BadArgumentsAreRefused) {
  const std::string tsml = OneTelop("a");
  const auto* bytes = reinterpret_cast<const uint8_t*>(tsml.data());
  const int32_t length = int32_t(tsml.size());
  lv::Handle h = nullptr;
  EXPECT_EQ(lv::TSML_ConvertToTeXML(nullptr, length, &h, &kBand, 600, 0, 0), lv::kParamErr);
  EXPECT_EQ(lv::TSML_ConvertToTeXML(bytes, -1, &h, &kBand, 600, 0, 0), lv::kParamErr);
  EXPECT_EQ(lv::TSML_ConvertToTeXML(bytes, length, nullptr, &kBand, 600, 0, 0), lv::kParamErr);
  EXPECT_EQ(lv::TSML_ConvertToTeXML(bytes, length, &h, nullptr, 600, 0, 0), lv::kParamErr);
  EXPECT_EQ(lv::TSML_ConvertToTeXML(bytes, length, &h, &kBand, 0, 0, 0), lv::kParamErr);
  EXPECT_EQ(h, nullptr);
}

// Well-formed input without a tsml element is a success with a handle of length 0, unlike the
// failures above, which leave the caller's handle alone.
TEST(TsmlConverter, ADocumentWithoutTsmlGivesAnEmptyHandle) {
  EXPECT_EQ(Convert("<doc><p>a</p></doc>"), Converted(""));
}

// A string that cannot be made would leave a telop or its text out: the whole conversion
// fails instead.
TEST(TsmlConverter, EveryFailedAllocationFailsTheWholeConversion) {
  // Chosen to pass through many paths: a leading silence, a coloured font, a second telop, a bare
  // wrap that has to be quoted, and a link.
  const std::string tsml = Body(
      "<telop begin=\"1000\" end=\"2000\">a<font color=\"#FF0000\">b</font></telop>"
      "<telop begin=\"2000\" end=\"3000\" wrap=true><a href=\"h\">c</a></telop>");
  // Armed with 0, the fault lets the conversion succeed while its allocations are counted; the
  // count sets the range of the loop below.
  lvp::ArmFault(lvp::Fault::kAllocation, 0);
  Conversion clean = Convert(tsml);
  const int64_t occasions = lvp::FaultOccasions(lvp::Fault::kAllocation);
  lvp::DisarmFault(lvp::Fault::kAllocation);
  ASSERT_EQ(clean.error, 0);
  // With a count of 0 the loop would run no pass and the test would succeed without checking
  // anything.
  ASSERT_GT(occasions, 0);
  // Counts from 1 up to and including the last allocation. This relies on the conversion making
  // the same allocations each time it runs on the same text.
  for (int64_t nth = 1; nth <= occasions; ++nth) {
    SCOPED_TRACE("allocation " + std::to_string(nth));
    lvp::ArmFault(lvp::Fault::kAllocation, nth);
    Conversion failed = Convert(tsml);
    // Disarmed before the comparison, so a mismatch cannot leave the fault armed for the next
    // pass.
    lvp::DisarmFault(lvp::Fault::kAllocation);
    EXPECT_EQ(failed, (Conversion{lv::kMemFullErr, std::nullopt}));
  }
}

// ---- the TeXML read back

TEST(TsmlConverter, TheTeXmlImportsAsTheTelopsAndSilences) {
  // In track units the telops run from 600 to 1200 and from 1200 to 2100, with a silence before
  // them. The second telop has three runs, which the importer should join into one text.
  const std::string tsml = Body(
      "<telop begin=\"1000\" end=\"2000\">Hi</telop>"
      "<telop begin=\"2000\" end=\"3500\">a<font color=\"#FF0000\">b</font>"
      "<a href=\"http://x/\">c</a></telop>");
  Conversion converted = Convert(tsml);
  ASSERT_EQ(converted.error, 0);
  ASSERT_TRUE(converted.teXml);

  lvp::MovieOwner movie = lvp::MakeMovie();
  lvtest::Instance importer(lvtest::FindImporter("TEXT"_4cc, "tx3g"_4cc));
  lv::Handle h =
      lvtest::HandleOf(std::vector<uint8_t>(converted.teXml->begin(), converted.teXml->end()));
  lv::Track used = nullptr;
  lv::TimeValue added = 0;
  int32_t flags = 0;
  lv::ComponentResult result = importer.Call(int16_t(1), h, movie.get(), lv::Track(nullptr), &used,
                                             lv::TimeValue(0), &added, int32_t(0), &flags);
  // Released before the result is asserted, since a failed ASSERT returns from the test at once.
  lv::HostReleaseHandle(h);
  ASSERT_EQ(result, 0);
  ASSERT_EQ(movie->TrackCount(), 1u);
  // Track indexes start at 1.
  const lv::TrackRecord& track = *movie->IndexedTrack(1);
  // Sizes and offsets are 16.16 fixed point, hence the shifts. The matrix entry below is the
  // vertical offset, 144 from the translate in the header.
  EXPECT_EQ(track.Width(), 176 << 16);
  EXPECT_EQ(track.Height(), 36 << 16);
  EXPECT_EQ(track.Matrix().matrix[2][1], 144 << 16);
  const lv::MediaRecord& media = *track.Media();
  EXPECT_EQ(media.Scale(), 600);

  std::vector<int64_t> durations;
  std::vector<std::string> texts;
  for (const lvp::Sample& s : media.AllSamples()) {
    durations.push_back(s.duration);
    ASSERT_GE(s.bytes.size(), 2u);
    // A sample starts with the text's length in two bytes, high byte first, so Hi is 00 02
    // followed by its two letters. Further bytes may follow the text, which is why the sizes are
    // checked as minimums, and before each read.
    size_t length = size_t(s.bytes[0]) << 8 | s.bytes[1];
    ASSERT_GE(s.bytes.size(), 2 + length);
    texts.emplace_back(s.bytes.begin() + 2, s.bytes.begin() + 2 + long(length));
  }
  EXPECT_EQ(durations, (std::vector<int64_t>{600, 600, 900}));
  // The silence's text element holds a carriage return, a line feed and three tabs; XML parsing
  // turns the line end into a single line feed. The markers around the link leave nothing in the
  // text.
  EXPECT_EQ(texts, (std::vector<std::string>{"\n\t\t\t", "Hi", "abc"}));
  // The sum of the durations, 600 + 600 + 900, which is also the last telop's end: 3500 ms at 600
  // units per second.
  EXPECT_EQ(added, 2100);
}

}  // namespace
