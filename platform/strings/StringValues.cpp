// The host operations that read a value from strings: order and number.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/PlatformOps.h"
#include "platform/strings/BaseStrings.h"
#include "platform/strings/UnicodeWhitespace.h"

// By 16-bit units; -1, 0 or 1. None equals none and orders before every string, so that a
// missing string never compares equal to one that exists.
int32_t lvp::HostStringCompare(lv::BaseString a, lv::BaseString b) {
  const StringRecord* left = BaseRecordOf<StringRecord>(a);
  const StringRecord* right = BaseRecordOf<StringRecord>(b);
  if (!left || !right) return (left != nullptr) - (right != nullptr);
  int order = left->Units().compare(right->Units());
  return (order > 0) - (order < 0);
}

// Leading white space, an optional sign, then decimal digits up to the first other unit;
// values beyond 32 bits saturate. 0 without digits.
int32_t lvp::HostStringIntValue(lv::BaseString string) {
  const StringRecord* record = BaseRecordOf<StringRecord>(string);
  if (!record) return 0;
  const std::u16string& text = record->Units();
  size_t at = 0;
  while (at < text.size() && IsUnicodeWhitespace(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                 : int64_t(std::numeric_limits<int32_t>::max());
  int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    magnitude = std::min(limit, magnitude * 10 + (text[at] - u'0'));
  }
  return int32_t(negative ? -magnitude : magnitude);
}
