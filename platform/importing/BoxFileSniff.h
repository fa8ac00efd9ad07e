// A look at the first bytes of a file, for the import service to tell a file that no importer
// reads from one that an importer reads but finds cut short.
#pragma once

#include <string>

namespace lvp {

// Whether the file begins as a file of boxes does: a first box of a printable type whose size
// fits in the file, or a media data or movie box, which a cut file leaves longer than the file.
bool BeginsAsBoxes(const std::string& path);

}  // namespace lvp
