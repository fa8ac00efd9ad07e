// A look at the first bytes of a file, for the import service to tell a file that no importer
// reads from one that an importer reads but finds cut short.
#pragma once

#include "host/HostTypes.h"

namespace lvp {

// Whether the data begin as a file of boxes does: a first box of a printable type whose size
// fits in the data, or a media data or movie box, which a cut file leaves longer than the data.
bool BeginsAsBoxes(lv::Handle dataRef, lv::FourCC dataRefType);

}  // namespace lvp
