#include "tools/lvimport/FailureReport.h"

#include "tools/lvimport/ErrorNames.h"

namespace lvimport {

void ReportFailure(std::FILE* err, const std::string& what, std::string_view name, int32_t code,
                   std::string_view sentence) {
  std::fprintf(err, "lvimport: %s: %.*s (%d): %.*s\n", what.c_str(), int(name.size()), name.data(),
               int(code), int(sentence.size()), sentence.data());
}

void ReportFailure(std::FILE* err, const std::string& what, int32_t code) {
  ErrorName error = DescribeResult(code);
  ReportFailure(err, what, error.name, code, error.sentence);
}

}  // namespace lvimport
