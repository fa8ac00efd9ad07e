// A host application in one page: registers the import components, imports the file given on
// the command line into a new movie and prints its tracks.
#include <cstdio>
#include <string>

#include "platform/components/ComponentManager.h"
#include "platform/importing/ImportService.h"
#include "platform/movie/Movie.h"

namespace {

std::string FourCCText(lv::FourCC code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char(code >> shift);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  // The plug-in and its manifest are installed in the plug-in folder beside the host library.
  std::string message;
  if (lv::OSErr error = lvp::RegisterManifest(lvp::DefaultManifestPath(), &message)) {
    std::fprintf(stderr, "registering the importers: %s (%d)\n", message.c_str(), error);
    return 1;
  }
  lvp::ImportRequest request;
  request.path = argv[1];
  lvp::ImportOutcome outcome = lvp::ImportFile(request);
  if (outcome.result != 0 || !outcome.movie) {
    std::fprintf(stderr, "%s: import failed with %d\n", argv[1], int(outcome.result));
    return 1;
  }
  const lv::MovieRecord& movie = *outcome.movie;
  std::printf("%s: %zu tracks, %.3f s\n", argv[1], movie.TrackCount(),
              double(movie.Duration()) / movie.Scale());
  for (const auto& track : movie.Tracks()) {
    const lv::MediaRecord* media = track->Media();
    if (!media) continue;
    std::printf("  track %u: '%s', %u samples at time scale %d, %.3f s\n", track->ID(),
                FourCCText(media->HandlerType()).c_str(), media->Samples().Count(), media->Scale(),
                double(track->Duration()) / movie.Scale());
  }
  return 0;
}
