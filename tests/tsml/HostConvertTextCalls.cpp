#include "tests/tsml/HostConvertTextCalls.h"

#include <gtest/gtest.h>

namespace lvtest {
namespace {

ConvertTextCalls* noting = nullptr;

}  // namespace

ConvertTextCalls::ConvertTextCalls() {
  EXPECT_EQ(noting, nullptr) << "one call record at a time";
  noting = this;
}

ConvertTextCalls::~ConvertTextCalls() {
  noting = nullptr;
}

}  // namespace lvtest

// The linker's names for the operation's own entry and for the one that stands in for it
// (tests/tsml/CMakeLists.txt wraps the same symbol); a changed signature fails the link.
lv::OSErr RealHostConvertText(
    lv::TextEncoding from, lv::TextEncoding to, const void* bytes, int32_t length,
    lv::Handle* converted) __asm__("__real__ZN2lv15HostConvertTextEjjPKviPPPc");
lv::OSErr NotedHostConvertText(
    lv::TextEncoding from, lv::TextEncoding to, const void* bytes, int32_t length,
    lv::Handle* converted) __asm__("__wrap__ZN2lv15HostConvertTextEjjPKviPPPc");

lv::OSErr NotedHostConvertText(lv::TextEncoding from, lv::TextEncoding to, const void* bytes,
                               int32_t length, lv::Handle* converted) {
  if (lvtest::noting) {
    const auto* text = static_cast<const uint8_t*>(bytes);
    std::vector<uint8_t> copy;
    if (text && length > 0) copy.assign(text, text + length);
    lvtest::noting->Note({from, to, std::move(copy)});
  }
  return RealHostConvertText(from, to, bytes, length, converted);
}
