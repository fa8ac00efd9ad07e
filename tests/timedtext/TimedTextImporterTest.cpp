// The timed-text importer end to end: TeXML documents written here are imported through the
// component into movies of the host, and the text track they leave is checked byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/Movie.h"
#include "platform/notices/Notices.h"
#include "tests/support/ComponentHarness.h"
#include "tests/support/TempDir.h"

namespace {

using namespace lv::fourcc_literals;
using Bytes = std::vector<uint8_t>;

// Selectors for the first argument of the importer call. They differ in what the second argument
// points to: a handle that holds the document, or a file spec that names it.
constexpr int16_t kImportFromHandle = 1;
constexpr int16_t kImportFromFile = 2;

// Copies the characters alone, without a terminating zero, so the importer sees a document that
// ends at its last character.
Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The list overload takes raw bytes and the string overload takes text. A braced list refuses
// narrowing of values that are not constants, so a signed variable has to be cast first: a
// justification of -1 goes in as uint8_t(-1), which is 0xFF.
void Append(Bytes& to, std::initializer_list<uint8_t> bytes) {
  to.insert(to.end(), bytes);
}
void Append(Bytes& to, const std::string& text) {
  to.insert(to.end(), text.begin(), text.end());
}
// Writes the value in the byte order of the machine that runs the test, for the description fields
// that the host keeps native. Sample data and boxes are big-endian on every machine, so those are
// spelled out as single bytes instead.
template <class T>
void AppendNative(Bytes& to, T value) {
  uint8_t raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  to.insert(to.end(), raw, raw + sizeof(T));
}

// A description element with one font and the given styles.
std::string Description(const std::string& attributes, const std::vector<std::string>& styles) {
  // The line breaks here and in Sample and Document are part of the tests: notices report line and
  // column, so moving a break or adding a space changes the positions expected further down.
  std::string xml = "<description " + attributes +
                    ">\n"
                    "<defaultTextBox x=\"0\" y=\"0\" width=\"176\" height=\"60\"/>\n"
                    "<fontTable><font id=\"1\" name=\"Sans\"/></fontTable>\n<sharedStyles>\n";
  // Style ids count from 1 in the order of the vector, so styleID="2" in a test's text means the
  // second string passed in.
  for (size_t i = 0; i < styles.size(); ++i)
    xml += "<style id=\"" + std::to_string(i + 1) + "\">" + styles[i] + "</style>\n";
  return xml + "</sharedStyles>\n</description>\n";
}

const std::string kWhite = "{font-table: 1}{font-size: 12}{color: 100%, 100%, 100%, 100%}";
const std::string kBoldYellow =
    "{font-table: 1}{font-size: 12}{font-weight: bold}{color: 100%, 100%, 0%, 100%}";
// Uses kWhite, which has to stay defined above it: objects at namespace scope in one file are
// initialized in the order of their definitions.
const std::string kPlainDescription =
    Description("horizontalJustification=\"Left\" verticalJustification=\"Top\"", {kWhite});

std::string Sample(const std::string& attributes, const std::string& description,
                   const std::string& sampleData) {
  // Empty attributes leave the element without a duration or keyframe, which is how the tests
  // reach the importer's defaults.
  return "<sample " + attributes + ">\n" + description + sampleData + "\n</sample>\n";
}

std::string Document(const std::string& trackAttributes, const std::string& samples) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<text3GTrack " + trackAttributes + ">\n" +
         samples + "</text3GTrack>\n";
}

// What one import returned and left behind. The -1 defaults are values that no successful import
// gives, so a field that the call never filled in shows up as a failed expectation.
struct Imported {
  lv::ComponentResult result = -1;
  int32_t flags = 0;
  lv::TimeValue added = -1;
  std::vector<lvp::Notice> notices;
  int32_t stillPending = -1;  // warnings not yet cleared (the warning dialog clears them)
};

