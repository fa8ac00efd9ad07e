/*
 * Gives the 3GPP and AMR importers' tables one shared version handler.
 */
#include "component/ComponentRows.h"

namespace lv::component {

ComponentResult GetImporterVersion(void*) {
  return kImporterVersion;
}

}  // namespace lv::component
