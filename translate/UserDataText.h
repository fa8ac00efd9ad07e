// The 3GPP user-data strings ('cprt', 'auth', 'titl', 'dscp'; 3GPP TS 26.244) as records of the
// host's international text items: {text length (16), host language (16), text}, big-endian,
// the text in the host's encoding of its language.
#pragma once

#include <bitset>
#include <cstdint>

#include "host/HostResources.h"
#include "translate/MovieRewriter.h"

namespace lv {

// The texts of one kind met in one user-data container.
struct UserTextKind {
  FourCC fileType;                 // the 3GPP atom type
  FourCC hostType;                 // the host's item type
  UniqueHandle records;            // the records in the order met; null until the first
  std::bitset<256> languagesSeen;  // by host language code
  uint32_t met = 0;                // strings of this kind met so far, for the walk's path
};

// The host language of a packed ISO 639-2/T code, or 0x7FFF (unspecified) when the host has
// none for it.
int16_t MapLanguageCode(uint16_t packed);

// Adds the string atom at readOffset to the kind's records, or passes it over with a warning
// against the rewriter's warning target: -100 for an atom too short to hold a string, a
// language without a host code below 256 or a text that does not convert, -101 for a second
// text in one language, -102 for version or flags other than 0. On success readOffset has
// moved past the atom; a warning that cannot be posted is the error.
OSErr HandleUserDataText(MovieRewriter* rewriter, uint32_t atomSize, UserTextKind* kind);

}  // namespace lv
