/*
 * Runs one import from memory to its end and judges what it leaves. An import opens with a call
 * that hands over the data reference and a new movie, then repeats idle calls until the importer
 * reports completion, fails or uses up its allowance. The outcome goes to one of two checks: a
 * comparison of a used instance with a new one, or a test that a failure has a known name and a
 * success has a movie that can be walked. The walk reports to a sink that holds the samples
 * against the facts of their track.
 */
#include "tests/sweeps/SweepImporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/movie/Media.h"
#include "platform/movie/Movie.h"
#include "platform/notices/Notices.h"
#include "tests/import3gpp/ImportFixtures.h"
#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/MovieWalk.h"

namespace lvtest {
namespace {

using namespace lv::fourcc_literals;

constexpr int16_t kImportFromDataRef = 16;
constexpr int16_t kIdle = 23;
constexpr int32_t kGivesIdleTime = 0x10;
constexpr int32_t kImportIncomplete = 0x20;
constexpr int32_t kImportComplete = 0x40;
// All of the data are there from the start, so an import that still has work pending after
// this many idle calls does not end.
constexpr int kMostIdleCalls = 100;
using Tick = std::chrono::duration<int, std::ratio<1, 60>>;

// Checks what the walk hands a printer: every sample names a description of its media, and
// the samples listed are those the media counts.
class CheckingSink final : public lvimport::MovieSink {
 public:
  // The name is held by reference, so the string passed in must outlive the sink.
  explicit CheckingSink(const std::string& what) : what_(what) {}
  void BeginFile(const lvimport::FileFacts&) override {}
  void NoMovie() override { ADD_FAILURE() << what_ << ": result 0 and no movie"; }
  void BeginMovie(const lvimport::MovieFacts&) override {}
  void BeginTrack(const lvimport::TrackFacts& track) override { media_ = track.media; }
  void BeginSamples() override { listed_ = 0; }
  // Numbers must run 1, 2, 3 without a gap, and description indexes start at 1: with two
  // descriptions, 1 and 2 pass while 0 and 3 fail.
  void Sample(const lvp::Sample& sample) override {
    ++listed_;
    if (!media_) {
      ADD_FAILURE() << what_ << ": a sample listed for a track without media";
    } else if (sample.number != listed_ || sample.descriptionIndex < 1 ||
               sample.descriptionIndex > media_->descriptions.size())
      ADD_FAILURE() << what_ << ": sample " << sample.number << " of " << media_->sampleCount
                    << " names description " << sample.descriptionIndex << " of "
                    << media_->descriptions.size();
  }
  // Catches a list that stops early, which the check of each sample cannot see.
  void EndSamples() override {
    if (media_ && listed_ != media_->sampleCount)
      ADD_FAILURE() << what_ << ": " << listed_ << " samples listed, " << media_->sampleCount
                    << " counted";
  }
  void EndTrack() override {}
  void EndMovie() override {}
  void EndFile(std::span<const lvp::Notice>) override {}

 private:
  const std::string& what_;
  // Set again at each track and empty for a track without media, so samples are never held against
  // the media of the track before.
  std::optional<lvimport::MediaFacts> media_;
  uint32_t listed_ = 0;
};

}  // namespace

SweepImporter::SweepImporter(lv::FourCC subtype) : instance_(FindImporter(subtype, "krvo"_4cc)) {}

lvp::ImportOutcome SweepImporter::Import(const Bytes& bytes) const {
  lvp::ImportOutcome out;
  // The movie exists before the importer runs, so a failed import still returns one whose tracks
  // can be counted.
  out.movie.reset(lvp::NewMovie());
  // Declared outside the loop, so the reference lives through every idle call.
  HandleDataRef ref(bytes);
  out.result =
      instance_.Call(kImportFromDataRef, ref.get(), "hndl"_4cc, out.movie.get(),
                     static_cast<lv::Track>(nullptr), &out.usedTrack, lv::TimeValue(0),
                     static_cast<lv::TimeValue*>(nullptr), kGivesIdleTime, &out.resultFlags);
  while (out.result == 0 && (out.resultFlags & kImportIncomplete)) {
    // Reaching the limit fails the test but leaves the result at 0, so the caller still checks the
    // movie as far as it was built. With a wait of one tick, a sixtieth of a second, after each
    // call, the waits alone come to about 1.7 seconds.
    if (out.idleCalls == kMostIdleCalls) {
      ADD_FAILURE() << "the import still has work pending after " << kMostIdleCalls
                    << " idle calls";
      break;
    }
    int32_t idleFlags = 0;
    out.result = instance_.Call(kIdle, kGivesIdleTime, &idleFlags);
    ++out.idleCalls;
    // Clearing the bit ends the loop, and it also keeps the returned flags from claiming that work
    // is still pending.
    if (idleFlags & kImportComplete) out.resultFlags &= ~kImportIncomplete;
    // The importer walks the file at most once in some ticks.
    if (out.resultFlags & kImportIncomplete) std::this_thread::sleep_for(Tick(1));
  }
  // Runs after a failure or a break too, so notices of one damaged copy do not reach the next
  // import.
  lvp::ClearNotices();
  return out;
}

void ExpectImportsLikeNewInstance(const SweepImporter& used, lv::FourCC subtype, const Bytes& file,
                                  lv::ComponentResult expected) {
  // The new instance sets the standard, and only its result is held against the expected code. The
  // used one must then match it in result, track count, presence of media and sample count. This
  // holds for files that are expected to fail as well.
  lvp::ImportOutcome fresh = SweepImporter(subtype).Import(file);
  lvp::ImportOutcome again = used.Import(file);
  EXPECT_EQ(fresh.result, expected);
  ASSERT_EQ(again.result, fresh.result);
  // Stops here on a difference, since the loop below asks both movies for the same track indexes.
  ASSERT_EQ(again.movie->TrackCount(), fresh.movie->TrackCount());
  for (size_t i = 1; i <= fresh.movie->TrackCount(); ++i) {
    const lv::MediaRecord* want = fresh.movie->IndexedTrack(i)->Media();
    const lv::MediaRecord* got = again.movie->IndexedTrack(i)->Media();
    ASSERT_EQ(got != nullptr, want != nullptr) << "track " << i;
    if (want) {
      EXPECT_EQ(got->Samples().Count(), want->Samples().Count()) << "track " << i;
    }
  }
}

void ExpectNamedCodeOrReadableMovie(const lvp::ImportOutcome& imported, const std::string& what) {
  // A failure needs only a code that the name table knows. Its movie may be half built, so it is
  // not walked.
  if (imported.result != 0) {
    EXPECT_NE(lvimport::DescribeResult(imported.result).name, "unknownErr")
        << what << ": result " << imported.result << " is no code of the system";
    return;
  }
  CheckingSink sink(what);
  lvimport::WalkImport(what, imported, lvimport::WalkOptions{.listSamples = true}, sink);
}

}  // namespace lvtest
