/*
 * Posts an import's notices and messages to the host and clears those no longer needed once the
 * import has ended. The clearing relies on the counts kept by the host, so it belongs after the
 * last message of the import.
 */
#include "import3gpp/ImportMessages.h"

#include <string>

#include "host/HostOperations.h"
#include "host/NoticeCodes.h"

namespace lv {

void PostNoMovieNotices(Movie movie, ComponentInstance importer) {
  if (HostPostWarning(movie, importer, kNoMovieNotice, nullptr) == 0)
    HostPostWarning(movie, importer, kNoMovieDetailNotice, nullptr);
}

void PostMalformedBox(ComponentInstance importer, const ParseFailure& failure,
                      uint64_t fileOffset) {
  // A failure that carries no path is reported against the movie box itself.
  std::string path = failure.path.Empty() ? "moov" : failure.path.Text();
  std::string offset = std::to_string(fileOffset);
  std::string sentence = DescribeParseReason(failure);
  (void)HostPostImportMessage(importer, kSeverityWarning, kMalformedBox, path.c_str(),
                              offset.c_str(), ParseReasonName(failure.reason), sentence.c_str());
}

void SettleImportMessages(OSErr result) {
  int32_t errors = HostCountImportMessages(nullptr, kSeverityError);
  int32_t warnings = HostCountImportMessages(nullptr, kSeverityWarning);
  int32_t information = HostCountImportMessages(nullptr, kSeverityInfo);
  // A failed import keeps its messages, and one error keeps the warnings beside it.
  if (result == 0 && errors == 0 && (warnings != 0 || information != 0))
    HostClearImportMessages(nullptr);
}

}  // namespace lv
