// lvimport -o OUT.svg: the timeline picture of real files read back as XML, rendered by
// rsvg-convert, and checked element by element for what it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/movie/EditList.h"
#include "platform/movie/Media.h"
#include "platform/movie/Movie.h"
#include "platform/movie/Track.h"
#include "tests/support/ExternalProgram.h"
#include "tests/support/FileContents.h"
#include "tests/support/TempDir.h"
#include "tests/tools/lvimport/ProgramRun.h"
#include "tools/lvimport/TimelineLayout.h"
#include "tools/lvimport/TimelineSvg.h"

namespace {

namespace fs = std::filesystem;

// Where the picture puts the movie's time axis.
constexpr double kPlotLeft = 250;
// The axis is 926 pixels long. The tests turn seconds into pixels with 926 divided by the movie's
// length, so a change to the layout's margins must be repeated here.
constexpr double kPlotRight = 1176;

// The node is a handle into the document and is good only while the document lives. An
// xml_document cannot be copied, which is why Draw fills a Picture passed by reference.
struct Picture {
  pugi::xml_document document;
  pugi::xml_node svg;
  std::string text;
};

// Draws the file with lvimport and reads the picture back; fails the test when it is not
// well-formed SVG or refers to anything outside itself.
void Draw(const std::string& file, Picture& picture, const lvtest::TempDir& folder) {
  std::string out = folder.File("timeline.svg");
  lvtest::ProgramResult run = lvtest::RunLvimport({"--quiet", file, "-o", out, "--force"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The picture must be the one file in the folder, so leftovers of writing it are caught too. The
  // folder therefore has to be empty when Draw is called.
  ASSERT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"timeline.svg"});
  picture.text = lvtest::FileContents(out);
  pugi::xml_parse_result parsed = picture.document.load_string(picture.text.c_str());
  ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
  picture.svg = picture.document.child("svg");
  ASSERT_TRUE(picture.svg);
  EXPECT_STREQ(picture.svg.attribute("xmlns").value(), "http://www.w3.org/2000/svg");
  EXPECT_STREQ(picture.svg.attribute("version").value(), "1.1");
  // Walks the whole tree. A missing attribute gives an empty handle, which counts as false, so an
  // element passes when it has neither form of href.
  EXPECT_FALSE(picture.svg.find_node([](pugi::xml_node n) {
    std::string name = n.name();
    return name == "script" || name == "image" || name == "use" || name == "a" ||
           name == "foreignObject" || n.attribute("href") || n.attribute("xlink:href");
  })) << "a script or an external reference";
  // References can also sit inside style text or attribute values, where the walk over elements
  // does not look, so the raw text is searched for them.
  EXPECT_EQ(picture.text.find("url("), std::string::npos);
  EXPECT_EQ(picture.text.find("@import"), std::string::npos);
}

// Matches the whole class attribute, so an element with two classes is not found under either. The
// results are used in document order: callers pair boxes with texts and marks with their
// successors by index. No match gives an empty vector.
std::vector<pugi::xml_node> WithClass(pugi::xml_node root, const char* name, const char* cls) {
  std::vector<pugi::xml_node> found;
  for (pugi::xpath_node n : root.select_nodes(
           (std::string("descendant-or-self::") + name + "[@class='" + cls + "']").c_str()))
    found.push_back(n.node());
  return found;
}

// Looks among the direct children of the svg element, so a lane's group must not be nested in
// another group.
pugi::xml_node Lane(const Picture& picture, uint32_t trackID) {
  return picture.svg.find_child_by_attribute("g", "id",
                                             ("track-" + std::to_string(trackID)).c_str());
}

// A missing attribute reads as -1, which lies left of the axis and so fails the position checks
// instead of passing as 0.
double Number(pugi::xml_node node, const char* attribute) {
  return node.attribute(attribute).as_double(-1);
}

// The width and height of a PNG, from its header chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
  // PNG numbers are big-endian. The cast to uint8_t comes first because a plain char may be
  // signed, and a byte such as 0x80 would otherwise spread its sign over the upper bits.
  auto at = [&](size_t i) {
    return uint32_t(uint8_t(png[i])) << 24 | uint32_t(uint8_t(png[i + 1])) << 16 |
           uint32_t(uint8_t(png[i + 2])) << 8 | uint32_t(uint8_t(png[i + 3]));
  };
  // at(20) reads up to byte 23, hence the least size of 24. Anything that is not a PNG gives a
  // size of 0 by 0, which then fails the comparison with the picture's own size.
  if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  return {at(16), at(20)};
}

