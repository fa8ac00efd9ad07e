// The movie forms: 3GPP, 3GPP2 and MP4 files of one 'mdat', their movie box first (fast start),
// every sample entry in the standard form of the family; and the host's own form, its
// descriptions and user data as it holds them, in file order.
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/ByteWriter.h"
#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "platform/export/ChunkLayout.h"
#include "platform/export/ExportForms.h"
#include "platform/export/MovieBoxWriter.h"
#include "platform/export/SampleBytes.h"
#include "platform/export/StandardSampleEntries.h"
#include "platform/movie/SampleDescriptionBytes.h"

namespace lvp {
namespace {

// 1 MiB. WriteMovieFile allocates the buffer once and uses it first for the AMR scan and then for
// copying the samples.
constexpr size_t kCopyBufferBytes = 1 << 20;

struct MovieForm {
  std::string_view name;
  // Its absence does more than keep the descriptions as they are: no track is left out by
  // kLeftOut, the AMR samples are not scanned, and the movie box is written in the host's style.
  std::optional<FormFamily> family;  // none: the host's own form
  lv::FourCC majorBrand;
  uint32_t minorVersion;
  std::array<lv::FourCC, 4> compatible;  // 0 past the last
};

namespace brand = lv::brand;

// 3gp6 is a brand whose text tracks readers show; 3gp4 and 3gp5 readers take the file too.
constexpr MovieForm kMovieForms[] = {
    {"3gp", k3gpp, brand::k3gp6, 0, {brand::k3gp6, brand::k3gp5, brand::k3gp4, brand::kIsom}},
    {"3g2", k3gpp2, brand::k3g2a, 0x10000, {brand::k3g2a, 0, 0, 0}},
    {"mp4", kMp4, brand::kIsom, 0x200, {brand::kIsom, brand::kIso2, brand::kMp41, 0}},
    {"mov", std::nullopt, brand::kQt, 0x200, {brand::kQt, 0, 0, 0}},
};

// The tracks that the standard forms leave out, and the host's own form keeps.
struct LeftOutRow {
  bool (*applies)(const lv::MediaRecord& media);
  LeftOutReason reason;
};
// The first row that applies gives the reason, so a timecode track without descriptions is
// reported as kNoDescription.
constexpr LeftOutRow kLeftOut[] = {
    {[](const lv::MediaRecord& m) { return m.Descriptions().empty(); },
     LeftOutReason::kNoDescription},
    {[](const lv::MediaRecord& m) { return m.HandlerType() == lv::handler::kTmcd; },
     LeftOutReason::kTimecode},
    {[](const lv::MediaRecord& m) { return m.HandlerType() == lv::handler::kHint; },
     LeftOutReason::kHint},
};

// The link to the table of export forms is the name alone: a movie form needs a row of the same
// name in both tables. Without one, HoldsInMovieFile answers false and CheckMovieFile kParamErr.
const MovieForm* MovieFormOf(const ExportForm& exportForm) {
  auto row = std::find_if(std::begin(kMovieForms), std::end(kMovieForms),
                          [&exportForm](const MovieForm& f) { return f.name == exportForm.name; });
  return row == std::end(kMovieForms) ? nullptr : row;
}

std::optional<LeftOutReason> LeftOutOf(const lv::MediaRecord& media, const MovieForm& form) {
  if (!form.family) return std::nullopt;
  for (const LeftOutRow& row : kLeftOut)
    if (row.applies(media)) return row.reason;
  return std::nullopt;
}

// The places holding 0 are skipped, so the size varies with the form: "3gp" lists four brands and
// takes 8 + 8 + 16 = 32 bytes, "3g2" lists one and takes 20.
std::vector<uint8_t> FileType(const MovieForm& form) {
  lv::ByteWriter out;
  auto box = out.Open(lv::box::kFtyp);
  out.Put32(form.majorBrand).Put32(form.minorVersion);
  for (lv::FourCC compatible : form.compatible)
    if (compatible) out.Put32(compatible);
  out.Close(box);
  return out.Take();
}

// The entries of a track's descriptions, or none when the form cannot hold one of them.
// `amrModeSet` is the frame types the samples hold, for AMR.
std::optional<std::vector<std::vector<uint8_t>>> EntriesOf(const lv::MediaRecord& media,
                                                           const MovieForm& form,
                                                           uint16_t amrModeSet) {
  // The entries keep the order of the descriptions. A media without descriptions gives an empty
  // list, which is not a refusal: the host's own form writes such a track.
  std::vector<std::vector<uint8_t>> entries;
  for (const SampleDescription& d : media.Descriptions()) {
    DescriptionFileForm file = SampleDescriptionFileForm(media.HandlerType(), d.bytes);
    // The host's own form holds every description as the host holds it.
    std::optional<std::vector<uint8_t>> entry =
        form.family
            ? StandardSampleEntry(file.bytes, {media.HandlerType(), amrModeSet}, *form.family)
            : std::move(file.bytes);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

// One AMR description among several is enough. The test is made on the description's file form,
// the same bytes from which EntriesOf makes the entry.
bool IsAmr(const lv::MediaRecord& media) {
  return std::any_of(media.Descriptions().begin(), media.Descriptions().end(),
                     [&media](const SampleDescription& d) {
                       return IsAmrDescription(
                           SampleDescriptionFileForm(media.HandlerType(), d.bytes).bytes,
                           media.HandlerType());
                     });
}

// Passes over every sample of an AMR media to gather its frame types; other media give 0 without
// being read. On an error the set covers only the samples seen so far, so the caller must not use
// it.
lv::OSErr AmrModeSet(const lv::MediaRecord& media, std::span<uint8_t> buffer, uint16_t* set) {
  *set = 0;
  if (!IsAmr(media)) return lv::kNoErr;
  AmrFrameTypes types;
  SampleBytes source(media);
  lv::OSErr error =
      source.Copy(0, media.Samples().Count(), buffer, [&types](std::span<const uint8_t> bytes) {
        types.Add(bytes);
        return lv::kNoErr;
      });
  *set = types.ModeSet();
  return error;
}

// Whether the 32-bit fields of 'stts' and 'ctts' hold every sample duration and composition
// offset.
bool TablesFit(const SampleTable& samples) {
  // The test goes over the runs of the duration table and the two extremes of the offsets, not
  // over single samples.
  auto durations = samples.DurationTable().Values().Runs();
  const SampleTable::CompositionOffsets& offsets = samples.CompositionOffsetTable();
  return std::all_of(
             durations.begin(), durations.end(),
             [](const auto& r) { return r.value <= std::numeric_limits<uint32_t>::max(); }) &&
         offsets.Least() >= std::numeric_limits<int32_t>::min() &&
         offsets.Greatest() <= std::numeric_limits<uint32_t>::max();
}

lv::OSErr WriteBytes(OutputFile& out, std::span<const uint8_t> bytes) {
  return out.Write(bytes);
}

}  // namespace

// A mode set of 0 stands in for the real one, so that the question is answered from the
// descriptions without reading samples.
bool HoldsInMovieFile(const ExportForm& exportForm, const lv::TrackRecord& track) {
  const MovieForm* form = MovieFormOf(exportForm);
  const lv::MediaRecord* media = track.Media();
  return form && media && !LeftOutOf(*media, *form) && EntriesOf(*media, *form, 0);
}

// Fills job.tracks for WriteMovieFile without reading sample data. Tracks of the kinds in kLeftOut
// are noted in the outcome and passed over, but one track that cannot be held fails the whole
// export, so that it is not dropped silently.
lv::OSErr CheckMovieFile(ExportJob& job) {
  const MovieForm* form = MovieFormOf(job.form);
  if (!form) return lv::kParamErr;
  job.tracks.clear();
  if (job.request.trackID && !job.movie.TrackByID(job.request.trackID)) {
    job.outcome.trackID = job.request.trackID;
    return lv::kFormCannotHoldTrack;
  }
  for (const auto& track : job.movie.Tracks()) {
    // The order of the tests matters: LeftOutOf and EntriesOf need a media, and tracks other than
    // the asked one must not appear in leftOut.
    const lv::MediaRecord* media = track->Media();
    // A track without media has nothing to write; an asked track is the only one written.
    if (!media || (job.request.trackID && track->ID() != job.request.trackID)) continue;
    if (std::optional<LeftOutReason> reason = LeftOutOf(*media, *form)) {
      job.outcome.leftOut.push_back({track->ID(), *reason});
      continue;
    }
    if (!EntriesOf(*media, *form, 0)) return RefuseTrack(job, track.get());
    if (!TablesFit(media->Samples())) return lv::kMediaTooLong;
    job.tracks.push_back(track.get());
  }
  // Reached with no tracks when the movie has none, or when each was passed over above.
  if (job.tracks.empty()) return RefuseTrack(job, nullptr);
  return lv::kNoErr;
}

// Runs only after CheckMovieFile has succeeded: the form's row and each track's media are used
// without a test. The order is entries, layout, offset form, movie box, then the bytes from the
// start of the file to its end, with no going back to patch a size or an offset.
lv::OSErr WriteMovieFile(ExportJob& job, OutputFile& out) {
  const MovieForm& form = *MovieFormOf(job.form);
  std::vector<uint8_t> buffer(kCopyBufferBytes);
  std::vector<MovieBoxTrack> tracks;
  std::vector<LayoutTrack> layoutTracks;
  // `tracks`, `layoutTracks` and later `sources` are filled in the order of job.tracks, because a
  // chunk names its track by that index.
  for (const lv::TrackRecord* track : job.tracks) {
    const lv::MediaRecord& media = *track->Media();
    uint16_t modeSet = 0;
    if (form.family) {
      if (lv::OSErr error = AmrModeSet(media, buffer, &modeSet)) return error;
    }
    std::optional<std::vector<std::vector<uint8_t>>> entries = EntriesOf(media, form, modeSet);
    // The check tried the entries with a mode set of 0; here they are made with the real one, so a
    // refusal is still possible.
    if (!entries) return RefuseTrack(job, track);
    tracks.push_back({track, std::move(*entries)});
    layoutTracks.push_back({&media.Samples(), media.Scale()});
  }
  ChunkLayout layout = PlanChunks(layoutTracks);
  std::vector<uint8_t> fileType = FileType(form);
  MovieBoxStyle style = form.family ? MovieBoxStyle::kIso : MovieBoxStyle::kHost;
  // The chunk offsets depend on the size of the movie box before them, and that size on the width
  // of the offsets. The box is therefore written to measure it, with a payloadStart of 0: the
  // values change with the start, the size only with the width.
  OffsetForm offsets = ChooseOffsetForm(layout, [&](bool wide) {
    OffsetForm measuring;
    measuring.wideOffsets = wide;
    return uint64_t(fileType.size() +
                    WriteMovieBox(job.movie, tracks, layout, measuring, style).size());
  });
  std::vector<uint8_t> movieBox = WriteMovieBox(job.movie, tracks, layout, offsets, style);
  lv::EncodedBoxHeader mdat = lv::EncodeBoxHeader(lv::box::kMdat, layout.payloadBytes);
  for (std::span<const uint8_t> part :
       {std::span<const uint8_t>(fileType), std::span<const uint8_t>(movieBox), mdat.Bytes()})
    if (lv::OSErr error = WriteBytes(out, part)) return error;
  // The chunk offsets in the movie box are already written and count from payloadStart. For "3gp"
  // with a movie box of 1000 bytes and an 8-byte 'mdat' header, the payload must start at 32 +
  // 1000 + 8 = 1040; at any other place every offset would point wrong.
  if (out.Written() != offsets.payloadStart) return lv::kInvalidMovie;  // the layout is wrong

  // Each track keeps one reader for the whole loop, since the chunks of different tracks
  // alternate.
  std::vector<std::unique_ptr<SampleBytes>> sources;
  for (const lv::TrackRecord* track : job.tracks)
    sources.push_back(std::make_unique<SampleBytes>(*track->Media()));
  ExportProgress progress{0, layout.payloadBytes};
  // The chunks are in file order and their bytes are written one after another, so each lands at
  // its planned offset only if nothing is skipped or reordered.
  for (const PlacedChunk& chunk : layout.chunks) {
    lv::OSErr error = sources[chunk.track]->Copy(chunk.firstSample, chunk.count, buffer,
                                                 [&](std::span<const uint8_t> bytes) {
                                                   if (lv::OSErr e = out.Write(bytes)) return e;
                                                   // Counted once the output has accepted the piece,
                                                   // which may still be waiting in OutputFile's own
                                                   // buffer: progress tells of bytes handed over, not
                                                   // of bytes on disk.
                                                   progress.bytesWritten += bytes.size();
                                                   if (job.request.progress)
                                                     job.request.progress(progress);
                                                   return lv::kNoErr;
                                                 });
    // Returning here leaves the output uncommitted, and OutputFile's destructor then removes the
    // temporary file. Success does not commit it either; that is left to the caller.
    if (error) return error;
  }
  return lv::kNoErr;
}

}  // namespace lvp
