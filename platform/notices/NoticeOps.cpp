// The notice operations: warnings and import messages posted against a component instance.
#include <string>
#include <vector>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/notices/NoticeStore.h"

namespace lvp {
namespace {

// The texts up to the last one given; a missing one before it stays as an empty text, so that
// every text keeps its place.
std::vector<std::string> Texts(std::initializer_list<const char*> given) {
  std::vector<std::string> texts;
  size_t kept = 0;
  for (const char* text : given) {
    texts.emplace_back(text ? text : "");
    if (text) kept = texts.size();
  }
  texts.resize(kept);
  return texts;
}

lv::OSErr Post(lv::ComponentInstance source, int16_t severity, int32_t code,
               std::initializer_list<const char*> texts) {
  ThrowIfAllocationFails();
  NoticeStore::Instance().Post(source, code, severity, Texts(texts));
  return 0;
}

bool ValidSeverity(int16_t severity) {
  return severity >= lv::kSeverityInfo && severity <= lv::kSeverityError;
}

}  // namespace
}  // namespace lvp

// The notice is about the target; the movie adds nothing to what is recorded.
lv::OSErr lvp::HostPostWarning(lv::Movie, lv::ComponentInstance target, int32_t code,
                               const char* text) {
  return Post(target, lv::kSeverityWarning, code, {text});
}

lv::OSErr lvp::HostPostImportMessage(lv::ComponentInstance source, int16_t severity, int32_t code,
                                     const char* text1, const char* text2, const char* text3,
                                     const char* text4) {
  if (!ValidSeverity(severity)) return lv::kParamErr;
  return Post(source, severity, code, {text1, text2, text3, text4});
}

int32_t lvp::HostCountImportMessages(lv::ComponentInstance source, int16_t severity) {
  return ValidSeverity(severity) ? NoticeStore::Instance().CountPending(source, severity) : 0;
}

void lvp::HostClearImportMessages(lv::ComponentInstance source) {
  NoticeStore::Instance().ClearPending(source);
}

lv::ImportMessageList lvp::HostGetImportMessages(lv::ComponentInstance source) {
  return NoticeStore::Instance().PendingList(source);
}
