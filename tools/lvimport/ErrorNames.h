// The names and plain-English sentences that the command line gives the system's result codes
// and the importers' notices.
#pragma once

#include <cstdint>
#include <string_view>

namespace lvimport {

struct ErrorName {
  int32_t code;
  std::string_view name;
  std::string_view sentence;
};

// The row of a result code; codes without a row get the name "unknownErr".
ErrorName DescribeResult(int32_t code);

// The row of a notice (host/NoticeCodes.def), by its code, the severity it was posted with and
// the result of the import that posted it, which together tell its poster. Notices without a
// row get the name "unknownNotice".
ErrorName DescribeNotice(int32_t code, int16_t severity, int32_t importResult);

// A notice's severity in a word: "information", "warning", "error", or "notice" for another.
std::string_view SeverityWord(int16_t severity);

}  // namespace lvimport
