// The raw speech form: an AMR sound track as the AMR storage format (RFC 4867, section 5): the
// magic line, then the frames, each with its header byte, as the samples hold them.
#include <algorithm>
#include <string_view>
#include <vector>

#include "base/FourCCs.h"
#include "host/HostErrors.h"
#include "platform/export/ExportForms.h"
#include "platform/export/SampleBytes.h"
#include "platform/movie/SampleDescriptionBytes.h"

namespace lvp {
namespace {

// The largest copy buffer, 1 MiB; WriteRawSpeech takes a smaller one when the track holds less.
constexpr size_t kCopyBufferBytes = 1 << 20;

struct SpeechForm {
  lv::FourCC format;
  std::string_view magic;
};
constexpr SpeechForm kSpeechForms[] = {
    {lv::format::kSamr, "#!AMR\n"},
    {lv::format::kSawb, "#!AMR-WB\n"},
};

// Null means that the track cannot take this form: it has no media, is not sound, or its format
// has no row in the table.
const SpeechForm* SpeechFormOf(const lv::TrackRecord& track) {
  const lv::MediaRecord* media = track.Media();
  if (!media || media->HandlerType() != lv::handler::kSoun) return nullptr;
  lv::FourCC format = TrackFormat(track);
  auto row = std::find_if(std::begin(kSpeechForms), std::end(kSpeechForms),
                          [format](const SpeechForm& f) { return f.format == format; });
  return row == std::end(kSpeechForms) ? nullptr : row;
}

}  // namespace

// Every sample must be of the one format the magic names.
bool HoldsRawSpeech(const ExportForm&, const lv::TrackRecord& track) {
  const SpeechForm* form = SpeechFormOf(track);
  if (!form) return false;
  const lv::MediaRecord& media = *track.Media();
  // A format that matches for the track is not enough, since one magic line speaks for all frames:
  // a track with both a 'samr' and a 'sawb' description is turned down.
  return std::all_of(
      media.Descriptions().begin(), media.Descriptions().end(), [&](const SampleDescription& d) {
        return SampleDescriptionFileForm(media.HandlerType(), d.bytes).format == form->format;
      });
}

lv::OSErr CheckRawSpeech(ExportJob& job) {
  if (lv::OSErr error =
          ChooseOneTrack(job, [](const lv::TrackRecord& t) { return SpeechFormOf(t) != nullptr; }))
    return error;
  const lv::TrackRecord& track = *job.tracks.front();
  // The choice above looks only at the track's format, so the chosen track still has to pass the
  // test of all its descriptions.
  return HoldsRawSpeech(job.form, track) ? lv::kNoErr : RefuseTrack(job, &track);
}

// Needs a job that CheckRawSpeech has passed: the first track is taken and its form used without a
// test for null.
lv::OSErr WriteRawSpeech(ExportJob& job, OutputFile& out) {
  const lv::TrackRecord& track = *job.tracks.front();
  std::string_view magic = SpeechFormOf(track)->magic;
  if (lv::OSErr error = out.Write({reinterpret_cast<const uint8_t*>(magic.data()), magic.size()}))
    return error;
  const lv::MediaRecord& media = *track.Media();
  // Never empty and never above the limit: 0 bytes of samples give a buffer of 1, 300000 give
  // 300000, and 5000000 give 1048576.
  std::vector<uint8_t> buffer(
      std::min<uint64_t>(kCopyBufferBytes, std::max<uint64_t>(1, media.Samples().DataBytes())));
  // The total is sample bytes alone; the magic line, already written, is not counted.
  ExportProgress progress{0, media.Samples().DataBytes()};
  SampleBytes source(media);
  return source.Copy(0, media.Samples().Count(), buffer, [&](std::span<const uint8_t> bytes) {
    // A failed write goes back to Copy as its error, before the progress counts those bytes.
    if (lv::OSErr error = out.Write(bytes)) return error;
    progress.bytesWritten += bytes.size();
    if (job.request.progress) job.request.progress(progress);
    return lv::kNoErr;
  });
}

}  // namespace lvp
