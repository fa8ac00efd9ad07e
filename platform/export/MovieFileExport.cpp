// The movie forms: 3GPP, 3GPP2, MP4 and the host's own form, written through the box writer.
#include "host/HostErrors.h"
#include "platform/export/ExportForms.h"

namespace lvp {

// The movie box is not written yet: these forms answer that this build lacks them.
lv::OSErr CheckMovieFile(ExportJob&) {
  return lv::kUnimplemented;
}

lv::OSErr WriteMovieFile(ExportJob&, OutputFile&) {
  return lv::kUnimplemented;
}

}  // namespace lvp
