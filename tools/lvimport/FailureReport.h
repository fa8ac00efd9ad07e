// The line on standard error that tells why something failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace lvimport {

// "lvimport: WHAT: name (code): sentence".
void ReportFailure(std::FILE* err, const std::string& what, std::string_view name, int32_t code,
                   std::string_view sentence);

// With the name and sentence of the result code.
void ReportFailure(std::FILE* err, const std::string& what, int32_t code);

}  // namespace lvimport
