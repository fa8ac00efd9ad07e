// The movie writer on whatever the 3GPP importer makes of the input: each movie form is written
// or refused for what it cannot hold; nothing but a complete file is ever left behind, and a
// written 3GPP, 3GPP2 or MP4 file imports again to the movie that was written, a written .mov
// through the host's own reader to it field by field.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/MovieComparison.h"
#include "host/HostErrors.h"
#include "platform/export/MovieExport.h"

namespace {

using namespace lv::fourcc_literals;

constexpr int32_t kCanIdle = 0x10;
constexpr int32_t kWantsIdle = 0x20;
constexpr int kMostIdleCalls = 64;

// The refusals a write may end in for a fuzzed movie: a track the form cannot hold, durations
// or offsets too long for the form's tables, sample bytes the source does not have (beyond its
// end, behind a data reference the media lacks or of a kind no data handler reads).
constexpr lv::OSErr kRefusals[] = {lv::kFormCannotHoldTrack, lv::kMediaTooLong, lv::kEofErr,
                                   lv::kDataNoDataRef, lv::kBadComponentType};

bool IsRefusal(lv::OSErr result) {
  return std::find(std::begin(kRefusals), std::end(kRefusals), result) != std::end(kRefusals);
}

// What a standard form leaves out: a track without a sample description, a timecode track and a
// hint track.
bool LeftOutByAStandardForm(const lv::MediaRecord& media) {
  return media.Descriptions().empty() || media.HandlerType() == "tmcd"_4cc ||
         media.HandlerType() == "hint"_4cc;
}

constexpr lv::FourCC kThreeGpp = "3gpp"_4cc;
constexpr lv::FourCC kHostForm = "MooV"_4cc;  // the host's own reader

struct Output {
  const char* name;
  lv::FourCC reader;  // the importer that reads the form back; 0: none
  lvfuzz::Comparison compared;
};

constexpr Output kOutputs[] = {
    {"out.3gp", kThreeGpp, {.descriptionBytes = false}},
    {"out.3g2", kThreeGpp, {.descriptionBytes = false}},
    {"out.mp4", kThreeGpp, {.textTracksAside = true, .descriptionBytes = false}},
    {"out.mov", kHostForm, {.everyField = true}},
    {"out.srt", 0, {}},
    {"out.amr", 0, {}},
};

// The movie an importer (the 3GPP one unless another is named) makes of the bytes; its result
// in `result`.
lvp::MovieOwner Import(const lvfuzz::MemoryData& data, lv::ComponentResult& result,
                       lv::FourCC subtype = kThreeGpp) {
  lvp::MovieOwner movie = lvp::MakeMovie();
  lvfuzz::Importer importer(subtype, "krvo"_4cc);
  int32_t flags = 0;
  result = importer.ImportFromDataRef(data.ref(), movie.get(), kCanIdle, &flags);
  if (result == 0 && (flags & kWantsIdle)) result = importer.IdleUntilComplete(kMostIdleCalls);
  return movie;
}

// A written file imported again; its movie reads its samples from the bytes kept here.
struct ReadBack {
  std::unique_ptr<lvfuzz::MemoryData> file;
  lvp::MovieOwner movie;
  std::vector<uint32_t> leftOut;  // by the writer
};

// Writes the movie in the output's form and, for a form the importer reads, imports the file
// again; no movie when the write is refused or the form is not read back.
ReadBack WriteAndReadBack(const lv::MovieRecord& movie, const Output& output) {
  const std::string& folder = lvfuzz::OutputFolder();
  lvp::ExportRequest request;
  request.path = folder + "/" + output.name;
  lvp::ExportOutcome written = lvp::ExportMovie(movie, request);
  lvfuzz::Require(lvfuzz::FilesIn(folder) == (written.result == 0 ? 1u : 0u),
                  "a write leaves its file when it succeeds and nothing when it fails",
                  written.result);
  lvfuzz::Require(written.result == 0 || IsRefusal(written.result),
                  "a write fails only for what the form cannot hold", written.result);
  ReadBack back;
  for (const lvp::LeftOutTrack& left : written.leftOut) {
    const lv::TrackRecord* track = movie.TrackByID(left.trackID);
    lvfuzz::Require(track && track->Media() && LeftOutByAStandardForm(*track->Media()),
                    "only a track that a standard form has no place for is left out",
                    long(left.trackID));
    back.leftOut.push_back(left.trackID);
  }
  if (written.result == 0 && output.reader) {
    back.file = std::make_unique<lvfuzz::MemoryData>(lvfuzz::FileBytes(request.path));
    lv::ComponentResult result = 0;
    back.movie = Import(*back.file, result, output.reader);
    lvfuzz::ForgetNotices();
    lvfuzz::Require(result == 0 && back.movie, "the written file imports", result);
  }
  std::filesystem::remove(request.path);
  return back;
}

void RequireSame(const lv::MovieRecord& written, const ReadBack& back, const Output& output,
                 lvfuzz::Comparison how) {
  std::string difference = lvfuzz::FirstDifference(written, *back.movie, how, back.leftOut);
  if (difference.empty()) return;
  std::fprintf(stderr, "%s: %s\n", output.name, difference.c_str());
  lvfuzz::Fail("the written file imports to the movie that was written", 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lvfuzz::RegisterComponents();
  lvfuzz::MemoryData input({data, size});
  lv::ComponentResult imported = 0;
  lvp::MovieOwner movie = Import(input, imported);
  lvfuzz::ForgetNotices();
  if (imported != 0 || !movie) return 0;
  for (const Output& output : kOutputs) {
    ReadBack back = WriteAndReadBack(*movie, output);
    if (!back.movie) continue;
    RequireSame(*movie, back, output, output.compared);
    // What was read back is in the form's own descriptions: another write keeps every byte.
    ReadBack again = WriteAndReadBack(*back.movie, output);
    lvfuzz::Require(again.movie != nullptr, "a movie read back from a written file writes again");
    RequireSame(*back.movie, again, output, {.everyField = output.compared.everyField});
  }
  return 0;
}
