// Tracks that the translation passes over are named in notices (ID, handler, format and why),
// and with the lenient translation a track whose sample description cannot be translated is
// passed over as well instead of failing the whole movie.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "host/NoticeCodes.h"
#include "tests/translate/MovieFixtures.h"
#include "tests/translate/SampleEntryFixtures.h"

namespace {

using namespace lvtest;

// Builds small movies from boxes, runs each through the translation in-process, and compares the
// error, the output's tracks and the notices. StsdOf, MediaOf and SoundTrack nest one sample entry
// into a media or track, and TranslateMovie runs the result between clearing and taking the host's
// notices, so a case sees only its own. A passed-over track keeps its place in the movie but is
// written as truk instead of trak, and the expected track types rely on that. One test drives a
// table of strict and lenient cases; the other looks inside a truk for its sample description.
Box StsdOf(const Box& entry) {
  return Box("stsd").Full(0, 0).U32(1).Child(entry);
}

// A media of this handler whose one sample description is this entry.
Box MediaOf(const std::string& handler, const Box& entry) {
  return Mdia(handler, {StsdOf(entry), Stts()});
}

Box SoundTrack(uint32_t id, const char (&format)[5]) {
  // The entry gets an empty list, where the translatable samr tracks below pass Damr().
  return Trak({Tkhd({.id = id}), MediaOf("soun", SoundEntry(format, 1, {}))});
}

// Holds the handle's bytes whatever the error was; the tests read output only after seeing error
// 0.
struct Outcome {
  lv::OSErr error = 0;
  Bytes output;
  std::vector<lvp::Notice> notices;
};

// Unlike Translate() in the fixtures, this passes a warning target and the lenient switch, and
// does not check what a failure leaves in the handle.
Outcome TranslateMovie(const Bytes& source, lv::FourCC brand, bool lenient) {
  RegisterPlugin();
  lvp::ClearNotices();
  Outcome outcome;
  lv::Handle h = HandleOf(source);
  outcome.error = lv::TranslateMovieResource(&h, WarningTarget(), brand, lenient);
  // Read through h only after the call, because success replaces the handle, and copy before the
  // release below.
  const auto* data = reinterpret_cast<const uint8_t*>(*h);
  outcome.output.assign(data, data + lv::HostHandleLength(h));
  lv::HostReleaseHandle(h);
  outcome.notices = lvp::TakeNotices();
  return outcome;
}

// An expected notice. Severity has no field here because the loop requires a warning for every
// one.
struct NoticeSeen {
  int32_t code;
  std::vector<std::string> texts;  // track ID, handler, format[, brand]
};

struct Case {
  const char* name;
  Bytes movie;
  lv::FourCC brand;
  bool lenient;
  lv::OSErr error;
  std::vector<std::string> trackTypes;  // of the output's tracks, in order; none on failure
  std::vector<NoticeSeen> notices;
};

TEST(PassedOverTracks, AreNamedInNotices) {
  const Box video = Trak({Tkhd({.id = 1}), MediaOf("vide", VisualEntry("avc1", {}))});
  const Box meta =
      Trak({Tkhd({.id = 7}), MediaOf("meta", Box("mett").Zeros(8).Text("text/plain"))});
  // Serves two cases in which the brand decides: 3gp4 turns the track into truk with a notice that
  // also names the brand, 3gp6 keeps it as trak without one.
  const Box text = Trak({Tkhd({.id = 3}), MediaOf("text", Box("tx3g").Zeros(30))});
  // The media before the track header, with a version-1 header: the ID is found all the same.
  const Box metaFirst =
      Trak({MediaOf("meta", Box("mett").Zeros(8)), Tkhd({.version = 1, .id = 9})});
  const Box wideBand = SoundTrack(2, "sawb");
  // Has an empty list like the avc1 track above, yet only this one is expected to fail, with
  // kExtensionNotFoundErr.
  const Box hevc = Trak({Tkhd({.id = 4}), MediaOf("vide", VisualEntry("hvc1", {}))});
  // A track that translates, so the lenient cases still have one trak left and succeed.
  const Box narrowBand = Trak({Tkhd({.id = 5}), MediaOf("soun", SoundEntry("samr", 1, {Damr()}))});
  // In the last case no track is left. The metadata track comes first but brings no error of its
  // own, so the result is the hvc1 track's kExtensionNotFoundErr and not the later sawb track's
  // kBadSoundDescription. All three notices still arrive, in track order.
  const Case cases[] = {
      {"a supported track", Moov({Mvhd(), video}), "3gp6"_4cc, false, 0, {"trak"}, {}},
      {"a metadata track",
       Moov({Mvhd(), video, meta}),
       "3gp6"_4cc,
       false,
       0,
       {"trak", "truk"},
       {{lv::kTrackPassedOver, {"7", "meta", "mett"}}}},
      {"a metadata track before its header",
       Moov({Mvhd(), metaFirst}),
       "isom"_4cc,
       false,
       0,
       {"truk"},
       {{lv::kTrackPassedOver, {"9", "meta", "mett"}}}},
      {"a text track in a brand that sets text aside",
       Moov({Mvhd(), text, video}),
       "3gp4"_4cc,
       false,
       0,
       {"truk", "trak"},
       {{lv::kTextTrackSetAside, {"3", "text", "tx3g", "3gp4"}}}},
      {"a text track in a brand that shows text",
       Moov({Mvhd(), text}),
       "3gp6"_4cc,
       false,
       0,
       {"trak"},
       {}},
      {"wide-band speech stops the translation",
       Moov({Mvhd(), video, wideBand}),
       "3gp6"_4cc,
       false,
       lv::kBadSoundDescription,
       {},
       {{lv::kUntranslatableTrack, {"2", "soun", "sawb"}}}},
      {"wide-band speech is passed over leniently",
       Moov({Mvhd(), video, wideBand, narrowBand}),
       "3gp6"_4cc,
       true,
       0,
       {"trak", "truk", "trak"},
       {{lv::kUntranslatableTrackPassedOver, {"2", "soun", "sawb"}}}},
      {"video without a configuration stops the translation",
       Moov({Mvhd(), hevc}),
       "3gp6"_4cc,
       false,
       lv::kExtensionNotFoundErr,
       {},
       {{lv::kUntranslatableTrack, {"4", "vide", "hvc1"}}}},
      {"video without a configuration is passed over leniently",
       Moov({Mvhd(), hevc, narrowBand}),
       "3gp6"_4cc,
       true,
       0,
       {"truk", "trak"},
       {{lv::kUntranslatableTrackPassedOver, {"4", "vide", "hvc1"}}}},
      {"every track passed over leniently fails as the first untranslatable one would",
       Moov({Mvhd(), meta, hevc, wideBand}),
       "3gp6"_4cc,
       true,
       lv::kExtensionNotFoundErr,
       {},
       {{lv::kTrackPassedOver, {"7", "meta", "mett"}},
        {lv::kUntranslatableTrackPassedOver, {"4", "vide", "hvc1"}},
        {lv::kUntranslatableTrackPassedOver, {"2", "soun", "sawb"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome = TranslateMovie(c.movie, c.brand, c.lenient);
    // A mismatch ends the whole test, so the cases after it do not run.
    ASSERT_EQ(outcome.error, c.error);
    if (!c.error) {
      ExpectConsistentSizes(outcome.output);
      std::vector<std::string> tracks;
      for (const AtomView& atom : ChildrenOf(outcome.output, *Find(outcome.output, {"moov"})))
        if (atom.type != "mvhd") tracks.push_back(atom.type);
      EXPECT_EQ(tracks, c.trackTypes);
    }
    // The counts must agree before the loop indexes both lists.
    ASSERT_EQ(outcome.notices.size(), c.notices.size());
    for (size_t i = 0; i < c.notices.size(); ++i) {
      EXPECT_EQ(outcome.notices[i].code, c.notices[i].code);
      EXPECT_EQ(outcome.notices[i].severity, lv::kSeverityWarning);
      EXPECT_EQ(outcome.notices[i].texts, c.notices[i].texts);
    }
  }
}

// The lenient translation keeps a passed-over track's sample descriptions as the file has them,
// so that a track the host does not build still shows what it held.
TEST(PassedOverTracks, KeepTheirSampleDescriptionsWhenLenient) {
  const Box wideBand = SoundTrack(2, "sawb");
  const Box narrowBand = Trak({Tkhd({.id = 5}), MediaOf("soun", SoundEntry("samr", 1, {Damr()}))});
  Outcome outcome = TranslateMovie(Moov({Mvhd(), wideBand, narrowBand}), "3gp6"_4cc, true);
  ASSERT_EQ(outcome.error, 0);
  auto hidden = Find(outcome.output, {"moov", "truk"});
  ASSERT_TRUE(hidden);
  // The copy starts at the truk atom itself, so it can be searched as a resource with one
  // top-level atom.
  Bytes inner = BytesOf(outcome.output, *hidden);
  // Bytes 4 to 7 hold the type, after the four size bytes. Renaming the copy lets the path below
  // start at trak and moves no offset.
  inner[4] = 't', inner[5] = 'r', inner[6] = 'a', inner[7] = 'k';
  auto stsd = Find(inner, {"trak", "mdia", "minf", "stbl", "stsd"});
  ASSERT_TRUE(stsd);
  // Compares the whole atom, header and entry count included, with one built afresh.
  EXPECT_EQ(BytesOf(inner, *stsd), StsdOf(SoundEntry("sawb", 1, {})).Build());
}

}  // namespace