// Imports the document from a file (messages reported, the dialog shown) into the movie.
Imported ImportFile(const std::string& document, lv::Movie movie, int32_t inFlags = 0,
                    lv::TimeValue atTime = 0, lv::Track target = nullptr) {
  // Declared before the importer, so it is destroyed after it: the folder outlasts the instance
  // that read from it.
  lvtest::TempDir folder;
  std::string path = folder.Write("captions.xml", BytesOf(document));
  lvtest::Instance importer(lvtest::FindImporter("TEXT"_4cc, "tx3g"_4cc));
  // Cleared after the instance is open, so that the notices taken below come from this import and
  // not from an earlier test or from opening the component.
  lvp::ClearNotices();
  Imported out;
  // The spec holds only a pointer into `path`, so the string has to live until the call returns.
  lv::FileSpec file{path.c_str()};
  lv::Track used = nullptr;
  out.result = importer.Call(kImportFromFile, &file, movie, target, &used, atTime, &out.added,
                             inFlags, &out.flags);
  // Asked while the instance is still open, since the messages are counted per instance. Notices
  // are taken separately because the dialog clears the messages but leaves the notices to be read.
  out.stillPending = lv::HostCountImportMessages(importer.get(), lv::kSeverityInfo);
  out.notices = lvp::TakeNotices();
  return out;
}

Imported ImportHandle(const std::string& document, lv::Movie movie, int32_t inFlags = 0,
                      lv::TimeValue atTime = 0, lv::Track target = nullptr) {
  lvtest::Instance importer(lvtest::FindImporter("TEXT"_4cc, "tx3g"_4cc));
  lvp::ClearNotices();
  Imported out;
  lv::Handle h = lvtest::HandleOf(BytesOf(document));
  lv::Track used = nullptr;
  out.result = importer.Call(kImportFromHandle, h, movie, target, &used, atTime, &out.added,
                             inFlags, &out.flags);
  // The handle belongs to this function and is released as soon as the call returns, before any
  // test looks at the movie. What the tests read afterwards has to stand without it.
  lv::HostReleaseHandle(h);
  out.stillPending = lv::HostCountImportMessages(importer.get(), lv::kSeverityInfo);
  out.notices = lvp::TakeNotices();
  return out;
}

// Track numbers start at 1. The result is null if the movie has no such track, and callers
// dereference it directly, so they should be sure that the import made one.
const lv::MediaRecord* TextMedia(const lvp::MovieOwner& movie, size_t track = 1) {
  const lv::TrackRecord* t = movie->IndexedTrack(track);
  return t ? t->Media() : nullptr;
}

// Copies the bytes out in sample order, so that a whole track can be compared in one expectation
// with a list of expected samples.
std::vector<Bytes> SampleBytes(const lv::MediaRecord& media) {
  std::vector<Bytes> all;
  for (const lvp::Sample& s : media.AllSamples()) all.emplace_back(s.bytes.begin(), s.bytes.end());
  return all;
}

// ---- a two-sample document with two styles, track settings and a text box

const std::string kTwoSamples = Document(
    "trackWidth=\"176\" trackHeight=\"60\" transform=\"translate(0,144)\" layer=\"-1\" "
    "timeScale=\"1000\" language=\"fra\"",
    Sample("duration=\"1500\"",
           Description("displayFlags=\"ScrollIn\" horizontalJustification=\"Center\" "
                       "verticalJustification=\"Bottom\" backgroundColor=\"0%, 0%, 0%, 100%\"",
                       {kWhite, kBoldYellow}),
           "<sampleData><text styleID=\"1\">Hello </text><text styleID=\"2\">world</text>"
           "</sampleData>") +
        Sample("duration=\"700\" keyframe=\"false\"", kPlainDescription,
               "<sampleData><textBox x=\"2\" y=\"4\" width=\"100\" height=\"20\"/></sampleData>"));

