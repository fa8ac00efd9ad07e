/*
 * Text is first tested for unquoted wrap values and can then be rewritten with quotes. The test
 * works on raw bytes and makes no strings, while the rewriting goes from bytes to a mutable string
 * and back to UTF-8 data. The test is the broader of the two: it reports any wrap= without a
 * double quote after it, whereas the rewriting touches just the values true and false.
 */
#include "tsml/TsmlWrapQuoting.h"

#include <array>

#include "base/ByteCursor.h"
#include "tsml/TextEncodingConversion.h"

namespace lv {
namespace {

constexpr char kWrapAttribute[] = "wrap=";
constexpr size_t kWrapAttributeLength = sizeof(kWrapAttribute) - 1;
constexpr uint32_t kIgnoringCase = 1;

struct Quoting {
  const char* bare;
  const char* quoted;
};
// Matching ignores case but the replacement is fixed, so WRAP=TRUE becomes wrap="true". A value
// already in double quotes does not match, since the quote stands between the equals sign and the
// word.
constexpr Quoting kQuotings[] = {
    {"wrap=true", "wrap=\"true\""},
    {"wrap=false", "wrap=\"false\""},
};

uint8_t AsciiLower(uint8_t c) {
  return c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 'a') : c;
}

// Whether the bytes at the cursor spell "wrap=" in any letter case; the cursor moves past
// what it read.
bool ReadsWrapAttribute(ByteCursor& cursor) {
  std::array<uint8_t, kWrapAttributeLength> bytes{};
  if (!cursor.ReadBytes(bytes.data(), bytes.size())) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (AsciiLower(bytes[i]) != uint8_t(kWrapAttribute[i])) return false;
  }
  return true;
}

}  // namespace

bool TSML_HasBareWrap(std::span<const uint8_t> text) {
  // Adding on the left keeps the unsigned arithmetic from wrapping when the text is shorter than
  // the five bytes of "wrap=".
  for (size_t start = 0; start + kWrapAttributeLength <= text.size(); ++start) {
    ByteCursor cursor(text.subspan(start));
    if (!ReadsWrapAttribute(cursor)) continue;
    uint8_t following = 0;
    // A "wrap=" that ends the text has no following byte and counts as bare.
    if (!cursor.Peek8(following) || following != '"') return true;
  }
  return false;
}

UniqueObject TSML_QuoteBareWrap(BaseAllocator allocator, std::span<const uint8_t> text) {
  UniqueObject original(
      HostStringFromBytes(allocator, text.data(), int32_t(text.size()), kUtf8Encoding));
  if (!original) return {};
  UniqueObject quoted(HostStringCreateMutableCopy(allocator, 0, original.get()));
  if (!quoted) return {};
  for (const Quoting& quoting : kQuotings) {
    BaseString bare = HostConstantString(quoting.bare);
    BaseString replacement = HostConstantString(quoting.quoted);
    if (!bare || !replacement) return {};
    HostStringReplaceAll(quoted.get(), bare, replacement, 0, HostStringLength(quoted.get()),
                         kIgnoringCase);
  }
  return UniqueObject(HostStringToData(allocator, quoted.get(), kUtf8Encoding));
}

}  // namespace lv
