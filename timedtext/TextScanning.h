// Scanning helpers shared by the attribute value readers: blanks and keyword matches over a
// text with an end, never past that end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/HostOperations.h"

namespace lv {

// Tab, line feed, carriage return and space.
constexpr bool IsBlank(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
constexpr bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The text at at, taken over the keyword's length, equals the keyword (host comparison); what
// follows is not looked at.
inline bool MatchesAt(const char* at, const char* end, std::string_view keyword) {
  if (end - at < std::ptrdiff_t(keyword.size())) return false;
  return HostCompareText(at, keyword.data(), int32_t(keyword.size()), int32_t(keyword.size())) == 0;
}

template <class Predicate>
const char* SkipWhile(const char* at, const char* end, Predicate skip) {
  while (at < end && skip(*at)) ++at;
  return at;
}

}  // namespace lv