// The description as the host keeps it: native fixed fields, then the 'ftab' box of "Sans".
Bytes ExpectedDescription(uint32_t displayFlags, int8_t horizontal, int8_t vertical,
                          std::initializer_list<uint8_t> background,
                          std::initializer_list<uint16_t> style16, uint8_t face) {
  // `background` has to hold four bytes and `style16` three values (first character, end
  // character, font id), or the fixed total size below no longer fits.
  Bytes d;
  // The total size: 16 bytes up to the data reference index, 4 of display flags, 2 of
  // justification, 4 of background, 8 of text box, 12 of default style and 17 of font table make
  // 63.
  AppendNative<int32_t>(d, 63);
  AppendNative<uint32_t>(d, "tx3g"_4cc);
  Append(d, {0, 0, 0, 0, 0, 0});
  AppendNative<int16_t>(d, 1);
  AppendNative<uint32_t>(d, displayFlags);
  Append(d, {uint8_t(horizontal), uint8_t(vertical)});
  Append(d, background);
  // The box of Description in the order top, left, bottom, right: x 0, y 0, width 176 and height
  // 60 become 0, 0, 60, 176.
  for (int16_t v : {0, 0, 60, 176}) AppendNative<int16_t>(d, v);
  for (uint16_t v : style16) AppendNative<uint16_t>(d, v);
  // The end of the default style: face, font size 12 and opaque white. Each expected description
  // here has kWhite as its default style, so only the face is a parameter.
  Append(d, {face, 12, 0xFF, 0xFF, 0xFF, 0xFF});
  // The font table is a big-endian box even inside the native description: size 17, type, one
  // font, id 1, then the name with its length byte in front.
  Append(d, {0, 0, 0, 17, 'f', 't', 'a', 'b', 0, 1, 0, 1, 4, 'S', 'a', 'n', 's'});
  return d;
}

TEST(TimedTextImporter, TwoSamplesBecomeATextTrackWithTheDocumentsSettings) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  Imported imported = ImportFile(kTwoSamples, movie.get());
  ASSERT_EQ(imported.result, 0);
  // Flag 1 in the result reports that the import made a new track. Imports into a given track come
  // back without it.
  EXPECT_EQ(imported.flags, 1);
  EXPECT_TRUE(imported.notices.empty());
  ASSERT_EQ(movie->TrackCount(), 1u);
  const lv::TrackRecord& track = *movie->IndexedTrack(1);
  EXPECT_TRUE(track.Enabled());
  // Track sizes and matrix offsets are 16.16 fixed-point numbers, hence the shifts by 16.
  EXPECT_EQ(track.Width(), 176 << 16);
  EXPECT_EQ(track.Height(), 60 << 16);
  EXPECT_EQ(track.Layer(), -1);
  // The vertical part of translate(0,144). The bottom row of the matrix holds the offsets, x first
  // and then y.
  EXPECT_EQ(track.Matrix().matrix[2][1], 144 << 16);
  EXPECT_EQ(track.Matrix().matrix[2][0], 0);

  const lv::MediaRecord& media = *track.Media();
  EXPECT_EQ(media.HandlerType(), "text"_4cc);
  EXPECT_EQ(media.Scale(), 1000);
  EXPECT_EQ(media.Language(), 1);  // French
  // The importer has to end the media edit that it began, or later changes to the media would find
  // it still open.
  EXPECT_FALSE(media.Editing());
  // A new movie has nowhere to write: the samples stay in memory behind a handle reference.
  ASSERT_EQ(media.DataReferences().size(), 1u);
  EXPECT_EQ(media.DataReferences()[0].type, "hndl"_4cc);

  // The first sample's default style is its first run; the second sample has no runs and
  // keeps style 1 as it stands, so it needs a description of its own.
  ASSERT_EQ(media.Descriptions().size(), 2u);
  // Flag 0x20 comes from ScrollIn, 1 from Center and -1 from Bottom. The style range 0 to 6 covers
  // "Hello ", the first run.
  EXPECT_EQ(media.Descriptions()[0].bytes,
            ExpectedDescription(0x20, 1, -1, {0, 0, 0, 0xFF}, {0, 6, 1}, 0));
  // Left and Top both give 0, and without a backgroundColor the four bytes are 0xFF. There is no
  // text, so the style range stays 0 to 0.
  EXPECT_EQ(media.Descriptions()[1].bytes,
            ExpectedDescription(0, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF}, {0, 0, 1}, 0));

  // A sample begins with the length of its text in two bytes, 11 here, and the boxes follow
  // directly after the text.
  Bytes first = {0, 11};
  Append(first, "Hello world");
  // The size 0x22 is 34: an 8-byte header, a 2-byte count and two runs of 12 bytes.
  Append(first, {0, 0, 0, 0x22, 's', 't', 'y', 'l', 0, 2});
  Append(first, {0, 0, 0, 6, 0, 1, 0, 12, 0xFF, 0xFF, 0xFF, 0xFF});
  // The second run covers characters 6 to 11, "world", with face 1 for bold and yellow as its
  // color. The end is exclusive, so it begins where the first run stops.
  Append(first, {0, 6, 0, 11, 0, 1, 1, 12, 0xFF, 0xFF, 0, 0xFF});
  // No text, then a 16-byte box with edges in the order top, left, bottom, right. From x 2, y 4,
  // width 100 and height 20 come 4, 2, 4 + 20 = 24 and 2 + 100 = 102.
  Bytes second = {0, 0, 0, 0, 0, 0x10, 't', 'b', 'o', 'x', 0, 4, 0, 2, 0, 24, 0, 102};
  EXPECT_EQ(SampleBytes(media), (std::vector<Bytes>{first, second}));

  std::vector<lvp::Sample> samples;
  for (const lvp::Sample& s : media.AllSamples()) samples.push_back(s);
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_EQ(samples[0].duration, 1500);
  EXPECT_TRUE(samples[0].sync);
  EXPECT_EQ(samples[0].descriptionIndex, 1u);
  EXPECT_EQ(samples[1].duration, 700);
  // From keyframe="false". The first sample does not give the attribute and is a sync sample.
  EXPECT_FALSE(samples[1].sync);
  EXPECT_EQ(samples[1].descriptionIndex, 2u);

  // 2200 units of 1/1000 s are 1320 of the movie's 1/600 s.
  ASSERT_EQ(track.Edits().Segments().size(), 1u);
  const lvp::EditSegment& edit = track.Edits().Segments()[0];
  EXPECT_EQ(edit.mediaTime, 0);
  // The media side of the edit counts in the media's scale and the track side in the movie's, so
  // one stretch has two numbers.
  EXPECT_EQ(edit.mediaDuration, 2200);
  EXPECT_EQ(edit.duration, 1320);
  EXPECT_EQ(imported.added, 1320);

  // The empty movie takes the track's size.
  EXPECT_EQ(movie->Bounds().bottom, 60);
  EXPECT_EQ(movie->Bounds().right, 176);
  EXPECT_EQ(movie->Bounds().top, 0);
  EXPECT_EQ(movie->Bounds().left, 0);
}

