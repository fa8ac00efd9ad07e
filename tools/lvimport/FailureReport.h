// The line on standard error that tells why something failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/notices/Notices.h"

namespace lvimport {

// "lvimport: WHAT: name (code): sentence".
void ReportFailure(std::FILE* err, const std::string& what, std::string_view name, int32_t code,
                   std::string_view sentence);

// With the name and sentence of the result code, and what the import's notices add to the
// sentence (tools/lvimport/ResultSentence.h).
void ReportFailure(std::FILE* err, const std::string& what, int32_t code,
                   std::span<const lvp::Notice> notices = {});

}  // namespace lvimport
