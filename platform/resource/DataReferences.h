// Where a media's samples are: the entries of its data reference box, resolved against the
// data reference that the build was given (the file the resource came from).
#pragma once

#include <optional>
#include <vector>

#include "base/ByteCursor.h"
#include "host/HostTypes.h"
#include "platform/movie/Media.h"
#include "platform/resource/ResourceBoxes.h"

namespace lvp::resource {

struct ResolvedReferences {
  std::vector<lvp::DataReference> references;  // in the order of the entries, from 1
  bool outside = false;  // some entry names data other than the given reference
};

// An entry flagged self-contained, or one that names the given file, becomes the given
// reference. An 'alis' path or a 'url ' of a local file that names another file becomes an
// 'alis' reference to that file, a relative one taken from the given file's folder. Anything
// else (other URLs, 'urn ' and unknown types, relative names without a file to start from) is
// kept as its entry holds it, a reference the host has no data handler for. Without a box, or
// with no entries, the media has the given reference alone. -2002 for a malformed box.
[[nodiscard]] lv::OSErr ResolveDataReferences(const std::optional<ResourceBox>& dref,
                                              const lvp::DataReference& given,
                                              ResolvedReferences& resolved);

}  // namespace lvp::resource
