// Sample entries in the standard forms that readers of 3GPP, 3GPP2 and MP4 files expect, made
// from the host's descriptions as the reverse of the import's translation: H.263 as 's263' with
// its 'd263', AMR as 'samr' with a 'damr', MPEG-4 visual and audio with their 'esds', AVC with
// its 'avcC' and an ISO 'colr' ('nclx'), QCELP as 'mp4a' with an 'esds' carrying a QCP header,
// timed text as 'tx3g' (3GPP TS 26.244, 26.245, ISO/IEC 14496-12, -14 and -15, 3GPP2 C.S0050,
// RFC 3625).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/HostTypes.h"

namespace lvp {

// Which forms may hold an entry.
enum FormFamily : uint8_t {
  k3gpp = 1,
  k3gpp2 = 2,
  kMp4 = 4,
};

struct EntryFacts {
  lv::FourCC handlerType = 0;
  // For AMR: the frame types that the samples hold, as a 'damr' mode set; it replaces the
  // description's mode set where that does not name them all.
  uint16_t amrModeSet = 0;
};

// The entry for a description in its file form (SampleDescriptionFileForm), or none when the
// forms of `family` cannot hold it.
std::optional<std::vector<uint8_t>> StandardSampleEntry(std::span<const uint8_t> fileForm,
                                                        const EntryFacts& facts, FormFamily family);

// Whether a description is AMR narrow-band, whose mode set the samples give.
bool IsAmrDescription(std::span<const uint8_t> fileForm, lv::FourCC handlerType);

// The frame types of AMR narrow-band frames (RFC 4867 storage form) handed over in pieces that
// may end inside a frame, as a 'damr' mode set: bits 0 to 7 the speech modes, 8 comfort noise.
class AmrFrameTypes {
 public:
  void Add(std::span<const uint8_t> bytes);
  uint16_t ModeSet() const { return set_; }

 private:
  size_t skip_ = 0;  // bytes of the last frame still to come
  uint16_t set_ = 0;
};

}  // namespace lvp