TEST(TimedTextImporter, AnEmptyMovieGetsTheDefaultSizeAndEqualDescriptionsAreShared) {
  std::string plain =
      Sample("", kPlainDescription, "<sampleData><text styleID=\"1\">abc</text></sampleData>");
  lvp::MovieOwner movie = lvp::MakeMovie();
  // Neither the root nor the samples have attributes, so size, time scale and sample duration are
  // all defaults. The import begins at movie time 1000.
  Imported imported = ImportHandle(Document("", plain + plain + plain), movie.get(), 0, 1000);
  ASSERT_EQ(imported.result, 0);
  const lv::TrackRecord& track = *movie->IndexedTrack(1);
  EXPECT_EQ(track.Width(), 320 << 16);
  EXPECT_EQ(track.Height(), 240 << 16);
  EXPECT_EQ(movie->Bounds().bottom, 240);
  EXPECT_EQ(movie->Bounds().right, 320);
  // The three samples carry the same description and text of the same length, so their default
  // style ranges agree too and one stored description serves them all.
  EXPECT_EQ(track.Media()->Descriptions().size(), 1u);
  // Three samples of 600 at time 1000: an empty stretch first, then the text.
  EXPECT_EQ(imported.added, 1800);
  ASSERT_EQ(track.Edits().Segments().size(), 2u);
  EXPECT_TRUE(track.Edits().Segments()[0].Empty());
  // The empty edit brings the text to time 1000. It is not part of `added`, which counts the 3 *
  // 600 units of text alone.
  EXPECT_EQ(track.Edits().Segments()[0].duration, 1000);
  EXPECT_EQ(track.Edits().Segments()[1].duration, 1800);
  // No language given: a warning only, and a handle import shows no dialog.
  ASSERT_EQ(imported.notices.size(), 1u);
  EXPECT_EQ(imported.notices[0].code, -102);
  EXPECT_EQ(imported.stillPending, 1);
}

// ---- markers and every modifier

