/*
 * Tests the data references of newly imported tracks by opening each for reading, and posts a
 * warning for one that fails. PostMissingMediaData leaves out the reference being imported; Opens
 * keeps nothing open, since its owners release the handle and the handler on return.
 */
#include "platform/moviefile/MissingMediaData.h"

#include <algorithm>
#include <string>

#include "host/ImportFlags.h"
#include "host/NoticeCodes.h"
#include "platform/PlatformOps.h"
#include "platform/memory/Handles.h"
#include "platform/moviefile/Owners.h"

namespace lvp::moviefile {
namespace {

bool SameReference(const lvp::DataReference& a, const lvp::DataReference& b) {
  return a.type == b.type && a.bytes == b.bytes;
}

bool Opens(const lvp::DataReference& reference) {
  // Checked before the cast below, which would otherwise cut a larger size down to a wrong 32-bit
  // one.
  if (reference.bytes.size() > size_t(INT32_MAX)) return false;
  OwnedHandle bytes(NewHandleFromBytes(reference.bytes.data(), int32_t(reference.bytes.size())));
  lv::DataHandler opened = nullptr;
  if (!bytes) return false;
  lv::OSErr error = HostOpenDataHandler(bytes.get(), reference.type, nullptr, 0, nullptr,
                                        lv::kDataCanRead, &opened);
  OwnedInstance handler(opened);
  return error == 0;
}

// The file as the reference names it: a path, else the location up to its terminator.
std::string NameOf(const lvp::DataReference& reference) {
  if (std::optional<std::string> path = reference.AliasPath()) return *path;
  auto end = std::find(reference.bytes.begin(), reference.bytes.end(), uint8_t(0));
  return std::string(reference.bytes.begin(), end);
}

}  // namespace

void PostMissingMediaData(lv::ComponentInstance importer, const lv::MovieRecord& movie,
                          size_t firstTrack, const lvp::DataReference& given) {
  for (size_t i = firstTrack; i < movie.TrackCount(); ++i) {
    const lv::TrackRecord& track = *movie.Tracks()[i];
    const lv::MediaRecord* media = track.Media();
    // A track without media has no references to test.
    if (!media) continue;
    for (const lvp::DataReference& reference : media->DataReferences()) {
      // The comparison comes first, so the imported file is not opened again. Warnings go by
      // reference: a track with two that fail gets two, both under its ID.
      if (SameReference(reference, given) || Opens(reference)) continue;
      std::string id = std::to_string(track.ID());
      std::string file = NameOf(reference);
      (void)HostPostImportMessage(importer, lv::kSeverityWarning, lv::kMediaDataMissing, id.c_str(),
                                  file.c_str(), nullptr, nullptr);
    }
  }
}

}  // namespace lvp::moviefile
