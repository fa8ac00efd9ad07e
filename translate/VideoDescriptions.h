// The video sample entries that become new host descriptions: AVC ('avc1', 'Jvt3') and 3GPP
// H.263 ('s263' with 'd263', 3GPP TS 26.244). Each takes a handle holding exactly one entry as
// the file holds it (at least the 86-byte fixed part), leaves it unchanged, and stores a new
// handle (the caller's) holding the host's description, big-endian.
#pragma once

#include "base/ParseFailure.h"
#include "host/HostTypes.h"

namespace lv {

bool IsAvcEntry(Handle entry);
// A copy with the host's fixed values and its extensions closed by a 32-bit zero; colour and
// pixel aspect that the host's AVC decoder reads from the 'avcC' are added when the entry has
// none. -2002 for an entry that is not whole; a failure given is told why, its path and offset
// within the entry.
OSErr TranslateAvcEntry(Handle entry, Handle* description, ParseFailure* failure = nullptr);

// True when the format is 's263' and the entry has a 'd263' extension; a failed lookup is no.
bool IsH263Entry(Handle entry);
// An 'h263' description named after the host's codec record, with the 'd263' payload as its
// extension. -2002 when the 'd263' payload is shorter than its 7 bytes; a failure given is told
// why, its path and offset within the entry.
OSErr BuildH263Description(Handle entry, Handle* description, ParseFailure* failure = nullptr);

}  // namespace lv