const std::string kModifiers = Document(
    "language=\"fra\"",
    Sample(
        "", kPlainDescription,
        "<sampleData scrollDelay=\"300\" wrap=\"true\" highlightColor=\"#FFFF00000000FFFF\">\n"
        "<text styleID=\"1\">ab<marker id=\"1\"/>cd<marker id=\"2\"/>ef<marker id=\"3\"/></text>\n"
        "<highlight startMarker=\"1\" endMarker=\"2\"/>\n"
        "<karaoke startTime=\"100\"><run duration=\"50\" startMarker=\"1\" endMarker=\"2\"/>"
        "<run endTime=\"400\" startMarker=\"2\" endMarker=\"3\"/></karaoke>\n"
        "<link startMarker=\"1\" endMarker=\"2\" href=\"http://x\" altString=\"x\"/>\n"
        "<blink startMarker=\"2\" endMarker=\"1\"/>\n"
        "<blink startMarker=\"1\" endMarker=\"2\"/>\n"
        "</sampleData>") +
        Sample("", kPlainDescription,
               "<sampleData>\n<text styleID=\"1\">gh<marker id=\"1\"/>i</text>\n"
               "<highlight startMarker=\"1\" endMarker=\"1\"/>\n</sampleData>"));

// The markers stand after 2, 4 and 6 characters of "abcdef", and those offsets are what the boxes
// hold in place of the ids. The second sample defines id 1 again without an error, so ids belong
// to their own sample.
TEST(TimedTextImporter, MarkersAndModifiersBecomeBoxesInTheirOrder) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  Imported imported = ImportFile(kModifiers, movie.get());
  ASSERT_EQ(imported.result, 0);
  Bytes first = {0, 6};
  Append(first, "abcdef");
  // There is no 'styl' box before this one: the text has a single run, which the default style of
  // the description already covers.
  Append(first, {0, 0, 0, 12, 'h', 'l', 'i', 't', 0, 2, 0, 4});
  // The attribute has 16 bits for each component and the box 8, so FFFF 0000 0000 FFFF becomes FF
  // 00 00 FF.
  Append(first, {0, 0, 0, 12, 'h', 'c', 'l', 'r', 0xFF, 0, 0, 0xFF});
  // 0x012C is the scrollDelay of 300.
  Append(first, {0, 0, 0, 12, 'd', 'l', 'a', 'y', 0, 0, 0x01, 0x2C});
  Append(first, {0, 0, 0, 9, 't', 'w', 'r', 'p', 1});
  // Size 30 is an 8-byte header, the start time 100 in 4 bytes, a 2-byte count and two runs of 8
  // bytes.
  Append(first, {0, 0, 0, 30, 'k', 'r', 'o', 'k', 0, 0, 0, 100, 0, 2});
  // Each run stores its end time. The first gives a duration, so its end is 100 + 50 = 150; the
  // second gives endTime 400 directly, which is 0x0190.
  Append(first, {0, 0, 0, 150, 0, 2, 0, 4, 0, 0, 0x01, 0x90, 0, 4, 0, 6});
  // Size 23 is the 8-byte header, two 2-byte offsets, then the address and the alternative string,
  // each behind a length byte: 8 + 4 + 9 + 2.
  Append(first, {0, 0, 0, 23, 'h', 'r', 'e', 'f', 0, 2, 0, 4, 8});
  Append(first, "http://x");
  Append(first, {1, 'x'});
  // Only one 'blnk' box is expected for two elements: the first runs backwards, from marker 2 to
  // marker 1, and writes nothing.
  Append(first, {0, 0, 0, 12, 'b', 'l', 'n', 'k', 0, 2, 0, 4});
  // Wrapping carries over; an empty highlight writes nothing.
  Bytes second = {0, 3, 'g', 'h', 'i', 0, 0, 0, 9, 't', 'w', 'r', 'p', 1};
  EXPECT_EQ(SampleBytes(*TextMedia(movie)), (std::vector<Bytes>{first, second}));
}

// ---- warnings