TEST(LvimportTimeline, EachFileDrawsWellFormedWithALanePerTrackAndRenders) {
  std::optional<fs::path> rsvg = lvtest::FindProgram("rsvg-convert");
  // A missing renderer fails the test; it is not skipped.
  ASSERT_TRUE(rsvg) << "rsvg-convert (librsvg2-bin, scripts/deps.sh) is needed";
  const struct {
    std::string file;
    std::vector<std::string> lanes;  // each lane's label and the words of its detail line
  } cases[] = {
      {"samples/phone.3gp", {"#1 video", "H.263", "#2 sound", "AMR-NB"}},
      {"samples/speech_nb.amr", {"#1 sound", "AMR-NB"}},
      {"samples/captions.xml", {"#1 text", "3GPP timed text"}},
      {"tests/data/3gpp/edit_delay.3gp", {"#1 video", "H.263", "#2 sound"}},
      {"tests/data/fragmented/av_short_fragments.3gp", {"#1 video", "H.264", "#2 sound", "AAC"}},
      {"tests/data/3gpp/telops_amc.3gp",
       {"#1 video", "#2 sound", "#3 text", "3GPP timed text", "jpn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    lvtest::TempDir folder;
    Picture picture;
    Draw(LV_SOURCE_DIR "/" + c.file, picture, folder);
    // An ASSERT inside Draw leaves only Draw. Without this check the loop would go on with an
    // empty picture.
    if (::testing::Test::HasFatalFailure()) return;
    std::vector<pugi::xml_node> lanes = WithClass(picture.svg, "g", "track");
    std::string labels;
    // Takes the texts directly under the lane's group. The newline after each keeps a word from
    // matching across two neighbouring texts.
    for (pugi::xml_node lane : lanes)
      for (pugi::xml_node text : lane.children("text"))
        labels += std::string(text.text().get()) + "\n";
    size_t expectedLanes = 0;
    for (const std::string& word : c.lanes) {
      EXPECT_NE(labels.find(word), std::string::npos) << word << " in\n" << labels;
      // The comparison adds 1 for a word such as "#2 sound" and 0 for a detail such as "AMR-NB",
      // so the table's labels also give the number of lanes.
      expectedLanes += word.starts_with("#");
    }
    EXPECT_EQ(lanes.size(), expectedLanes);
    // Each lane's edits lie on the axis.
    for (pugi::xml_node lane : lanes)
      for (const char* cls : {"edit", "empty"})
        for (pugi::xml_node bar : WithClass(lane, "rect", cls)) {
          EXPECT_GE(Number(bar, "x"), kPlotLeft);
          // The tenth of a pixel allows for rounding of the written coordinates.
          EXPECT_LE(Number(bar, "x") + Number(bar, "width"), kPlotRight + 0.1);
        }

    std::string png = folder.File("timeline.png");
    // The paths are quoted because the command goes through a shell, which would split them at a
    // space.
    std::string command = lvtest::ShellQuoted(rsvg->string()) + " -o " + lvtest::ShellQuoted(png) +
                          " " + lvtest::ShellQuoted(folder.File("timeline.svg"));
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto [width, height] = PngSize(lvtest::FileContents(png));
    EXPECT_EQ(width, picture.svg.attribute("width").as_uint());
    EXPECT_EQ(height, picture.svg.attribute("height").as_uint());
    // Two lanes give 104 + 120 - 10 + 16 = 230 pixels. The sum repeats the layout's measures, so
    // it has to change along with them.
    EXPECT_EQ(height, 104 + 60 * lanes.size() - 10 + 16) << "a lane's height each";
  }
}

TEST(LvimportTimeline, TheEmptyEditIsAGapAtItsTimeWithItsDuration) {
  // The sound of the fixture begins after 0.5 s of its 2.5 s; the picture's first 0.5 s of it
  // are a gap.
  lvtest::TempDir folder;
  Picture picture;
  Draw(LV_SOURCE_DIR "/tests/data/3gpp/edit_delay.3gp", picture, folder);
  if (HasFatalFailure()) return;
  // The gap belongs to the sound; the picture's lane must have none.
  EXPECT_TRUE(WithClass(Lane(picture, 1), "rect", "empty").empty());
  std::vector<pugi::xml_node> gaps = WithClass(Lane(picture, 2), "rect", "empty");
  ASSERT_EQ(gaps.size(), 1u);
  // 926 pixels over 2.5 s are 370.4 per second, so the gap is 185.2 wide and the sound's media
  // begins at 435.2.
  double perSecond = (kPlotRight - kPlotLeft) / 2.5;
  EXPECT_NEAR(Number(gaps[0], "x"), kPlotLeft, 0.1);
  EXPECT_NEAR(Number(gaps[0], "width"), 0.5 * perSecond, 0.1);
  std::vector<pugi::xml_node> media = WithClass(Lane(picture, 2), "rect", "edit");
  ASSERT_EQ(media.size(), 1u);
  EXPECT_NEAR(Number(media[0], "x"), kPlotLeft + 0.5 * perSecond, 0.1);
  std::vector<pugi::xml_node> labels = WithClass(Lane(picture, 2), "text", "gap");
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_STREQ(labels[0].text().get(), "empty 0.500 s");
}

TEST(LvimportTimeline, FragmentBoundariesFallThroughTheMovieInFileOrder) {
  // The fixture has 20 fragments or more, asked of ffmpeg as 0.1 s each, which it cuts at the
  // next frame after that (tests/data/make_fragmented_fixtures.sh); the first is at the start.
  // Fragments that begin within a few pixels of each other (the picture's and the sound's) share a
  // mark that says how many it stands for.
  lvtest::TempDir folder;
  Picture picture;
  Draw(LV_SOURCE_DIR "/tests/data/fragmented/av_short_fragments.3gp", picture, folder);
  if (HasFatalFailure()) return;
  std::vector<pugi::xml_node> marks = WithClass(picture.svg, "line", "fragment");
  ASSERT_GE(marks.size(), 10u);
  // Nearly 421 pixels per second for a movie of 2.2 s.
  double perSecond = (kPlotRight - kPlotLeft) / 2.2;
  EXPECT_NEAR(Number(marks[0], "x1"), kPlotLeft, 0.1);
  uint32_t next = 1;  // the number of the fragment the next mark begins with
  for (size_t i = 0; i < marks.size(); ++i) {
    SCOPED_TRACE(i);
    // A mark is named after the first fragment it stands for, so the running count predicts the
    // next id, and a lost or repeated fragment shows as a wrong id.
    EXPECT_EQ(std::string(marks[i].attribute("id").value()), "fragment-" + std::to_string(next));
    std::string title = marks[i].child("title").text().get();
    // A title that begins with "fragment " stands for one; any other begins with its count, which
    // stoul reads up to the first character that is not a digit. After a mark fragment-1 whose
    // title begins with 2, the next must be fragment-3.
    next += title.starts_with("fragment ") ? 1 : uint32_t(std::stoul(title));
    if (i == 0) continue;
    double step = (Number(marks[i], "x1") - Number(marks[i - 1], "x1")) / perSecond;
    // A step above zero proves the order in time. The lower bound is about 2 pixels, the upper
    // about 126, which leaves room for marks that gather several fragments.
    EXPECT_GT(step, 0.005);
    EXPECT_LT(step, 0.3);
  }
  // The count starts at 1, so one is taken off to get the number of fragments.
  EXPECT_GE(next - 1, 20u) << "fragments drawn";
  EXPECT_LT(Number(marks.back(), "x1"), kPlotRight);
}

TEST(LvimportTimeline, SyncTicksStandAtTheirSamples) {
  // The bundled picture has a key frame at 0 and one at 1 s of its 2 s; the bundled speech is
  // 23 samples of 10 frames (200 ms each) over its 4.46 s, each a sync sample.
  const struct {
    std::string file;
    uint32_t track;
    std::vector<double> seconds;
    double movieSeconds;
  } cases[] = {
      {"samples/phone.3gp", 1, {0, 1}, 2},
      {"samples/speech_nb.amr",
       1,
       {0,   0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2,
        2.4, 2.6, 2.8, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 4.2, 4.4},
       4.46},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    lvtest::TempDir folder;
    Picture picture;
    Draw(LV_SOURCE_DIR "/" + c.file, picture, folder);
    if (HasFatalFailure()) return;
    std::vector<pugi::xml_node> paths = WithClass(Lane(picture, c.track), "path", "sync");
    // A lane draws its sync ticks as a single path, not as an element for each tick.
    ASSERT_EQ(paths.size(), 1u);
    std::vector<double> xs;
    std::string d = paths[0].attribute("d").value();
    // Each M command starts one tick, and the number after it is the tick's x. stod stops at the
    // first character that cannot belong to the number, so the rest of the path does no harm.
    for (size_t at = d.find('M'); at != std::string::npos; at = d.find('M', at + 1))
      xs.push_back(std::stod(d.substr(at + 1)));
    ASSERT_EQ(xs.size(), c.seconds.size());
    // For the speech this is about 207.6 pixels per second, which puts the last tick, at 4.4 s,
    // near 1163.5, still left of the end of the axis.
    double perSecond = (kPlotRight - kPlotLeft) / c.movieSeconds;
    for (size_t i = 0; i < xs.size(); ++i)
      EXPECT_NEAR(xs[i], kPlotLeft + c.seconds[i] * perSecond, 0.1) << i;
  }
}

TEST(LvimportTimeline, EachCueIsABoxAtItsTimeHoldingItsText) {
  const struct {
    std::string file;
    double seconds;
    std::vector<std::pair<double, std::string>> cues;  // start, the text's beginning
  } cases[] = {
      // samples/captions.xml: 900 and 1200 units of 600.
      {"samples/captions.xml", 3.5, {{0, "Good morning, Lumivista!"}, {1.5, "Say cheese now"}}},
      // The telops of tests/data/make_tsml_fixtures.sh.
      {"tests/data/3gpp/telops_amc.3gp", 2, {{0.2, "\u3053\u3093\u306b\u3061\u306f\ue468"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    lvtest::TempDir folder;
    Picture picture;
    Draw(LV_SOURCE_DIR "/" + c.file, picture, folder);
    if (HasFatalFailure()) return;
    std::vector<pugi::xml_node> boxes = WithClass(picture.svg, "rect", "cue");
    std::vector<pugi::xml_node> texts = WithClass(picture.svg, "text", "cuetext");
    // The table lists the first cues of a file, not necessarily all of them, so more boxes are
    // allowed. The check also protects the indexing below.
    ASSERT_GE(boxes.size(), c.cues.size());
    ASSERT_GE(texts.size(), c.cues.size());
    // In the captions the second cue starts at 900 / 600 = 1.5 s and the movie ends at 2100 / 600
    // = 3.5 s. That is about 264.6 pixels per second, so the second box begins near 646.9.
    double perSecond = (kPlotRight - kPlotLeft) / c.seconds;
    for (size_t i = 0; i < c.cues.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(Number(boxes[i], "x"), kPlotLeft + c.cues[i].first * perSecond, 0.1);
      EXPECT_EQ(std::string(texts[i].text().get()), c.cues[i].second);
    }
  }
}

TEST(LvimportTimeline, AnExistingPictureIsKeptWithoutForce) {
  lvtest::TempDir folder;
  std::string out = folder.File("kept.svg");
  // Closed at the end of the statement, so the old contents are on disk before lvimport meets the
  // file.
  std::ofstream(out) << "before";
  lvtest::ProgramResult run =
      lvtest::RunLvimport({"--quiet", LV_SOURCE_DIR "/samples/phone.3gp", "-o", out});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("dupFNErr"), std::string::npos) << run.err;
  EXPECT_EQ(lvtest::FileContents(out), "before");
  // The refused run must leave no second file behind either.
  EXPECT_EQ(lvtest::FileNames(folder.Path()), std::vector<std::string>{"kept.svg"});
  // The same command with --force added replaces the file, so the flag alone makes the difference.
  run = lvtest::RunLvimport({"--quiet", LV_SOURCE_DIR "/samples/phone.3gp", "-o", out, "--force"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(lvtest::FileContents(out).rfind("<?xml", 0), 0u);
}

TEST(LvimportTimeline, TextsFromTheFileAreEscaped) {
  // The layout is filled by hand, so these texts reach the SVG writer without a movie file that
  // holds them.
  lvimport::TimelineLayout layout;
  layout.width = 400;
  layout.height = 200;
  // XML 1.0 does not allow the character U+0001 even as an escape, so the writer has to drop it;
  // the title read back below ends at the closing tag.
  layout.title = "<b>Tom & \"Jerry\" 'live'</b>\x01";
  lvimport::Lane lane;
  lane.trackID = 1;
  lane.label = "#1 text";
  // The first text is drawn in the box and the second becomes its tooltip. The bytes FF and FE
  // cannot occur in UTF-8, and each is replaced by its own U+FFFD.
  lane.cues.push_back({10, 50, 1, "a < b && c > d", "\xFF\xFE not UTF-8"});
  layout.lanes.push_back(lane);
  std::string svg = lvimport::TimelineSvg(layout);
  // The raw text is searched as well as parsed, because pugixml lets a bare ampersand through and
  // reading the title back would not prove that it was escaped.
  EXPECT_NE(svg.find("&lt;b&gt;Tom &amp; &quot;Jerry&quot; &apos;live&apos;&lt;/b&gt;"),
            std::string::npos);
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_string(svg.c_str());
  ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
  pugi::xml_node title = document.child("svg").child("text");
  EXPECT_STREQ(title.text().get(), "<b>Tom & \"Jerry\" 'live'</b>");
  EXPECT_STREQ(document.child("svg").child("title").text().get(), "<b>Tom & \"Jerry\" 'live'</b>");
  pugi::xml_node cue = document.select_node("//text[@class='cuetext']").node();
  EXPECT_STREQ(cue.text().get(), "a < b && c > d");
  pugi::xml_node tooltip = document.select_node("//rect[@class='cue']/title").node();
  EXPECT_STREQ(tooltip.text().get(), "\uFFFD\uFFFD not UTF-8");
}

// A text track made in memory: samples of text, each `duration` units of 600.
class TextMovie : public ::testing::Test {
 protected:
  // The movie is made by its member initialiser, before SetUp runs. A fatal failure here keeps the
  // test's body from running, so the tests may use track and media without checking them.
  void SetUp() override {
    ASSERT_TRUE(movie);
    track = &movie->NewTrack(0, 0, 0);
    // The media pointer is filled in by this call. With a scale of 600, a sample of 600 units
    // lasts one second.
    ASSERT_EQ(track->CreateMedia(lv::FourCC(0x74657874), 600, media), lv::kNoErr);  // 'text'
  }
  void Add(const std::string& text, int64_t duration) {
    // The description opens with its own length, 16, as a big-endian number, followed by its type,
    // so the length must change if bytes are added.
    const std::vector<uint8_t> description = {0, 0, 0, 16, 't', 'x', '3', 'g',
                                              0, 0, 0, 0,  0,   0,   0,   1};
    // A text sample starts with the length of its text in two big-endian bytes: "slow" gives 0, 4
    // and then four letters. A text must stay below 65536 bytes to fit.
    std::vector<uint8_t> sample = {uint8_t(text.size() >> 8), uint8_t(text.size())};
    sample.insert(sample.end(), text.begin(), text.end());
    ASSERT_EQ(media->AppendSampleBytes(description, sample, 1, duration, 0), lv::kNoErr);
  }

  lvp::MovieOwner movie = lvp::MakeMovie();
  lv::TrackRecord* track = nullptr;
  lv::MediaRecord* media = nullptr;
};

TEST_F(TextMovie, ARateOtherThanOneIsWrittenOnItsSegment) {
  Add("slow", 600);
  Add("fast", 600);
  // Rates are 16.16 fixed point, so 0x8000 is 0.5. The edit lasts 1200 units, 2 s, and at half
  // speed uses up 600 units of media, which is the whole first sample.
  ASSERT_EQ(track->AppendEdit(1200, 0, 0x8000), lv::kNoErr);  // the first second at half speed
  ASSERT_EQ(track->AppendEdit(600, 600, lvp::kNormalRate), lv::kNoErr);
  lvimport::TimelineLayout layout = lvimport::LayOutTimeline(*movie, {"made", {}});
  ASSERT_EQ(layout.lanes.size(), 1u);
  const std::vector<lvimport::EditBar>& edits = layout.lanes[0].edits;
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0].label, "\u00D70.5");
  // Normal speed gets an empty label, so a note in the picture points to a changed rate.
  EXPECT_EQ(edits[1].label, "");
  // The edits last 1200 and 600 units, so the second begins two thirds along the axis, at about
  // 867.3.
  EXPECT_NEAR(edits[1].x, kPlotLeft + (kPlotRight - kPlotLeft) * 2 / 3, 0.01);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(lvimport::TimelineSvg(layout).c_str()));
  EXPECT_STREQ(document.select_node("//g[@id='track-1']/text[@class='note']").node().text().get(),
               "\u00D70.5");
}

TEST_F(TextMovie, WhatCannotBeSeenIsGatheredAndCounted) {
  // 2,000 cues of 0.1 s, each shown by an edit of its own: far more than 926 pixels can show.
  constexpr uint32_t kCues = 2000;
  for (uint32_t i = 0; i < kCues; ++i) Add("cue " + std::to_string(i), 60);
  // Each edit takes up the media where the one before it stopped. The movie is 200 s long, which
  // leaves about 0.46 pixels for an edit, so neighbours have to share a bar.
  for (uint32_t i = 0; i < kCues; ++i)
    ASSERT_EQ(track->AppendEdit(60, int64_t(i) * 60, lvp::kNormalRate), lv::kNoErr);
  lvimport::TimelineLayout layout = lvimport::LayOutTimeline(*movie, {"made", {}});
  ASSERT_EQ(layout.lanes.size(), 1u);
  const lvimport::Lane& lane = layout.lanes[0];
  uint32_t edits = 0, cues = 0;
  // Bars and boxes carry the number of items they stand for. The sums must come back to 2000,
  // which catches both items lost in the gathering and items counted twice.
  for (const lvimport::EditBar& e : lane.edits) edits += e.edits;
  for (const lvimport::CueBox& c : lane.cues) cues += c.cues;
  EXPECT_EQ(edits, kCues);
  EXPECT_EQ(cues, kCues);
  // At most about one bar per pixel, 927 in all.
  EXPECT_LE(lane.edits.size(), size_t(kPlotRight - kPlotLeft) + 1);
  // Boxes are held to about one in six pixels: 926 / 6 is 154 after the cast, so 155 at most.
  EXPECT_LE(lane.cues.size(), size_t((kPlotRight - kPlotLeft) / 6) + 1);
  // A box that gathers cues tells their number in its detail, in place of a single cue's text.
  EXPECT_EQ(lane.cues.back().detail, std::to_string(lane.cues.back().cues) + " cues");
  std::string svg = lvimport::TimelineSvg(layout);
  // The size of the picture must be bounded by its width, not by the number of cues in the movie.
  EXPECT_LT(svg.size(), 200u * 1000u);
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(svg.c_str()));
}

TEST(LvimportTimeline, AxisTicksStayReadableFromASecondToTwoHours) {
  // At most ten steps along the axis, and the labels of one axis all of one form.
  const struct {
    double span;
    double step;
    std::vector<std::pair<double, std::string>> labels;
  } cases[] = {
      {0.05, 0.005, {{0, "0.000 s"}, {0.045, "0.045 s"}}},
      {1, 0.1, {{0.5, "0.5 s"}, {1, "1.0 s"}}},
      {3.5, 0.5, {{3, "3.0 s"}}},
      {20, 2, {{0, "0 s"}, {18, "18 s"}}},
      {100, 10, {{0, "0:00"}, {50, "0:50"}, {90, "1:30"}}},
      {200, 30, {{30, "0:30"}, {180, "3:00"}}},
      {7200, 900, {{0, "0:00:00"}, {900, "0:15:00"}, {4500, "1:15:00"}, {7200, "2:00:00"}}},
      {36000, 3600, {{36000, "10:00:00"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    double step = lvimport::AxisStep(c.span);
    // The expected steps are the round values a reader can count in: 0.005 s for a span of 0.05 s,
    // 30 s for 200 s, and a quarter of an hour for two hours.
    EXPECT_DOUBLE_EQ(step, c.step);
    EXPECT_LE(c.span / step, 10);
    for (const auto& [at, label] : c.labels)
      EXPECT_EQ(lvimport::AxisLabel(at, step, c.span), label);
  }
}

}  // namespace
