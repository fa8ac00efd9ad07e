// What the library's components share beyond the rows of their selector tables.
#pragma once

#include "host/SelectorRows.h"

namespace lv::component {

// The version both movie importers report.
constexpr ComponentResult kImporterVersion = 0x0004001D;
ComponentResult GetImporterVersion(void* storage);

}  // namespace lv::component
