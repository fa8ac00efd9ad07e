/*
 * Posts the host warnings about tracks, choosing the notice code by the reason kept in the track's
 * context and sending its ID, handler type and format as text. Separate helpers find a track ID in
 * raw 'trak' bytes and classify errors. The rewriter is only read, and posting results are
 * dropped.
 */
#include "translate/PassedOverTracks.h"

#include <string>

#include "base/BoxFields.h"
#include "base/BoxPath.h"
#include "base/BoxReader.h"
#include "base/FourCCs.h"
#include "base/HeaderBoxes.h"
#include "host/HostErrors.h"
#include "host/HostOperations.h"
#include "host/NoticeCodes.h"

namespace lv {
namespace {

// The four characters, a byte that does not print as '?' (a text ends at a zero byte); none for
// a code that was never read.
std::string CodeText(FourCC code) {
  return code == 0 ? std::string() : BoxTypeText(code);
}

// A brand of 0 reaches the host as a null pointer, whereas a zero handler type or format goes as
// an empty text.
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

// The first 'tkhd' decides: if it is too short for an ID the answer is 0, and later children are
// not tried.
uint32_t TrackIdOf(ByteCursor trak) {
  Box atom, child;
  if (!NextBox(trak, kCompactBoxes, atom)) return 0;
  BoxIterator children(atom.payload, kCompactBoxes);
  while (children.Next(child)) {
    if (child.type != box::kTkhd) continue;
    TrackHeaderBox header;
    ParseFailure partial;  // only the ID is wanted
    (void)ReadFields(child.payload, header, partial);
    FieldPlace id = PlaceOf(header, header.trackID);
    // A header cut off after its ID still counts: in version 0 the ID fills payload bytes 12 to
    // 15, so 16 bytes are enough.
    return child.payload.Size() >= id.offset + id.width ? header.trackID : 0;
  }
  return 0;
}

// Other errors, kMemFullErr among them, answer false.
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