TEST(TimedTextImporter, WarningsNameTheElementItsPositionAndTheAttribute) {
  // The description stands on line 4 at column 1, the font on line 6 at column 12.
  std::string document =
      Document("language=\"fra\"",
               "<sample>\n<description verticalJustification=\"Top\">\n"
               "<defaultTextBox/>\n<fontTable><font id=\"1\"/></fontTable>\n"
               "<sharedStyles><style id=\"1\">" +
                   kWhite + "</style></sharedStyles>\n</description>\n" +
                   "<sampleData><text styleID=\"1\">a</text></sampleData>\n</sample>\n");
  lvp::MovieOwner movie = lvp::MakeMovie();
  Imported imported = ImportFile(document, movie.get());
  // Warnings alone: the import succeeds, the dialog has run and the track is there.
  EXPECT_EQ(imported.result, 0);
  EXPECT_EQ(movie->TrackCount(), 1u);
  // The dialog of a file import has cleared the messages, yet both notices can still be read
  // below.
  EXPECT_EQ(imported.stillPending, 0);
  // Exactly two: the sample without a duration and the text box without coordinates use defaults
  // and give no warning.
  ASSERT_EQ(imported.notices.size(), 2u);
  const lvp::Notice& justification = imported.notices[0];
  EXPECT_EQ(justification.code, -102);
  EXPECT_EQ(justification.severity, 1);
  // For a missing attribute, code -102, the texts are the element, its line, its column and the
  // attribute's name. Lines are reported less one, columns as they are, counted from 1.
  ASSERT_EQ(justification.texts.size(), 4u);
  EXPECT_EQ(justification.texts[0], "description");
  EXPECT_EQ(justification.texts[1], "3");  // line 4, less one
  EXPECT_EQ(justification.texts[3], "horizontalJustification");
  const lvp::Notice& fontName = imported.notices[1];
  EXPECT_EQ(fontName.code, -102);
  ASSERT_EQ(fontName.texts.size(), 4u);
  EXPECT_EQ(fontName.texts[0], "font");
  EXPECT_EQ(fontName.texts[1], "5");
  EXPECT_EQ(fontName.texts[2], "12");
  EXPECT_EQ(fontName.texts[3], "name");
  EXPECT_EQ(justification.texts[2], "1");  // the column of its "<"
}

TEST(TimedTextImporter, AnUnknownLanguageWarnsWithTheValue) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  Imported imported = ImportFile(
      Document("language=\"qqq\"", Sample("", kPlainDescription, "<sampleData/>")), movie.get());
  EXPECT_EQ(imported.result, 0);
  ASSERT_EQ(imported.notices.size(), 1u);
  // Code -103 is for a value that is not recognized. Its first text is the attribute rather than
  // the element, and its last is the value.
  EXPECT_EQ(imported.notices[0].code, -103);
  ASSERT_EQ(imported.notices[0].texts.size(), 4u);
  EXPECT_EQ(imported.notices[0].texts[0], "language");
  EXPECT_EQ(imported.notices[0].texts[1], "1");  // the root's line 2, less one
  EXPECT_EQ(imported.notices[0].texts[3], "qqq");
  // An unknown language does not stop the import; the media falls back to language 0.
  EXPECT_EQ(TextMedia(movie)->Language(), 0);
}

// A justification that names none of the keywords is left or top, with the value and where
// its attribute stands (line 4 less one; the attribute after "<description ").
TEST(TimedTextImporter, AnUnknownJustificationWarnsWithTheValueAndItsPosition) {
  struct Case {
    const char* attributes;
    const char* name;
    const char* value;
    const char* column;
  };
  // "<description " has 13 characters, so the first attribute stands at column 14. The
  // horizontalJustification="Left" before the second one takes 30 characters and a space, which
  // puts that one at 14 + 31 = 45.
  for (const Case& c : {Case{"horizontalJustification=\"Middle\" verticalJustification=\"Top\"",
                             "horizontalJustification", "Middle", "14"},
                        Case{"horizontalJustification=\"Left\" verticalJustification=\"Up\"",
                             "verticalJustification", "Up", "45"}}) {
    SCOPED_TRACE(c.value);
    lvp::MovieOwner movie = lvp::MakeMovie();
    Imported imported =
        ImportFile(Document("language=\"fra\"",
                            Sample("", Description(c.attributes, {kWhite}),
                                   "<sampleData><text styleID=\"1\">a</text></sampleData>")),
                   movie.get());
    EXPECT_EQ(imported.result, 0);
    ASSERT_EQ(imported.notices.size(), 1u);
    EXPECT_EQ(imported.notices[0].code, -103);
    EXPECT_EQ(imported.notices[0].texts,
              (std::vector<std::string>{c.name, "3", c.column, c.value}));
    EXPECT_EQ(TextMedia(movie)->Descriptions().size(), 1u);
  }
}

