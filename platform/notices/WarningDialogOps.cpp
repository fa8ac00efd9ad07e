// The warning dialog. The host runs without a screen: the dialog prints the file name and the
// messages as one block on standard error when it is made, and the first event finishes it.
#include <cstdio>
#include <string>

#include "host/HostErrors.h"
#include "platform/PlatformOps.h"
#include "platform/notices/ImportMessageList.h"

struct lv::WarningDialogRecord {
  std::string text;
};

namespace lvp {
namespace {

std::string PascalText(const uint8_t* text) {
  return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

std::string Block(const uint8_t* title, const uint8_t* message,
                  const lv::ImportMessageListRecord* messages) {
  std::string block = PascalText(title) + ": " + PascalText(message) + "\n";
  if (!messages) return block;
  for (const Notice& notice : messages->messages) {
    block += "  " + std::to_string(notice.code);
    for (const std::string& text : notice.texts) block += " " + text;
    block += "\n";
  }
  return block;
}

}  // namespace
}  // namespace lvp

lv::WarningDialog lvp::HostNewWarningDialog(const uint8_t* title, const uint8_t* message, int32_t,
                                            int32_t, lv::ImportMessageList messages) {
  auto* dialog = new lv::WarningDialogRecord{Block(title, message, messages)};
#ifndef LV_QUIET_WARNING_DIALOG
  std::fputs(dialog->text.c_str(), stderr);
  std::fflush(stderr);
#endif
  return dialog;
}

// Nothing waits for a user here: a null event comes at once.
bool lvp::HostPumpEvents(uint16_t, uint32_t, lv::HostEvent* event) {
  if (event) *event = lv::HostEvent{};
  return false;
}

lv::OSErr lvp::HostWarningDialogEvent(lv::WarningDialog dialog, const lv::HostEvent*,
                                      bool* finished) {
  if (!dialog || !finished) return lv::kParamErr;
  *finished = true;
  return lv::kNoErr;
}

void lvp::HostDisposeWarningDialog(lv::WarningDialog dialog) {
  delete dialog;
}
