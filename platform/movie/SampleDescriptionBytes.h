// Sample descriptions in the form they take in a movie file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/HostTypes.h"
#include "platform/PlatformApi.h"

namespace lvp {

// A description's bytes as a movie file holds them: all big-endian. The importers keep the
// fixed fields of a sound description ('soun') as native integers and its extension boxes as
// big-endian bytes; the fixed fields of its version (0, 1 or 2; those of version 0 for others)
// are converted, as far as the bytes hold them whole. A video description ('vide') has its fixed
// part and colour table converted when its size field and colour table fit its bytes. Other
// media types are returned unchanged.
LVP_API std::vector<uint8_t> SampleDescriptionFileBytes(lv::FourCC mediaType,
                                                        std::span<const uint8_t> bytes);
// A description as a movie file holds it, and its data format, for every media type: sound and
// video as SampleDescriptionFileBytes converts them; a description of another type whose size
// field reads right only as a native integer (the timed-text importer's 'tx3g', whose fixed
// fields are native) has its fixed fields turned big-endian; other descriptions are kept in
// file order already (hint tracks, the 3GPP importer's text) and are returned unchanged.
struct DescriptionFileForm {
  lv::FourCC format = 0;  // 0 for a description too short to hold one
  std::vector<uint8_t> bytes;
};
LVP_API DescriptionFileForm SampleDescriptionFileForm(lv::FourCC mediaType,
                                                      std::span<const uint8_t> bytes);

// The other way for sound: a description as a movie file holds it, with the fixed fields of a
// sound description turned into native integers (its version read big-endian); other media
// types are returned unchanged (video descriptions are converted by HostVideoDescToNative,
// which checks their layout).
LVP_API std::vector<uint8_t> SampleDescriptionNativeBytes(lv::FourCC mediaType,
                                                          std::span<const uint8_t> bytes);

}  // namespace lvp