// A document that is not XML fails, with a notice of where it stops being XML: line 3 less
// one, at the name of the end tag that does not match.
TEST(TimedTextImporter, ADocumentThatIsNotXmlSaysWhereItStopsBeingXml) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  Imported failed = ImportFile(
      "<?xml version=\"1.0\"?>\n<text3GTrack language=\"fra\">\n  <sample></text3GTrack>\n",
      movie.get());
  EXPECT_EQ(failed.result, lv::kXmlNotWellFormed);
  ASSERT_EQ(failed.notices.size(), 1u);
  EXPECT_EQ(failed.notices[0].code, -101);
  // On the third line, two spaces and "<sample>" fill columns 1 to 10 and "</" columns 11 and 12,
  // so the name of the end tag begins at column 13.
  EXPECT_EQ(failed.notices[0].texts, (std::vector<std::string>{"document", "2", "13", ""}));
  // The document is rejected before a track is made, so the movie stays empty.
  EXPECT_EQ(movie->TrackCount(), 0u);
}

// ---- malformed documents

struct Malformed {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and has to differ from the other names.
  const char* name;
  std::string document;
  lv::OSErr expected;  // 0: any error
};

class MalformedDocument : public testing::TestWithParam<Malformed> {};

// After a failed import the same movie has to take a good one. This catches a failure that leaves
// the media open for editing or the movie in a state that blocks later imports.
TEST_P(MalformedDocument, FailsWithItsCodeAndLeavesTheMovieUsable) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  Imported failed = ImportFile(GetParam().document, movie.get());
  if (GetParam().expected) {
    EXPECT_EQ(failed.result, GetParam().expected);
  } else {
    EXPECT_LT(failed.result, 0);
  }
  for (const auto& track : movie->Tracks()) {
    if (track->Media()) {
      EXPECT_FALSE(track->Media()->Editing());
    }
  }
  // Counted after the failure: the test allows a failed import to leave a track behind, and only
  // asks that the next import add exactly one more.
  size_t tracksBefore = movie->TrackCount();
  Imported good = ImportFile(kTwoSamples, movie.get());
  EXPECT_EQ(good.result, 0);
  ASSERT_EQ(movie->TrackCount(), tracksBefore + 1);
  EXPECT_EQ(movie->IndexedTrack(tracksBefore + 1)->Media()->Samples().Count(), 2u);
}

// Leaves the sample element open: the cases that use it add their own sampleData and the end tag.
const std::string kSampleStart = "<sample>\n" + kPlainDescription;

// The cases fail at different depths: text that is no XML, XML with another root, a sample without
// a description, a modifier that names an undefined marker, and an element that may not stand
// inside text.
INSTANTIATE_TEST_SUITE_P(
    TimedTextImporter, MalformedDocument,
    testing::Values(
        Malformed{"NotXml", "this is not xml <<<", 0},
        Malformed{"NoTrackElement", "<?xml version=\"1.0\"?>\n<other/>\n", lv::kMissingXmlElement},
        Malformed{"NoDescription",
                  Document("language=\"fra\"",
                           "<sample><sampleData><text styleID=\"1\">a</text></sampleData>"
                           "</sample>\n"),
                  lv::kMissingXmlElement},
        Malformed{
            "UnknownMarker",
            Document("language=\"fra\"",
                     kSampleStart + "<sampleData><text styleID=\"1\">ab<marker id=\"1\"/></text>\n"
                                    "<highlight startMarker=\"1\" endMarker=\"9\"/></sampleData>"
                                    "</sample>\n"),
            lv::kParamErr},
        Malformed{"ForeignElementInText",
                  Document("language=\"fra\"",
                           kSampleStart +
                               "<sampleData><text styleID=\"1\">a<b>bold</b></text></sampleData>"
                               "</sample>\n"),
                  lv::kParamErr}),
    [](const testing::TestParamInfo<Malformed>& info) { return info.param.name; });

// ---- into existing tracks

lv::Track NewTrackOfType(lv::Movie movie, lv::FourCC type) {
  // Makes a track with a media of the given type and no samples, so a test can tell whether a
  // refused import added any.
  lv::Track track = lv::HostCreateTrack(movie, 0, 0, 0x100);
  lv::HostCreateMedia(track, type, 600, nullptr, 0);
  return track;
}

