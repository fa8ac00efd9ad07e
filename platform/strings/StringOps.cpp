// The host operations of the base services' strings.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/PlatformOps.h"
#include "platform/faults/FaultPoints.h"
#include "platform/strings/Allocators.h"
#include "platform/strings/BaseStrings.h"

namespace lvp {
namespace {

// The printf-style text of a format and its arguments, which stay usable by the caller.
bool Format(const char* format, va_list arguments, std::string& text) {
  va_list measuring;
  va_copy(measuring, arguments);
  int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) return false;
  text.assign(size_t(length) + 1, '\0');
  va_list writing;
  va_copy(writing, arguments);
  std::vsnprintf(text.data(), text.size(), format, writing);
  va_end(writing);
  text.resize(size_t(length));
  return true;
}

}  // namespace
}  // namespace lvp

lv::BaseMutableString lvp::HostStringCreateMutable(lv::BaseAllocator allocator, int32_t maxLength) {
  if (!CreatesObjects(allocator) || maxLength < 0) return nullptr;
  if (AllocationFails()) return nullptr;
  auto* record = new (std::nothrow) StringRecord(true, maxLength);
  return record ? ObjectOf(record) : nullptr;
}

int32_t lvp::HostStringLength(lv::BaseString string) {
  const StringRecord* record = BaseRecordOf<StringRecord>(string);
  return record ? record->Length() : 0;
}

// %s arguments are UTF-8; a result that is not, or that passes the string's limit, appends
// nothing.
void lvp::HostStringAppendFormat(lv::BaseMutableString string, const char* format,
                                 va_list arguments) {
  StringRecord* record = BaseRecordOf<StringRecord>(string);
  if (!record || !record->Mutable() || !format) return;
  std::string text;
  if (Format(format, arguments, text)) (void)record->AppendUtf8(text);
}

bool lvp::HostStringGetCString(lv::BaseString string, char* buffer, int32_t capacity,
                               lv::TextEncoding encoding) {
  const StringRecord* record = BaseRecordOf<StringRecord>(string);
  if (!record || !buffer || capacity < 1) return false;
  std::vector<uint8_t> bytes;
  if (record->Encode(encoding, bytes) || bytes.size() >= size_t(capacity)) return false;
  if (!bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = '\0';
  return true;
}
