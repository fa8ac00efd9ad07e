#include "translate/PassedOverTracks.h"

#include <string>

#include "base/BoxReader.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/NoticeCodes.h"

namespace lv {
namespace {

using namespace fourcc_literals;

// The track ID's offset in a 'tkhd' payload, after version and flags and the two times.
constexpr uint32_t kTrackIdOffset[] = {12, 20};

// The four characters, a byte that does not print as '?' (a text ends at a zero byte); none for
// a code that was never read.
std::string CodeText(FourCC code) {
  if (code == 0) return {};
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = char(code >> shift);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

void Post(const MovieRewriter& rewriter, const TrackContext& track, int32_t code,
          FourCC brand = 0) {
  std::string id = std::to_string(track.trackId);
  std::string handler = CodeText(track.handlerType);
  std::string format = CodeText(track.format);
  std::string brandText = CodeText(brand);
  (void)HostPostImportMessage(rewriter.warningTarget, kSeverityWarning, code, id.c_str(),
                              handler.c_str(), format.c_str(), brand ? brandText.c_str() : nullptr);
}

}  // namespace

uint32_t TrackIdOf(ByteCursor trak) {
  Box atom, child;
  if (!NextBox(trak, kCompactBoxes, atom)) return 0;
  while (NextBox(atom.payload, kCompactBoxes, child)) {
    if (child.type != "tkhd"_4cc) continue;
    uint8_t version = 0;
    uint32_t flags = 0;
    uint32_t id = 0;
    if (!ReadFullBoxHeader(child.payload, version, flags) ||
        !child.payload.Skip(kTrackIdOffset[version == 1 ? 1 : 0] - 4) || !child.payload.Read32(id))
      return 0;
    return id;
  }
  return 0;
}

bool IsUntranslatableDescription(OSErr error) {
  return error == kBadSoundDescription || error == kExtensionNotFoundErr;
}

void PostPassedOverTrack(const MovieRewriter& rewriter, const TrackContext& track) {
  switch (track.passOver) {
    case PassOver::kTextByBrand:
      return Post(rewriter, track, kTextTrackSetAside, rewriter.brand);
    case PassOver::kUntranslatable:
      return Post(rewriter, track, kUntranslatableTrackPassedOver);
    case PassOver::kHandler:
    case PassOver::kNone:
      return Post(rewriter, track, kTrackPassedOver);
  }
}

void PostUntranslatableTrack(const MovieRewriter& rewriter, const TrackContext& track) {
  Post(rewriter, track, kUntranslatableTrack);
}

}  // namespace lv