TEST(TimedTextImporter, ATargetTrackMustBeText) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::Track sound = NewTrackOfType(movie.get(), "soun"_4cc);
  // Input flag 4 sends the import into the track given instead of a new one. The sound track has
  // to be refused before samples or tracks are added, as the counts below check.
  Imported imported = ImportFile(kTwoSamples, movie.get(), 4, 0, sound);
  EXPECT_EQ(imported.result, lv::kInvalidTrackForImport);
  EXPECT_EQ(imported.flags, 0);
  EXPECT_EQ(movie->TrackCount(), 1u);
  EXPECT_EQ(movie->IndexedTrack(1)->Media()->Samples().Count(), 0u);
}

TEST(TimedTextImporter, OverlayIntoTheTargetTrackReplacesAsMuchAsItAdds) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  ASSERT_EQ(ImportFile(kTwoSamples, movie.get()).result, 0);
  lv::Track text = movie->IndexedTrack(1);
  int64_t before = text->Duration();
  // Without overlay the text is inserted: the track grows.
  Imported inserted = ImportHandle(kTwoSamples, movie.get(), 4, 0, text);
  ASSERT_EQ(inserted.result, 0);
  EXPECT_EQ(inserted.flags, 0);
  // Inserting 1320 units at time 0 pushes the old text back, so the track plays both, 2640 units.
  EXPECT_EQ(text->Duration(), 2 * before);
  EXPECT_EQ(movie->TrackCount(), 1u);
  // With overlay it replaces: the duration stays and the overlay is reported.
  Imported overlaid = ImportHandle(kTwoSamples, movie.get(), 4 | 2, 0, text);
  ASSERT_EQ(overlaid.result, 0);
  // Flag 2 in the result reports the overlay. Flag 1 is absent, since the text went into an
  // existing track.
  EXPECT_EQ(overlaid.flags, 2);
  EXPECT_EQ(overlaid.added, before);
  EXPECT_EQ(text->Duration(), 2 * before);
  // Three imports of two samples each. The overlay replaces what the track plays, but the replaced
  // samples stay in the media.
  EXPECT_EQ(text->Media()->Samples().Count(), 6u);
  // An overlay that would begin inside what the track plays is refused.
  Imported refused = ImportHandle(kTwoSamples, movie.get(), 4 | 2, 100, text);
  // Time 100 lies within the 2640 units that the track plays. The refusal comes before the media
  // changes, so the count stays at 6.
  EXPECT_EQ(refused.result, lv::kInvalidTrackForImport);
  EXPECT_EQ(text->Media()->Samples().Count(), 6u);
}

TEST(TimedTextImporter, AnOverlaidNewTrackGoesBelowThePicture) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  // The edges are top, left, bottom, right: a picture 176 wide and 144 high.
  lv::Rect box{0, 0, 144, 176};
  lv::HostSetMovieBounds(movie.get(), &box);
  // Flag 2 without flag 4 and without a target: the importer makes a new track and overlays it on
  // the movie, so the result has both flags.
  Imported imported = ImportHandle(
      Document("language=\"fra\"", Sample("", kPlainDescription, "<sampleData/>")), movie.get(), 2);
  ASSERT_EQ(imported.result, 0);
  EXPECT_EQ(imported.flags, 1 | 2);
  const lv::TrackRecord& track = *movie->IndexedTrack(1);
  // Moved down by the height of the picture, so the text begins just under its bottom edge.
  EXPECT_EQ(track.Matrix().matrix[2][1], 144 << 16);
  EXPECT_EQ(track.Width(), 176 << 16);
  EXPECT_EQ(track.Height(), 144 << 16);  // no trackHeight: the movie's
  EXPECT_EQ(track.Media()->Scale(), 600);
  // The movie had a box: it keeps it.
  EXPECT_EQ(movie->Bounds().bottom, 144);
}

TEST(TimedTextImporter, ADocumentWithoutSamplesMakesAnEmptyTrack) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  Imported imported = ImportFile(Document("language=\"fra\"", ""), movie.get());
  ASSERT_EQ(imported.result, 0);
  // The track is made even though nothing goes into it, so flag 1 is set while `added` stays 0.
  EXPECT_EQ(imported.flags, 1);
  ASSERT_EQ(movie->TrackCount(), 1u);
  EXPECT_EQ(movie->IndexedTrack(1)->Media()->Samples().Count(), 0u);
  EXPECT_EQ(imported.added, 0);
}

}  // namespace
