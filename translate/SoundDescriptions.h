// The host's sound descriptions for the sound sample entries of 3GPP and 3GPP2 files: 13K QCELP
// in an MPEG-4 elementary stream descriptor (3GPP2 C.S0050), AMR narrow-band 'samr' (3GPP TS
// 26.244) and MPEG-4 audio 'mp4a'. Each builder takes a handle holding one sample entry as the
// file holds it, leaves it unchanged, and stores a new handle (the caller's) holding the host's
// description with its fixed part big-endian. Null arguments give -50 throughout.
#pragma once

#include "host/HostTypes.h"

namespace lv {

// True when the entry carries an 'esds' filling it whose object type is 13K QCELP; a
// descriptor that does not parse answers false without error.
OSErr IsQcelpInEsds(Handle entry, bool* isQcelp);
// A 100-byte 'Qclq' description. -50 when the entry has no usable 'esds' or its decoder-specific
// information is not a whole QCELP header; -1 for a malformed descriptor.
OSErr BuildQcelpSoundDescription(Handle entry, Handle* description);

// True when the entry's format is 'samr'.
OSErr IsAmrEntry(Handle entry, bool* isAmr);
// A 92-byte version-0 'samr' description whose 'wave' extension carries the entry's 'damr'
// payload. -2041 for another format or an entry of 36 bytes or less; -1 when no whole 'damr'
// follows the fixed fields. (Not the raw-AMR importer's description, which is of version 1.)
OSErr BuildAmrEntrySoundDescription(Handle entry, Handle* description);

// The description the host derives from an 'mp4a' entry's elementary stream descriptor, with the
// entry's data reference index; -2041 for any failure, any other format included.
OSErr BuildMpeg4AudioSoundDescription(Handle entry, Handle* description);

// Converts the fixed part of a native-order description (of version 0, 1 or 2) to big-endian in
// place; extension atoms are not touched. -50 when the handle is too short for its version.
OSErr SoundDescToBig(Handle description);

}  // namespace lv
