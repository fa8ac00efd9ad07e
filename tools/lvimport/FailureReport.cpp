/*
 * Writes a failure as one line; the form that takes only a code looks up the name and sentence and
 * calls the other.
 */
#include "tools/lvimport/FailureReport.h"

#include "tools/lvimport/ErrorNames.h"
#include "tools/lvimport/ResultSentence.h"

namespace lvimport {

void ReportFailure(std::FILE* err, const std::string& what, std::string_view name, int32_t code,
                   std::string_view sentence) {
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  std::fprintf(err, "lvimport: %s: %.*s (%d): %.*s\n", what.c_str(), int(name.size()), name.data(),
               int(code), int(sentence.size()), sentence.data());
}

void ReportFailure(std::FILE* err, const std::string& what, int32_t code,
                   std::span<const lvp::Notice> notices) {
  ReportFailure(err, what, DescribeResult(code).name, code, ResultSentence(code, notices));
}

}  // namespace lvimport
